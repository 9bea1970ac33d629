// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a mail or web address with the desktop's own program for it.
#pragma once

class QUrl;

// False when the desktop has no program for the address. Says nothing on stderr: the caller
// tells the player in a box instead.
bool OpenAddress(const QUrl& address);
