// Gulpo: the entry answers --help and --version without a window; otherwise it
// creates the game window, which shows itself, and runs the loop until that
// window closes.
#include "Application.h"
#include "GameCommandLine.h"
#include "GulpoMain.h"
#include "LocaleSwitch.h"

int main(int argc, char **argv)
{
    platform::quietLocaleSwitch();
    // Read before any application object exists: --help needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const GameCommandLine command = GameCommandLine::parse(arguments);
    if (command.action != GameCommandLine::Action::OpenWindow) {
        QCoreApplication app(argc, argv);
        return command.runWithoutWindow();
    }

    // The game follows the desktop's scale in whole steps, so that every pixel
    // of its pictures is a sharp square block: 1.5 rounds to 2 (a third larger
    // than the desktop rather than a third smaller), 1.25 to 1.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);

#ifdef DESKTOP_FILE_NAME
    // The installed menu entry's name, by which a Wayland session finds our icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
#endif
    platform::Application app(argc, argv);
    // gulpo --child: child mode for this run, whatever the settings say.
    frmMain = new TfrmMain(nullptr, {.child = command.child});
    const int result = app.exec();
    delete frmMain;
    return result;
}
