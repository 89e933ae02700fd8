/*
 * Registers Qt's own options with a parser and tells which of them take a value. Both functions
 * work from the same WithValue table, so what the parser accepts and what a refusal says about it
 * stay in step.
 */
#include "QtOptions.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// What QGuiApplication and QApplication take from the command line, with a
// value and without.
constexpr const char *WithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                     "qwindowgeometry", "qwindowtitle", "qwindowicon", "display",
                                     "geometry", "title", "name", "session", "style", "stylesheet"};
// A name listed here leaves the next argument alone: after -sync, a file name stays positional.
constexpr const char *WithoutValue[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

void addQtOptions(QCommandLineParser &parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    auto add = [&parser](const char *name, bool takesValue) {
        QCommandLineOption option(QString::fromLatin1(name));
        // The value name is what makes the parser expect a value; without it, fusion in -style
        // fusion would be read as a positional argument.
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char *name : WithValue)
        add(name, true);
    for (const char *name : WithoutValue)
        add(name, false);
}

bool qtOptionTakesValue(QStringView name)
{
    return std::any_of(std::begin(WithValue), std::end(WithValue),
                       [name](const char *option) { return name == QLatin1StringView(option); });
}

} // namespace platform
