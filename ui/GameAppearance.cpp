// SPDX-License-Identifier: GPL-3.0-or-later
// The game's look for the whole application.
#include "GameAppearance.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QIcon ProgramIconSet()
{
    QIcon icon;
    // The sizes a title bar, a task bar and the About box draw. The large ones are for the
    // desktop's menus and come from the installed icon theme; decoding them here would only
    // slow the start.
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/zamiroka-%1.png").arg(size), QSize(size, size));
    return icon;
}

void InstallGameAppearance(QApplication& application)
{
    QFont font;
    // The face whose sizes the controls are laid out for comes first, then faces like it. On
    // Linux only the one face is named: there a face the system lacks costs a search through all
    // installed fonts when the first text is laid out, which slows the start.
#if defined(Q_OS_WIN)
    // Windows' own Japanese faces; IPA P Gothic, of the same sizes, where they are missing (Wine).
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("Yu Gothic UI"),
                      QStringLiteral("Meiryo UI"), QStringLiteral("IPAPGothic")});
#else
    // IPA P Gothic has the metrics of the Windows face, so every control keeps its size; where it
    // is missing, the system's own fallback for Japanese text takes over.
    font.setFamilies({QStringLiteral("IPAPGothic")});
#endif
    font.setPixelSize(12);
    QApplication::setFont(font);

    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase"}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QString::fromLatin1(catalogue),
                             QStringLiteral("_"), translations))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
    QApplication::setWindowIcon(ProgramIconSet());
}
