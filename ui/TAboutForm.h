// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: icon, title and version, copyright, and the contact addresses with copy buttons.
#pragma once

#include <QDialog>

#include <functional>

class DialogService;
class QLabel;
class QPushButton;
class QUrl;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    // A failure to open an address is told through `dialogs`.
    explicit TAboutForm(DialogService& dialogs, QWidget* parent = nullptr);

    // Hands an address to the desktop; false when nothing could open it.
    std::function<bool(const QUrl&)> OpenLink;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Email = nullptr;
    QLabel* URL = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* MailButton1 = nullptr;
    QPushButton* URLButton1 = nullptr;

    void EmailClick();
    void URLClick();
    void MailButton1Click();
    void URLButton1Click();

    // Esc closes through the OK button, with its result.
    void reject() override { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(const QUrl& address, const QString& failure);

    DialogService& m_dialogs;
};
