// Checks Tenro's program icon: one 32 x 32 picture in the 16 standard colours
// on a white ground, stored for the program pixel for pixel as the file holds
// it, and still reproduced byte for byte by the tool that draws it.

#include "TImage.h"

#include "FileBytes.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using testing::readAll;

namespace {

bool inStandardColours(QRgb c)
{
    static const QList<QRgb> palette = {
        0xff000000, 0xff800000, 0xff008000, 0xff808000,
        0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
        0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
        0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
    };
    return palette.contains(c);
}

} // namespace

class tst_CalendarIcon : public QObject
{
    Q_OBJECT
private slots:
    void iconFile();
    void storedPixelsAreTheFile();
    void toolReproducesTheFile();
};

void tst_CalendarIcon::iconFile()
{
    const QImage icon(CALENDAR_ICON, "ico");
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QVERIFY2(inStandardColours(icon.pixel(x, y)), qPrintable(QString("%1,%2").arg(x).arg(y)));
    for (const QPoint &p : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(icon.pixel(p), qRgb(255, 255, 255));
}

void tst_CalendarIcon::storedPixelsAreTheFile()
{
    const QImage file(CALENDAR_ICON, "ico");
    QVERIFY(!file.isNull());
    QCOMPARE(platform::storedPicture(":/MAINICON.ico"), file.convertToFormat(QImage::Format_ARGB32));
}

void tst_CalendarIcon::toolReproducesTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString drawn = dir.filePath("MAINICON.ico");

    QProcess tool;
    tool.start(DRAWICON, {drawn});
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    const QByteArray committed = readAll(CALENDAR_ICON);
    QVERIFY(!committed.isEmpty());
    QVERIFY2(readAll(drawn) == committed, "the drawn icon differs from the committed one");
}

QTEST_GUILESS_MAIN(tst_CalendarIcon)
#include "tst_calendaricon.moc"
