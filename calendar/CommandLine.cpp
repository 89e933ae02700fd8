/*
 * Turns the program's arguments into one CommandLine value and carries out the actions that need
 * no window. parse normalises the arguments, lets Parser read them, answers help and version, then
 * checks which options may stand together, and looks at the years last. The first broken rule ends
 * it with Action::Fail and a message for the user. runWithoutWindow later acts on that value
 * alone: lists and texts go to platform::writeOut and through finishOutput for the exit status,
 * while a saved page goes to its own file.
 */
#include "CommandLine.h"

#include "AlmanacList.h"
#include "AlmanacOption.h"
#include "Holidays.h"
#include "OwnDays.h"
#include "ProgramCommandLine.h"
#include "TCalendar.h"
#include "TenroSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

using platform::shownArgument;

namespace {

// These bounds serve only to clamp the clock's year in parse. yearFrom and the help and error
// texts spell the same range out for themselves, so a change of range has to reach them too.
constexpr int FirstYear = 1;
constexpr int LastYear = 9998;

// The options are members so that parse can query the same objects the constructor registered;
// help and version come from the base.
struct Parser : platform::ProgramCommandLine
{
    // No value name is given here, nor for days and almanac, so these are plain switches and a
    // year after them is read as a positional argument. Options with a third string, such as save,
    // require a value.
    QCommandLineOption holidays{QStringLiteral("holidays"),
                                QStringLiteral("窓を開かずに、その年 (二つなら最初から最後の年まで) の祝日を"
                                               "一行に一日ずつ表示します。年がなければ今年です。")};
    QCommandLineOption save{QStringLiteral("save"),
                            QStringLiteral("窓を開かずに、その年の暦を一枚にしてファイルに保存します。"
                                           ".pdf なら PDF、.png なら PNG です。年がなければ今年です。"),
                            QStringLiteral("ファイル")};
    QCommandLineOption paper{QStringLiteral("paper"),
                             QStringLiteral("--save の用紙: A4 (既定)、A3、B4、B5、Letter。"),
                             QStringLiteral("用紙")};
    QCommandLineOption portrait{QStringLiteral("portrait"), QStringLiteral("--save の用紙を縦にします。")};
    QCommandLineOption days{QStringLiteral("days"),
                            QStringLiteral("--holidays と同じように、記念日 (days.ics) を表示します。")};
    QCommandLineOption almanac{QStringLiteral("almanac"),
                               QStringLiteral("--holidays と同じように、暦注 (六曜・旧暦・二十四節気・雑節・節句) を"
                                              "一日一行で表示します。")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("--holidays、--days、--almanac の形式: text (既定), csv, json, ics。"),
                              QStringLiteral("形式")};
    QCommandLineOption bom{QStringLiteral("bom"),
                           QStringLiteral("--format csv の先頭に BOM を付けます。Excel などの表計算ソフトが"
                                          "UTF-8 と読み、日本語が化けません。")};

    Parser()
        : ProgramCommandLine(QStringLiteral("Tenro: 一年の十二か月を一目で見る暦。"))
    {
        for (const QCommandLineOption &option : {holidays, days, almanac, format, bom, save, paper, portrait})
            addOption(option);
        parser.addPositionalArgument(QStringLiteral("年"), QStringLiteral("開く年 (1 から 9998)。"),
                                     QStringLiteral("[年 [最後の年]]"));
    }
};

// A year as the command line gives it: decimal digits only, 1 to 9998.
std::optional<int> yearFrom(const QString &text)
{
    // Nine digits at most keep the number within an int, so toInt cannot overflow. A sign or
    // full-width digits do not match, while leading zeros do: 0002025 gives 2025.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int year = text.toInt();
    // 0 and 10000 match the pattern and are turned away here.
    if (year < 1 || year > 9998)
        return std::nullopt;
    return year;
}

} // namespace

// The first argument is taken as the program's name and is not scanned for options. currentYear
// matters only when a list or a page is asked for without a year.
CommandLine CommandLine::parse(const QStringList &arguments, int currentYear)
{
    CommandLine command;
    command.programName = platform::programNameOf(arguments, QStringLiteral("tenro"));
    // Returns a copy of command, so that "return fail(...)" ends parse in one step. Fields filled
    // before the failure keep their values, so after Action::Fail only programName and error are
    // meant to be read.
    auto fail = [&command](const QString &message) {
        command.action = Action::Fail;
        command.error = message;
        return command;
    };

    // --holidays=2025 reads as --holidays 2025 (options end at "--").
    QStringList read = arguments.mid(0, 1);
    // The list switches take no value, so the parser would refuse one joined by "=". Splitting
    // there turns the year into a positional argument, while --save=a.pdf passes unchanged because
    // save does take a value. From "--" on, everything is copied as it stands, the mark included.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--") {
            read << arguments.mid(i);
            break;
        }
        const qsizetype assign = argument.indexOf(u'=');
        if (assign > 0 && argument.startsWith(u'-')
            && (platform::optionName(argument) == u"holidays" || platform::optionName(argument) == u"days"
                || platform::optionName(argument) == u"almanac"))
            read << argument.left(assign) << argument.mid(assign + 1);
        else
            read << argument;
    }
    Parser p;
    if (const std::optional<QString> refused = p.parse(read))
        return fail(*refused);
    // Asked before the options are checked against each other, so --help together with --holidays
    // and --days still shows the help.
    if (p.parser.isSet(p.help)) {
        command.action = Action::ShowHelp;
        return command;
    }
    if (p.parser.isSet(p.version)) {
        command.action = Action::ShowVersion;
        return command;
    }

    const QStringList positional = p.parser.positionalArguments();
    const bool printing = p.parser.isSet(p.holidays) || p.parser.isSet(p.days) || p.parser.isSet(p.almanac);
    const bool saving = p.parser.isSet(p.save);
    if (p.parser.isSet(p.holidays) && p.parser.isSet(p.days))
        return fail(QStringLiteral("--holidays と --days は一緒に使えません"));
    // holidays and days together were refused just above, so exactly one of them is set here and
    // the message can name it.
    if (p.parser.isSet(p.almanac) && (p.parser.isSet(p.holidays) || p.parser.isSet(p.days)))
        return fail((p.parser.isSet(p.days) ? QStringLiteral("--days") : QStringLiteral("--holidays"))
                    + QStringLiteral(" と --almanac は一緒に使えません"));
    if (printing && saving)
        return fail((p.parser.isSet(p.days) ? QStringLiteral("--days")
                     : p.parser.isSet(p.almanac) ? QStringLiteral("--almanac") : QStringLiteral("--holidays"))
                    + QStringLiteral(" と --save は一緒に使えません"));
    if (!saving && (p.parser.isSet(p.paper) || p.parser.isSet(p.portrait)))
        return fail(QStringLiteral("--paper と --portrait は --save と一緒に使います"));
    if (p.parser.isSet(p.format)) {
        if (!printing)
            return fail(QStringLiteral("--format は --holidays か --days と使います"));
        const std::optional<daylist::Format> format = daylist::formatNamed(p.parser.value(p.format));
        if (!format)
            return fail(QStringLiteral("形式は text, csv, json, ics のどれかです: ") + shownArgument(p.parser.value(p.format)));
        command.format = *format;
    }
    // Has to follow the reading of --format, because it tests the format found there and replaces
    // Csv with SpreadsheetCsv.
    if (p.parser.isSet(p.bom)) {
        if (command.format != daylist::Format::Csv)
            return fail(QStringLiteral("--bom は --format csv と使います"));
        command.format = daylist::Format::SpreadsheetCsv;
    }
    // A list takes a range of two years, a page or the window just one: "--holidays 2020 2025"
    // passes, "2020 2025" alone does not.
    if (positional.size() > (printing ? 2 : 1))
        return fail(QStringLiteral("年が多すぎます: ") + shownArgument(positional.join(u' ')));
    QList<int> years;
    for (const QString &text : positional) {
        const std::optional<int> year = yearFrom(text);
        if (!year)
            return fail(QStringLiteral("年は 1 から 9998 までの数で書いてください: ") + shownArgument(text));
        years << *year;
    }
    if (!printing && !saving) {
        // 0 stands for no year given; it cannot be confused with a typed year, since yearFrom
        // refuses 0.
        command.year = years.value(0, 0);
        return command;
    }
    // A clock outside the years the calendar shows gives the nearest one.
    if (years.isEmpty())
        years << std::clamp(currentYear, FirstYear, LastYear);
    if (saving) {
        command.saveFile = p.parser.value(p.save);
        if (!yearpage::isPageFile(command.saveFile))
            return fail(QStringLiteral("保存するファイルの名前は .pdf か .png で終えてください: ")
                        + shownArgument(command.saveFile));
        // Size and orientation are set separately and only when asked for, so --portrait alone
        // keeps the default size and --paper B5 alone the default orientation.
        if (p.parser.isSet(p.paper)) {
            const std::optional<QPageSize::PageSizeId> size = yearpage::paperNamed(p.parser.value(p.paper));
            if (!size)
                return fail(QStringLiteral("用紙は A4、A3、B4、B5、Letter のどれかです: ") + shownArgument(p.parser.value(p.paper)));
            command.paper.size = *size;
        }
        if (p.parser.isSet(p.portrait))
            command.paper.orientation = QPageLayout::Portrait;
        command.action = Action::SavePage;
        command.year = years.first();
        return command;
    }
    command.action = p.parser.isSet(p.days)      ? Action::PrintDays
                     : p.parser.isSet(p.almanac) ? Action::PrintAlmanac
                                                 : Action::PrintHolidays;
    // With a single year both ends are the same, so 2025 lists 2025 to 2025. A range given
    // backwards, such as 2025 2020, is refused rather than swapped.
    command.firstYear = years.first();
    command.lastYear = years.last();
    if (command.firstYear > command.lastYear)
        return fail(QStringLiteral("最初の年が最後の年より後です: ") + shownArgument(positional.join(u' ')));
    return command;
}

// Returns the process's exit status. For OpenWindow it does nothing and returns 0, so opening the
// window is left to the caller.
int CommandLine::runWithoutWindow() const
{
    switch (action) {
    case Action::PrintHolidays: {
        // Gives the rows of one year on request; daylist::write gets the range and the format, and
        // own days below use the same route with their own function.
        const auto holidaysOf = [](int year) {
            QList<daylist::Row> rows;
            for (const holidays::Holiday &day : holidays::holidaysOf(year))
                rows << daylist::Row{day.date, day.name, day.predicted};
            return rows;
        };
        return finishOutput(daylist::write(format, firstYear, lastYear, holidaysOf, platform::writeOut));
    }
    case Action::PrintAlmanac:
        return finishOutput(almanaclist::write(format, firstYear, lastYear, platform::writeOut));
    case Action::PrintDays: {
        OwnDays days;
        // An unreadable file ends the run with status 1 before anything is listed, unlike
        // SavePage, which goes on without the own days.
        if (const QString failure = days.load(OwnDays::defaultFileName()); !failure.isEmpty()) {
            platform::complain(programName, QStringLiteral("%1 を読めませんでした: %2").arg(days.fileName(), failure));
            return 1;
        }
        const auto daysOf = [&days](int year) {
            QList<daylist::Row> rows;
            for (const OwnDays::Day &day : days.daysIn(year, year))
                rows << daylist::Row{day.date, day.name, false};
            return rows;
        };
        // The status is taken before the notice is given, so a notice does not change the exit
        // status.
        const int status = finishOutput(daylist::write(format, firstYear, lastYear, daysOf, platform::writeOut));
        // What was left unread or cut short, said once the list is out.
        if (const QString notice = days.notice(); !notice.isEmpty())
            platform::complain(programName, QStringLiteral("%1: %2").arg(days.fileName(), notice));
        return status;
    }
    case Action::SavePage: {
        const QStringList weekdays = platform::TCalendar::weekdayNames(QLocale());
        // The own days as the window prints them; a days.ics that cannot be read leaves them out.
        OwnDays days;
        days.load(OwnDays::defaultFileName());
        QList<yearpage::NamedDay> ownDays;
        for (const OwnDays::Day &day : days.daysIn(year, year))
            ownDays << yearpage::NamedDay{day.date, day.name};
        // The weeks and the almanac as the window shows them.
        yearpage::Style style{weekdays, ownDays, tenrosettings::rememberedWeeks()};
        style.almanac = tenrosettings::open().isOn(QLatin1String(AlmanacOption::Key));
        const platform::WriteResult saved = yearpage::save(saveFile, year, style, paper);
        if (saved.ok())
            return 0;
        // The words of the window's box, the name as other arguments are shown.
        platform::complain(programName, shownArgument(saveFile, std::numeric_limits<int>::max())
                                            + QStringLiteral(" に保存できませんでした: ") + saved.failure);
        return 1;
    }
    case Action::ShowHelp:
        // A fresh Parser is enough, because the help text depends on the registered options and
        // not on the arguments.
        return finishOutput(platform::writeOut(Parser().parser.helpText().toUtf8()));
    case Action::ShowVersion:
        return finishOutput(platform::writeOut(QStringLiteral("Tenro " TENRO_VERSION "\n").toUtf8()));
    case Action::Fail:
        return platform::refuse(programName, error);
    case Action::OpenWindow:
        break;
    }
    return 0;
}

int CommandLine::finishOutput(bool written) const
{
    return platform::finishOutput(programName, written);
}
