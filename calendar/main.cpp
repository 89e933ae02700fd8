// Tenro, the year calendar: creates the one window and runs until it closes.
#include "Application.h"
#include "CALMain.h"

int main(int argc, char **argv)
{
#ifdef DESKTOP_FILE_NAME
    // The installed menu entry's name, by which a Wayland session finds our icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
#endif
    platform::Application app(argc, argv);
    Form1 = new TForm1;
    Form1->show();
    const int result = app.exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
