#include "CommandLine.h"

#include "CALMain.h"
#include "Holidays.h"
#include "YearBox.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace {

constexpr int BadUsage = 2;

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("この説明を表示します。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("版を表示します。")};
    QCommandLineOption holidays{QStringLiteral("holidays"),
                                QStringLiteral("窓を開かずに、その年 (二つなら最初から最後の年まで) の祝日を"
                                               "一行に一日ずつ表示します。年がなければ今年です。")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Tenro: 一年の十二か月を一目で見る暦。"));
        // Qt's window options are single-dash words (-platform, -style).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, holidays});
        parser.addPositionalArgument(QStringLiteral("年"), QStringLiteral("開く年 (1 から 9998)。"),
                                     QStringLiteral("[年 [最後の年]]"));
        // What QGuiApplication and QApplication take from the command line.
        for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                                 "qwindowgeometry", "qwindowtitle", "qwindowicon", "display",
                                 "geometry", "title", "name", "session", "style", "stylesheet"})
            addHidden(name, true);
        for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
            addHidden(name, false);
    }

    void addHidden(const char *name, bool takesValue)
    {
        QCommandLineOption option(QString::fromLatin1(name));
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

// A year as the command line gives it: decimal digits only, 1 to 9998.
std::optional<int> yearFrom(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int year = text.toInt();
    if (year < 1 || year > 9998)
        return std::nullopt;
    return year;
}

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, int currentYear)
{
    CommandLine command;
    command.programName = QFileInfo(arguments.value(0, QStringLiteral("tenro"))).fileName();
    auto fail = [&command](const QString &message) {
        command.action = Action::Fail;
        command.error = message;
        return command;
    };

    Parser p;
    if (!p.parser.parse(arguments)) {
        const QStringList unknown = p.parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            return fail(QStringLiteral("知らないオプションです: ") + QLatin1StringView(name.size() == 1 ? "-" : "--") + name);
        }
        return fail(p.parser.errorText());
    }
    if (p.parser.isSet(p.help)) {
        command.action = Action::ShowHelp;
        return command;
    }
    if (p.parser.isSet(p.version)) {
        command.action = Action::ShowVersion;
        return command;
    }

    const QStringList positional = p.parser.positionalArguments();
    const bool printing = p.parser.isSet(p.holidays);
    if (positional.size() > (printing ? 2 : 1))
        return fail(QStringLiteral("年が多すぎます: ") + positional.join(u' '));
    QList<int> years;
    for (const QString &text : positional) {
        const std::optional<int> year = yearFrom(text);
        if (!year)
            return fail(QStringLiteral("年は 1 から 9998 までの数で書いてください: ") + text);
        years << *year;
    }
    if (!printing) {
        command.year = years.value(0, 0);
        return command;
    }
    if (years.isEmpty())
        years << currentYear;
    command.action = Action::PrintHolidays;
    command.firstYear = years.first();
    command.lastYear = years.last();
    if (command.firstYear > command.lastYear)
        return fail(QStringLiteral("最初の年が最後の年より後です: ") + positional.join(u' '));
    return command;
}

int CommandLine::runWithoutWindow() const
{
    switch (action) {
    case Action::PrintHolidays:
        // A year at a time, so that the whole range is written as it goes.
        for (int year = firstYear; year <= lastYear; ++year)
            write(stdout, holidayLines(year, year));
        return std::fflush(stdout) == 0 ? 0 : 1;
    case Action::ShowHelp:
        write(stdout, Parser().parser.helpText().toUtf8());
        return 0;
    case Action::ShowVersion:
        write(stdout, QStringLiteral("Tenro " TENRO_VERSION "\n").toUtf8());
        return 0;
    case Action::Fail:
        write(stderr, (programName + QStringLiteral(": ") + error + u'\n').toUtf8());
        return BadUsage;
    case Action::OpenWindow:
        break;
    }
    return 0;
}

QByteArray holidayLines(int firstYear, int lastYear)
{
    QByteArray lines;
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const holidays::Holiday &day : holidays::holidaysOf(year)) {
            lines += day.date.toString(Qt::ISODate).toLatin1();
            lines += '\t';
            lines += day.name.toUtf8();
            if (day.predicted)
                lines += "\t予測";
            lines += '\n';
        }
    }
    return lines;
}

void openWindow(int year)
{
    Form1 = new TForm1;
    if (year != 0) {
        Form1->Edit1->setText(QString::number(year));
        ApplyYear(year);
    }
    Form1->show();
}
