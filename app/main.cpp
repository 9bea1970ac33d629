// The program: builds the window with its sound and dialogs, then runs the event loop.
#include <QApplication>

#include "GameAppearance.h"
#include "MessageBoxDialogs.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"
#include "TMainForm.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zamiroka"));
    InstallGameAppearance(application);

    SilentMediaPlayer music;
    SilentMediaPlayer effects;
    SoundBoard sound(music, effects, [] {});
    MessageBoxDialogs dialogs;
    TMainForm window(sound, dialogs);
    window.show();
    return QApplication::exec();
}
