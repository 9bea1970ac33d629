// SPDX-License-Identifier: GPL-3.0-or-later
// The program: builds the window with its sound and dialogs, then runs the event loop.
#include <QApplication>

#include "GameAppearance.h"
#include "MessageBoxDialogs.h"
#include "SoundBoard.h"
#include "SoundDevices.h"
#include "TMainForm.h"
#include "VolumeControlLauncher.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zamiroka"));
    // Lets the desktop match the window to its menu entry (the entry's name is the AppStream id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zamiroka"));
    InstallGameAppearance(application);

    // The devices outlive the board, and the board outlives the window.
    SoundDevices devices = CreateSoundDevices(false);
    SoundBoard sound(*devices.Music, *devices.Effects, VolumeControlLauncher{});
    MessageBoxDialogs dialogs;
    TMainForm window(sound, dialogs);
    window.show();
    return QApplication::exec();
}
