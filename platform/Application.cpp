#include "Application.h"

#include "Accessibility.h"
#include "ErrorBox.h"
#include "TImage.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>

namespace platform {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationDisplayName(titleFromProgramPath(QString::fromLocal8Bit(argv[0])));
    // The icon's one 32 x 32 picture, stored by the build: no decoder at start.
    const Graphic icon = Graphic::fromFile(QStringLiteral(":/MAINICON.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon.pixmap()));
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

QFont designedFont(const QString &family, int pixelSize, bool bold)
{
    // The installed fonts that stand for a designed name, named directly: the
    // font matcher then finds one at once instead of first searching every
    // font for the designed name, for each font object made from it.
    QStringList families = QFont::substitutes(family);
    families.append(family);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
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

} // namespace platform
