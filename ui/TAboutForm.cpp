// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#include "TAboutForm.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include "AddressOpener.h"
#include "DialogService.h"
#include "ProgramInfo.h"

namespace {

// Nothing lays these labels out again: adjustSize fits the label to the text it has now, so a
// label that starts empty, as ProductName does, must be sized again once its text is set.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Buttons in a dialog are auto-default unless told otherwise, and a focused copy button would
    // then take Enter from OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// OpenLink starts as OpenAddress but is a public member, so a caller can put another opener in its
// place. The dialogs are held by reference and must outlive the form.
TAboutForm::TAboutForm(DialogService& dialogs, QWidget* parent) : QDialog(parent), OpenLink(OpenAddress), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("AboutForm"));
    // The size is fixed because everything below is placed by coordinates, without a layout: both
    // copy buttons end at x = 433 (304 + 129 and 352 + 81), and OK is centred, (468 - 75) / 2
    // rounded up to 197.
    setFixedSize(468, 120);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // A dialog is a window and does not take its parent's font by itself. This comes before the
    // labels are made, since they measure their text in the font they inherit.
    if (parent)
        setFont(parent->font());

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(32, 24, 32, 32);
    ProgramIcon->setScaledContents(true);

    ProductName = MakeLabel(this, "ProductName", QString(), 88, 16);
    Copyright = MakeLabel(this, "Copyright", QString::fromUtf8(ProgramCopyright), 88, 32);
    Email = MakeLabel(this, "Email", QString::fromUtf8(ProgramEmail), 88, 48);
    URL = MakeLabel(this, "URL", QString::fromUtf8(ProgramUrl), 88, 64);
    for (QLabel* link : {Email, URL}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
        // QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
        link->installEventFilter(this);
    }

    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), {197, 88, 75, 25});
    OKBtn->setDefault(true); // Enter closes; Esc closes through the dialog's own reject
    MailButton1 = MakeButton(this, "MailButton1", QStringLiteral("メールアドレスのコピー"), {304, 24, 129, 25});
    URLButton1 = MakeButton(this, "URLButton1", QStringLiteral("URLのコピー"), {352, 56, 81, 25});

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(MailButton1, &QPushButton::clicked, this, &TAboutForm::MailButton1Click);
    connect(URLButton1, &QPushButton::clicked, this, &TAboutForm::URLButton1Click);
}

// The type is tested before the cast, as only mouse events may be read as QMouseEvent. A left
// release on either link is used up here; everything else goes on to QDialog.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Email) {
            EmailClick();
            return true;
        }
        if (watched == URL) {
            URLClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The failure text quotes the caption of MailButton1, so the two must change together; URLClick
// and URLButton1 are tied in the same way.
void TAboutForm::EmailClick()
{
    open(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(ProgramEmail)),
         QStringLiteral("メールのプログラムを開けませんでした。\n"
                        "アドレスは「メールアドレスのコピー」でコピーできます。"));
}

void TAboutForm::URLClick()
{
    open(QUrl(QString::fromUtf8(ProgramUrl)), QStringLiteral("ウェブブラウザーを開けませんでした。\n"
                                                             "アドレスは「URLのコピー」でコピーできます。"));
}

void TAboutForm::open(const QUrl& address, const QString& failure)
{
    // Where no program takes the address, the player learns it and how to carry on by hand.
    if (!OpenLink(address))
        m_dialogs.Information(this, windowTitle(), failure);
}

// Copies the address as the label shows it, without the "mailto:" that EmailClick puts in front.
void TAboutForm::MailButton1Click()
{
    QGuiApplication::clipboard()->setText(Email->text());
}

void TAboutForm::URLButton1Click()
{
    QGuiApplication::clipboard()->setText(URL->text());
}
