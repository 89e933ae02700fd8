// The application object both programs start with. It takes its title from the
// program file's name and its icon from the program's MAINICON resource, maps
// the designed font names to installed Japanese fonts, speaks the user's
// language in Qt's own texts, lets Enter click a focused push button as Space
// does, and is the last net for an exception that a handler lets escape.
#pragma once

#include <QApplication>
#include <QFont>

class QLocale;

namespace platform {

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // "/usr/bin/tenro" -> "Tenro", "GULPO.EXE" -> "Gulpo"
    static QString titleFromProgramPath(const QString &path);
};

// The application's title: window captions and message boxes use it.
QString applicationTitle();

// Maps the font names of our window designs to installed fonts that show Japanese.
void installFontSubstitutions();

// A font of our window designs ("System", "ＭＳ ゴシック" ...) as the installed
// font that stands for it.
QFont designedFont(const QString &family, int pixelSize, bool bold = false);

// Qt's own texts (context menus, standard buttons) in the locale's language,
// where Qt has a translation for it; returns whether one was found.
bool installQtTranslations(const QLocale &locale);

} // namespace platform
