/*
 * Turns the arguments into one action, then carries out those that need no window. parse() only
 * records the outcome, a refusal included; runWithoutWindow() does the printing and yields the
 * exit status.
 */
#include "GameCommandLine.h"

#include "ProgramCommandLine.h"

#include <optional>

namespace {

struct Parser : platform::ProgramCommandLine
{
    QCommandLineOption child{QStringLiteral("child"),
                             QStringLiteral("こどもモードで始めます (この回だけ)。")};

    Parser()
        : ProgramCommandLine(QStringLiteral("Gulpo: 泳ぐ魚をつかんで Gulpo の口へ運ぶ、子どものためのゲーム。"))
    {
        addOption(child);
    }
};

} // namespace

GameCommandLine GameCommandLine::parse(const QStringList &arguments)
{
    GameCommandLine command;
    command.programName = platform::programNameOf(arguments, QStringLiteral("gulpo"));
    // Returns a copy of command, so fields set before the failure, such as programName, go with
    // it.
    auto fail = [&command](const QString &message) {
        command.action = Action::Fail;
        command.error = message;
        return command;
    };

    Parser p;
    if (const std::optional<QString> refused = p.parse(arguments))
        return fail(*refused);
    // Once parsing succeeds, help wins over version, and both win over leftover arguments.
    if (p.parser.isSet(p.help))
        command.action = Action::ShowHelp;
    else if (p.parser.isSet(p.version))
        command.action = Action::ShowVersion;
    else if (!p.parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("余分な引数です: ") + platform::shownArgument(p.parser.positionalArguments().join(u' ')));
    command.child = p.parser.isSet(p.child);
    return command;
}

int GameCommandLine::runWithoutWindow() const
{
    switch (action) {
    case Action::ShowHelp:
        // The options are declared in the constructor, so a fresh Parser can give the help without
        // parsing.
        return platform::finishOutput(programName, platform::writeOut(Parser().parser.helpText().toUtf8()));
    case Action::ShowVersion:
        return platform::finishOutput(programName, platform::writeOut(QStringLiteral("Gulpo " GULPO_VERSION "\n").toUtf8()));
    case Action::Fail:
        return platform::refuse(programName, error);
    case Action::OpenWindow:
        break;
    }
    return 0;
}
