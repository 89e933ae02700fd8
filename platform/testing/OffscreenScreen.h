// Gives the offscreen platform, on which the tests run, one screen of a chosen
// size in place of its default 800 x 600, for tests of what a window does on a
// large screen. Call it before the application exists: from a test class's
// initMain(). Under any other platform it leaves things be.
#pragma once

#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>

namespace testing {

inline void useOffscreenScreen(QSize size)
{
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        return;
    const QString config = QDir::temp().filePath(
        QStringLiteral("offscreen-%1x%2.json").arg(size.width()).arg(size.height()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

} // namespace testing
