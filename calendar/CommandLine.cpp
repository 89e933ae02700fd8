#include "CommandLine.h"

#include "Holidays.h"
#include "QtOptions.h"
#include "TCalendar.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr int BadUsage = 2;
constexpr int FirstYear = 1;
constexpr int LastYear = 9998;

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
    QCommandLineOption save{QStringLiteral("save"),
                            QStringLiteral("窓を開かずに、その年の暦を一枚にしてファイルに保存します。"
                                           ".pdf なら PDF、.png なら PNG です。年がなければ今年です。"),
                            QStringLiteral("ファイル")};
    QCommandLineOption paper{QStringLiteral("paper"),
                             QStringLiteral("--save の用紙: A4 (既定)、A3、B4、B5、Letter。"),
                             QStringLiteral("用紙")};
    QCommandLineOption portrait{QStringLiteral("portrait"), QStringLiteral("--save の用紙を縦にします。")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Tenro: 一年の十二か月を一目で見る暦。"));
        parser.addOptions({help, version, holidays, save, paper, portrait});
        parser.addPositionalArgument(QStringLiteral("年"), QStringLiteral("開く年 (1 から 9998)。"),
                                     QStringLiteral("[年 [最後の年]]"));
        platform::addQtOptions(parser);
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

// Writes to standard output; false once a write fails, errno then saying why.
bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

// An argument as a message shows it: control characters (line breaks,
// terminal escapes, bidirectional controls) escaped, cut after 60 characters
// unless told to keep more.
QString shown(const QString &argument, int kept = 60)
{
    QString text;
    int count = 0;
    for (const char32_t c : argument.toUcs4()) {
        if (count++ == kept)
            return text + QStringLiteral("…");
        if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            text += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QChar(u'0'));
        else if (c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)
                 || c == 0x2028 || c == 0x2029)
            text += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
        else
            text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// An option's name as the parser reads it: without its dashes and value.
QString optionName(const QString &argument)
{
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return name.left(name.indexOf(u'='));
}

// Whether an option takes a value: Qt's that do, and ours.
bool takesValue(const QString &name)
{
    return platform::qtOptionTakesValue(name) || name == u"save" || name == u"paper";
}

// What the parser refused, in Japanese, the argument as typed.
QString refusal(const QStringList &arguments, const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-') || argument.size() < 2)
            continue;
        const QString name = optionName(argument);
        if (!unknown.isEmpty()) {
            if (name == unknown.first())
                return QStringLiteral("知らないオプションです: ") + shown(argument.left(argument.indexOf(u'=')));
            continue;
        }
        if (argument.contains(u'=') && !takesValue(name))
            return QStringLiteral("このオプションは値をとりません: ") + shown(argument);
        if (!argument.contains(u'=') && takesValue(name) && i + 1 == arguments.size())
            return QStringLiteral("値がありません: ") + shown(argument);
    }
    return QStringLiteral("コマンドラインを読めませんでした");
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

    // --holidays=2025 reads as --holidays 2025 (options end at "--").
    QStringList read = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--") {
            read << arguments.mid(i);
            break;
        }
        const qsizetype assign = argument.indexOf(u'=');
        if (assign > 0 && argument.startsWith(u'-') && optionName(argument) == u"holidays")
            read << argument.left(assign) << argument.mid(assign + 1);
        else
            read << argument;
    }
    Parser p;
    if (!p.parser.parse(read))
        return fail(refusal(read, p.parser));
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
    const bool saving = p.parser.isSet(p.save);
    if (printing && saving)
        return fail(QStringLiteral("--holidays と --save は一緒に使えません"));
    if (!saving && (p.parser.isSet(p.paper) || p.parser.isSet(p.portrait)))
        return fail(QStringLiteral("--paper と --portrait は --save と一緒に使います"));
    if (positional.size() > (printing ? 2 : 1))
        return fail(QStringLiteral("年が多すぎます: ") + shown(positional.join(u' ')));
    QList<int> years;
    for (const QString &text : positional) {
        const std::optional<int> year = yearFrom(text);
        if (!year)
            return fail(QStringLiteral("年は 1 から 9998 までの数で書いてください: ") + shown(text));
        years << *year;
    }
    if (!printing && !saving) {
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
                        + shown(command.saveFile));
        if (p.parser.isSet(p.paper)) {
            const std::optional<QPageSize::PageSizeId> size = yearpage::paperNamed(p.parser.value(p.paper));
            if (!size)
                return fail(QStringLiteral("用紙は A4、A3、B4、B5、Letter のどれかです: ") + shown(p.parser.value(p.paper)));
            command.paper.size = *size;
        }
        if (p.parser.isSet(p.portrait))
            command.paper.orientation = QPageLayout::Portrait;
        command.action = Action::SavePage;
        command.year = years.first();
        return command;
    }
    command.action = Action::PrintHolidays;
    command.firstYear = years.first();
    command.lastYear = years.last();
    if (command.firstYear > command.lastYear)
        return fail(QStringLiteral("最初の年が最後の年より後です: ") + shown(positional.join(u' ')));
    return command;
}

int CommandLine::runWithoutWindow() const
{
    switch (action) {
    case Action::PrintHolidays: {
        // A year at a time, so that the whole range is written as it goes.
        bool written = true;
        for (int year = firstYear; year <= lastYear && written; ++year)
            written = writeOut(holidayLines(year, year));
        return finishOutput(written);
    }
    case Action::SavePage: {
        const QStringList weekdays = platform::TCalendar::weekdayNames(QLocale());
        const platform::WriteResult saved = yearpage::save(saveFile, year, {weekdays, {}}, paper);
        if (saved.ok())
            return 0;
        // The words of the window's box, the name as other arguments are shown.
        write(stderr, (shown(programName) + QStringLiteral(": ") + shown(saveFile, std::numeric_limits<int>::max())
                       + QStringLiteral(" に保存できませんでした: ") + saved.failure + u'\n')
                          .toUtf8());
        return 1;
    }
    case Action::ShowHelp:
        return finishOutput(writeOut(Parser().parser.helpText().toUtf8()));
    case Action::ShowVersion:
        return finishOutput(writeOut(QStringLiteral("Tenro " TENRO_VERSION "\n").toUtf8()));
    case Action::Fail:
        write(stderr, (shown(programName) + QStringLiteral(": ") + error + u'\n').toUtf8());
        return BadUsage;
    case Action::OpenWindow:
        break;
    }
    return 0;
}

int CommandLine::finishOutput(bool written) const
{
    // Whatever stdio still holds is written now, where a failure can be said.
    if (written && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    const int error = errno;
    write(stderr, (shown(programName) + QStringLiteral(": 標準出力に書き込めませんでした: ")
                   + QString::fromLocal8Bit(std::strerror(error)) + u'\n').toUtf8());
    return 1;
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
