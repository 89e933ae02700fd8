#include "Application.h"

#include "Accessibility.h"
#include "ErrorBox.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>

namespace platform {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationDisplayName(titleFromProgramPath(QString::fromLocal8Bit(argv[0])));
    if (QFile::exists(QStringLiteral(":/MAINICON.ico")))
        setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    installFontSubstitutions();
    installAccessibility();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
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

} // namespace platform
