// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a mail or web address with the desktop's own program for it.
#include "AddressOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// Qt names the missing browser or mail program on stderr before it returns false; the player
// never reads stderr, so the words go nowhere and the caller's box says it instead.
void Discard(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

bool OpenAddress(const QUrl& address)
{
    const QtMessageHandler previous = qInstallMessageHandler(Discard);
    const bool opened = QDesktopServices::openUrl(address);
    qInstallMessageHandler(previous);
    return opened;
}
