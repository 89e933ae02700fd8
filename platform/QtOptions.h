// The options QGuiApplication and QApplication take from the command line
// (-platform, -style …), for our programs' own command-line parsers.
#pragma once

#include <QStringView>

class QCommandLineParser;

namespace platform {

// Adds Qt's window options to the parser, hidden from the help, so that they
// are let through for the application object instead of being unknown. Qt's
// options are single-dash words: the parser reads those as long options.
void addQtOptions(QCommandLineParser &parser);

// Whether the Qt option of that name (no dashes) takes a value.
bool qtOptionTakesValue(QStringView name);

} // namespace platform
