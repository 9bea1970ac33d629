// SPDX-License-Identifier: GPL-3.0-or-later
// The program: builds the window with its sound and dialogs, then runs the event loop.
#include <QApplication>

#include <cstdlib>

#include "AfterFirstPaint.h"
#include "GameAppearance.h"
#include "MessageBoxDialogs.h"
#include "SoundBoard.h"
#include "SoundDevices.h"
#include "SoundProcess.h"
#include "TMainForm.h"
#include "VolumeControlLauncher.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zamiroka"));
    InstallGameAppearance(application);

    int status = 0;
    {
        // The sound engine waits until the window has painted itself: loading the sound font
        // and connecting to the sound server never hold up the first sight of the game.
        HoldSoundEngine();
        // The devices outlive the board, and the board outlives the window.
        SoundDevices devices = CreateSoundDevices(false);
        SoundBoard sound(*devices.Music, *devices.Effects, VolumeControlLauncher{});
        MessageBoxDialogs dialogs;
        TMainForm window(sound, dialogs);
        QObject::connect(devices.Status.get(), &SoundStatus::Changed, &window, &TMainForm::ShowSoundStatus);
        new AfterFirstPaint(window, ReleaseSoundEngine);
        window.show();
        status = QApplication::exec();
    }
    // A sound thread stuck on a sound server that stopped answering may still be inside the
    // server's client library or Qt Multimedia: the program ends without running their exit
    // code (nothing is saved, so nothing is lost).
    if (SoundThreadsAbandoned())
        std::_Exit(status);
    return status;
}
