// Tenro, the year calendar: reads the command line, then either prints what was
// asked without a window, or creates the one window and runs until it closes.
#include "Application.h"
#include "CALMain.h"
#include "CommandLine.h"
#include "LocaleSwitch.h"

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    platform::quietLocaleSwitch();
    // Read before any application object exists: printing needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = CommandLine::parse(arguments, QDate::currentDate().year());
    if (command.action == CommandLine::Action::SavePage) {
        // The page is drawn for no screen: on Qt's offscreen platform, whatever
        // display there is or is not. A script hears only our own line, not
        // Qt's notes on the session (XDG_RUNTIME_DIR unset under cron).
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        int guiArgc = 3;
        char platformOption[] = "-platform";
        char offscreen[] = "offscreen";
        char *guiArgv[] = {argv[0], platformOption, offscreen, nullptr};
        QGuiApplication app(guiArgc, guiArgv);
        platform::installFontSubstitutions();
        return command.runWithoutWindow();
    }
    if (command.action != CommandLine::Action::OpenWindow) {
        QCoreApplication app(argc, argv);
        return command.runWithoutWindow();
    }

#ifdef DESKTOP_FILE_NAME
    // The installed menu entry's name, by which a Wayland session finds our icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
#endif
    platform::Application app(argc, argv);
    Form1 = new TForm1;
    if (command.year != 0)
        Form1->showYear(command.year);
    Form1->show();
    const int result = app.exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
