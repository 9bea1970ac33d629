// SPDX-License-Identifier: GPL-3.0-or-later
// The game's look for the whole application: its Japanese font, Qt's Japanese texts and the icon.
#pragma once

class QApplication;
class QIcon;

// Sets the application font ("ＭＳ Ｐゴシック" or the closest Japanese font at hand, 12 pixels),
// loads Qt's own Japanese translations so standard buttons and menus read Japanese, and sets
// the program icon on every window.
void InstallGameAppearance(QApplication& application);

QIcon ProgramIconSet();
