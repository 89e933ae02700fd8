// Tenro's command line: the year to open at, or the national holidays of one
// year or a range of years printed for scripts without opening a window, or
// the year's page saved as PDF or PNG without a display; and --help and
// --version. --days prints the user's own days as --holidays does, and
// --almanac each day's almanac; --format chooses text, CSV, JSON or iCalendar. The window itself is main()'s.
#pragma once

#include "DayList.h"
#include "YearPage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CommandLine
{
public:
    enum class Action { OpenWindow, PrintHolidays, PrintDays, PrintAlmanac, SavePage, ShowHelp, ShowVersion, Fail };

    // Reads the arguments, the program's path first; needs no application
    // object. Qt's own window options (-platform, -style …) are let through for
    // QApplication. --holidays without a year means the current year.
    static CommandLine parse(const QStringList &arguments, int currentYear);

    // Does what needs no window: prints the holidays, the help, the version or
    // the error, or saves the page, and returns the exit status (2 for a bad
    // command line, 1 for a file that could not be written). Saving needs a
    // QGuiApplication, which may run on the offscreen platform.
    int runWithoutWindow() const;

    // Flushes standard output: 0 where all was written, else 1 with one line
    // on stderr that says why.
    int finishOutput(bool written) const;

    Action action = Action::OpenWindow;
    int year = 0; // the year to open at (0 keeps the designed one), or to save
    int firstYear = 0;
    int lastYear = 0;
    QString saveFile; // --save: the page's file, PDF or PNG by its suffix
    yearpage::Paper paper;
    daylist::Format format = daylist::Format::Text; // of the holidays or own days printed
    QString error;
    QString programName;
};
