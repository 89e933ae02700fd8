// What both programs' command lines share: --help and --version, Qt's window
// options let through for the application object, refusals in Japanese that
// name the argument as typed (escaped and cut, so that no argument can break
// the line or take over the terminal), and answers written to standard output
// so that a failed write is said and ends with status 1.
#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class ProgramCommandLine
{
public:
    // The exit status of a command line the program refuses.
    static constexpr int BadUsage = 2;

    explicit ProgramCommandLine(const QString &description);

    // A program's own option; one with a value name takes a value.
    void addOption(const QCommandLineOption &option);

    // Reads the arguments, the program's path first; the refusal where the
    // parser cannot read them, else nothing.
    std::optional<QString> parse(const QStringList &arguments);

    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("この説明を表示します。")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("版を表示します。")};

private:
    // What the parser refused, in Japanese, the argument as typed.
    QString refusal(const QStringList &arguments) const;
    bool takesValue(const QString &name) const;

    QStringList m_withValue; // the names of our own options that take a value
};

// An argument as a message shows it: control characters (line breaks,
// terminal escapes, bidirectional controls) escaped, cut after 60 characters
// unless told to keep more.
QString shownArgument(const QString &argument, int kept = 60);

// An option's name as the parser reads it: without its dashes and value.
QString optionName(const QString &argument);

// The program's name as its messages begin, from its path (arguments' first).
QString programNameOf(const QStringList &arguments, const QString &fallback);

// Writes to standard output; false once a write fails, errno then saying why.
bool writeOut(const QByteArray &bytes);

// Flushes standard output: 0 where all was written, else 1 with one line on
// stderr that says why.
int finishOutput(const QString &programName, bool written);

// One line on stderr: "<program>: <message>".
void complain(const QString &programName, const QString &message);

// The same for a command line the program refuses; returns BadUsage.
int refuse(const QString &programName, const QString &message);

} // namespace platform
