// Gulpo: the entry creates the game window, which shows itself, and runs the
// loop until that window closes.
#include "Application.h"
#include "ChildMode.h"
#include "GulpoMain.h"

int main(int argc, char **argv)
{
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
    ChildMode::setForThisRun(app.arguments().contains(QStringLiteral("--child")));
    frmMain = new TfrmMain;
    const int result = app.exec();
    delete frmMain;
    return result;
}
