#include "Application.h"

#include "Accessibility.h"
#include "ErrorBox.h"
#include "TImage.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Qt lets Enter click a push button only in a dialog, where the button is an
// auto-default one; elsewhere Enter on a focused button does nothing. Ours
// click on Enter and keypad Enter as they do on Space, wherever they are.
class EnterClicksButtons : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
            return false;
        // Key events go to the focus widget first, so the button has the focus.
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button->autoDefault() || button->isDefault() || !button->isEnabled())
            return false;
        guarded([button] { button->click(); });
        return true;
    }
};

// A text from outside on one line: control characters shown as "?".
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return text;
}

// While the application object connects to the display, Qt's messages are
// held back: where no display can be opened, Qt prints four English lines
// and aborts; we print one line that says so and end with status 1. Once
// connected, what was held goes on to the handler as usual.
class DisplayWatch
{
public:
    static void start(const char *programPath)
    {
        const std::lock_guard lock(s_mutex);
        s_program = QFile::decodeName(programPath ? programPath : "");
        s_program = oneLine(s_program.mid(s_program.lastIndexOf(u'/') + 1));
        s_previous = qInstallMessageHandler(hold);
    }

    static void end()
    {
        QList<Held> held;
        QtMessageHandler previous = nullptr;
        {
            const std::lock_guard lock(s_mutex);
            qInstallMessageHandler(s_previous);
            previous = s_previous;
            held.swap(s_held);
        }
        for (const Held &message : held) {
            const QMessageLogContext context(message.file, message.line, message.function, message.category);
            if (previous)
                previous(message.type, context, message.text);
            else
                qt_message_output(message.type, context, message.text);
        }
    }

private:
    struct Held
    {
        QtMsgType type;
        const char *file;
        int line;
        const char *function;
        const char *category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            const QByteArray display = qgetenv("DISPLAY");
            const QString where = display.isEmpty() ? QStringLiteral("DISPLAY が設定されていません")
                                                    : QStringLiteral("DISPLAY=") + oneLine(QString::fromLocal8Bit(display));
            const QByteArray line = (s_program + QStringLiteral(": 画面を開けませんでした (") + where + u')' + u'\n').toUtf8();
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
        const std::lock_guard lock(s_mutex);
        s_held.append({type, context.file, context.line, context.function, context.category, text});
    }

    static inline std::mutex s_mutex;
    static inline QString s_program;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QList<Held> s_held;
};

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication((DisplayWatch::start(argc > 0 ? argv[0] : nullptr), argc), argv)
{
    DisplayWatch::end();
    // The title is the application's name, not its display name: Qt appends a
    // display name to every window caption, so a copy of the program under
    // another name would show "Tenro — Other".
    setApplicationName(titleFromProgramPath(QString::fromLocal8Bit(argv[0])));
    // The icon's one 32 x 32 picture, stored by the build: no decoder at start.
    const Graphic icon = Graphic::fromFile(QStringLiteral(":/MAINICON.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon.pixmap()));
    installFontSubstitutions();
    installAccessibility();
    installEventFilter(new EnterClicksButtons(this));
    // Qt's texts first show in a context menu or a box, never in the first frame.
    QTimer::singleShot(0, this, [] { installQtTranslations(QLocale::system()); });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Handlers catch their own errors; this only keeps a stray one from
    // unwinding through the event loop.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

QString Application::titleFromProgramPath(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString base = name.left(name.indexOf(u'.')); // indexOf -1 keeps it all
    if (base.isEmpty())
        return base;
    return base.left(1).toUpper() + base.mid(1).toLower();
}

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

QFont designedFont(const QString &family, int pixelSize, bool bold)
{
    // The installed fonts that stand for a designed name, named directly: the
    // font matcher then finds one at once instead of first searching every
    // font for the designed name, for each font object made from it.
    // The first one installed is named alone: a list of names would make the
    // matcher ask fontconfig for a sorted list of fallbacks for every font
    // object at once, where one name asks only when a glyph is missing.
    // Which face a name gives is asked of the matcher itself, which knows a
    // font by each of its names; the first name whose face shows Japanese is
    // taken. QFontDatabase::hasFamily is no guide: where fontconfig names the
    // fonts in the locale's language, Qt 6.4 answers no for "IPAGothic"
    // (called "IPAゴシック" there) until the matcher has met the name, and
    // yes for the next one, a proportional face, so that the windows' texts
    // changed face and width with the locale.
    QStringList families = QFont::substitutes(family);
    families.append(family);
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    for (const QString &name : std::as_const(families)) {
        font.setFamily(name);
        if (QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::Japanese))
            return font;
    }
    font.setFamilies(families);
    return font;
}

void installFontSubstitutions()
{
    // Out of the box fontconfig answers these names with a Latin font; the
    // IPA fonts have every glyph of our captions at small pixel sizes.
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("System"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("標準ゴシック"), gothic);
}

bool installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform
