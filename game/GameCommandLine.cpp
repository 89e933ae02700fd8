#include "GameCommandLine.h"

#include "QtOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int BadUsage = 2;

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("この説明を表示します。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("版を表示します。")};
    QCommandLineOption child{QStringLiteral("child"),
                             QStringLiteral("こどもモードで始めます (この回だけ)。")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Gulpo: 泳ぐ魚をつかんで Gulpo の口へ運ぶ、子どものためのゲーム。"));
        parser.addOptions({help, version, child});
        platform::addQtOptions(parser);
    }
};

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

GameCommandLine GameCommandLine::parse(const QStringList &arguments)
{
    GameCommandLine command;
    command.programName = QFileInfo(arguments.value(0, QStringLiteral("gulpo"))).fileName();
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
    if (p.parser.isSet(p.help))
        command.action = Action::ShowHelp;
    else if (p.parser.isSet(p.version))
        command.action = Action::ShowVersion;
    else if (!p.parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("余分な引数です: ") + p.parser.positionalArguments().join(u' '));
    command.child = p.parser.isSet(p.child);
    return command;
}

int GameCommandLine::runWithoutWindow() const
{
    switch (action) {
    case Action::ShowHelp:
        write(stdout, Parser().parser.helpText().toUtf8());
        return 0;
    case Action::ShowVersion:
        write(stdout, QStringLiteral("Gulpo " GULPO_VERSION "\n").toUtf8());
        return 0;
    case Action::Fail:
        write(stderr, (programName + QStringLiteral(": ") + error + u'\n').toUtf8());
        return BadUsage;
    case Action::OpenWindow:
        break;
    }
    return 0;
}
