// Gulpo's command line: --help and --version, answered without a window;
// --child, child mode for this run; Qt's own window options (-platform,
// -style …) are let through for QApplication.
// Anything else is refused with one line on stderr and status 2, and output
// that cannot be written ends with status 1, as Tenro does (platform's
// ProgramCommandLine).
#pragma once

#include <QString>
#include <QStringList>

class GameCommandLine
{
public:
    enum class Action { OpenWindow, ShowHelp, ShowVersion, Fail };

    // Reads the arguments, the program's path first; needs no application object.
    static GameCommandLine parse(const QStringList &arguments);

    // Prints the help, the version or the error and returns the exit status:
    // 2 for a bad command line, 1 where standard output could not be written.
    int runWithoutWindow() const;

    Action action = Action::OpenWindow;
    bool child = false; // --child: child mode for this run
    QString error;
    QString programName;
};
