// Gulpo: the entry creates the game window, which shows itself, and runs the
// loop until that window closes.
#include "Application.h"
#include "GulpoMain.h"

int main(int argc, char **argv)
{
    // The game is laid out in screen pixels and never scaled, whatever the
    // screen's resolution.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

#ifdef DESKTOP_FILE_NAME
    // The installed menu entry's name, by which a Wayland session finds our icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
#endif
    platform::Application app(argc, argv);
    frmMain = new TfrmMain;
    const int result = app.exec();
    delete frmMain;
    return result;
}
