// SPDX-License-Identifier: GPL-3.0-or-later
// The program: builds the window with its sound and dialogs, then runs the event loop.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "AfterFirstPaint.h"
#include "CloseOnSignals.h"
#include "DesktopSession.h"
#include "EffectPlayer.h"
#include "EventLoopPost.h"
#include "GameAppearance.h"
#include "MessageBoxDialogs.h"
#include "SongPlayer.h"
#include "SoundBoard.h"
#include "SoundEngineModule.h"
#include "TMainForm.h"
#include "access/ScreenReaderWatch.h"
#include "VolumeControlLauncher.h"

namespace {

DesktopSession Desktop; // read once, before the application reaches the window system

// While the window system is being reached, a fatal message from Qt means there is no screen to
// play on (no desktop session, a display that refuses us, a Wayland desktop without Qt's plugin
// for it). The player gets a plain answer that names what is missing, in both languages, and the
// status 1, instead of Qt's technical notes and an abort.
void ReportNoDisplay(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg)
        return; // Qt's notes on the way to the failure say nothing a player needs
    std::fputs(Desktop.CannotOpenText().toUtf8().constData(), stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    Desktop = DesktopSession::OfThisProcess();
    const QByteArray platforms = Desktop.Platforms();
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
    const QtMessageHandler previousHandler = qInstallMessageHandler(ReportNoDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    // The programs the game starts (the volume control) choose their own window system.
    if (!platforms.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("zamiroka"));
    // Lets the desktop match the window to its menu entry (the entry's name is the AppStream id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zamiroka"));
    InstallGameAppearance(application);
    // A screen reader started after the game still finds it.
    const ScreenReaderWatch screenReaders;

    int status = 0;
    {
        // The devices read and check every file off the window's thread from the start; the
        // sound engine that makes them heard is loaded once the window has painted itself, so
        // its libraries, the sound font and the sound server never hold up the first sight of
        // the game. The devices outlive the board, and the board outlives the window.
        SongPlayer music(PostToEventLoop);
        EffectPlayer effects(PostToEventLoop);
        SoundBoard sound(music, effects, VolumeControlLauncher{});
        MessageBoxDialogs dialogs;
        TMainForm window(sound, dialogs);
        SoundEngineModule engine(music, effects, [&window](const QString& musicSilent, const QString& effectsSilent) {
            window.ShowSoundStatus(musicSilent, effectsSilent);
        });
        new AfterFirstPaint(window, [&engine] { engine.Load(); });
        new CloseOnSignals(window);
        window.show();
        status = QApplication::exec();
    }
    // A sound thread stuck on a sound server that stopped answering may still be inside the
    // server's client library: the program ends without running its exit code (nothing is
    // saved, so nothing is lost).
    if (SoundEngineModule::ThreadsAbandoned())
        std::_Exit(status);
    return status;
}
