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
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zamiroka-%1.png").arg(size), QSize(size, size));
    return icon;
}

void InstallGameAppearance(QApplication& application)
{
    QFont font;
    // The first is the Japanese Windows face the layout was drawn for; IPA P Gothic has the same
    // metrics on Linux, so every control keeps its size.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPA Pゴシック"), QStringLiteral("Hiragino Kaku Gothic ProN"),
                      QStringLiteral("Yu Gothic UI"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    QApplication::setFont(font);

    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QString::fromLatin1(catalogue),
                             QStringLiteral("_"), translations))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
    QApplication::setWindowIcon(ProgramIconSet());
}
