/*
 * Wraps QCommandLineParser so that a failed parse comes back as one Japanese sentence. The
 * constructor and addOption register the options, which has to happen before parse; parse walks
 * the arguments a second time only after the parser has failed, to find the one at fault. The free
 * functions make arguments fit for messages and write to stdout and stderr.
 */
#include "ProgramCommandLine.h"

#include "QtOptions.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

void writeErr(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace

ProgramCommandLine::ProgramCommandLine(const QString &description)
{
    parser.setApplicationDescription(description);
    parser.addOptions({help, version});
    addQtOptions(parser);
}

void ProgramCommandLine::addOption(const QCommandLineOption &option)
{
    parser.addOption(option);
    // refusal() needs these names to tell a missing value from an unwanted one. Every alias goes
    // in, since the user may type any of them.
    if (!option.valueName().isEmpty())
        m_withValue << option.names();
}

std::optional<QString> ProgramCommandLine::parse(const QStringList &arguments)
{
    if (parser.parse(arguments))
        return std::nullopt;
    return refusal(arguments);
}

bool ProgramCommandLine::takesValue(const QString &name) const
{
    return qtOptionTakesValue(name) || m_withValue.contains(name);
}

QString ProgramCommandLine::refusal(const QStringList &arguments) const
{
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-') || argument.size() < 2)
            continue;
        const QString name = optionName(argument);
        // Unknown names win: while there are any, the value checks below are skipped and the scan
        // only looks for where the first one was typed.
        if (!unknown.isEmpty()) {
            if (name == unknown.first())
                return QStringLiteral("知らないオプションです: ") + shownArgument(argument.left(argument.indexOf(u'=')));
            continue;
        }
        if (argument.contains(u'=') && !takesValue(name))
            return QStringLiteral("このオプションは値をとりません: ") + shownArgument(argument);
        // The parser takes the following argument as the value whatever it looks like, so a value
        // can only be missing at the very end.
        if (!argument.contains(u'=') && takesValue(name) && i + 1 == arguments.size())
            return QStringLiteral("値がありません: ") + shownArgument(argument);
    }
    return QStringLiteral("コマンドラインを読めませんでした");
}

QString shownArgument(const QString &argument, int kept)
{
    QString text;
    int count = 0;
    for (const char32_t c : argument.toUcs4()) {
        // With kept at 60, 60 code points pass whole and a 61st becomes the ellipsis. Input is
        // counted, not output, so an escape counts once.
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

QString optionName(const QString &argument)
{
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Without an = indexOf gives -1, and left(-1) returns the whole string: --style=fusion and
    // -style both give style.
    return name.left(name.indexOf(u'='));
}

QString programNameOf(const QStringList &arguments, const QString &fallback)
{
    // The fallback serves only an empty list; /usr/bin/game gives game.
    return QFileInfo(arguments.value(0, fallback)).fileName();
}

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

int finishOutput(const QString &programName, bool written)
{
    // Whatever stdio still holds is written now, where a failure can be said.
    if (written && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    // Taken before the message is built, which may change errno. With written false the fflush
    // above is skipped, so it cannot replace the failed write's errno.
    const int error = errno;
    writeErr(shownArgument(programName) + QStringLiteral(": 標準出力に書き込めませんでした: ")
             + QString::fromLocal8Bit(std::strerror(error)) + u'\n');
    return 1;
}

void complain(const QString &programName, const QString &message)
{
    writeErr(shownArgument(programName) + QStringLiteral(": ") + message + u'\n');
}

int refuse(const QString &programName, const QString &message)
{
    complain(programName, message);
    return ProgramCommandLine::BadUsage;
}

} // namespace platform
