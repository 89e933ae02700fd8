// Checks the picture set and Gulpo's program icon: the files' sizes, bit
// depths and colours, the fish mirror images, that the pixels the build stores
// for the game are the files' own, and that the drawing tool still reproduces
// every committed file byte for byte.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "TImage.h"

#include "FileBytes.h"

using testing::readAll;
using testing::word;
using testing::dword;

namespace {

const QList<QRgb> WindowsPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000,
    0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

const QStringList GamePictures = {
    "Happy.bmp", "Sleep.bmp", "Weep.bmp", "Angry.bmp", "Gaoh.bmp", "Kutta.bmp",
    "FishL1.ico", "FishL2.ico", "FishL3.ico", "FishL4.ico", "FishL5.ico",
    "FishR1.ico", "FishR2.ico", "FishR3.ico", "FishR4.ico", "FishR5.ico",
    "Hand.ico", "MAINICON.ico",
};

QString committed(const QString &name)
{
    return QDir(PICTURES_DIR).filePath(name);
}

// Pixels outside the 16 colours, or not fully opaque.
int strayPixels(const QImage &image)
{
    const QSet<QRgb> palette(WindowsPalette.begin(), WindowsPalette.end());
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!palette.contains(image.pixel(x, y)))
                ++stray;
    return stray;
}

QList<QPoint> corners(const QImage &image)
{
    return {{0, 0}, {image.width() - 1, 0}, {0, image.height() - 1},
            {image.width() - 1, image.height() - 1}};
}

// One 32 x 32 image of 16 colours, as the file's own headers say, that Qt
// loads fully opaque in the standard colours.
void checkIcon(const QString &path)
{
    const QByteArray bytes = readAll(path);
    QVERIFY2(bytes.size() > 22 + 40, qPrintable(path));
    QCOMPARE(word(bytes, 0), quint16(0));
    QCOMPARE(word(bytes, 2), quint16(1));       // an icon, not a cursor
    QCOMPARE(word(bytes, 4), quint16(1));       // holding one image
    QCOMPARE(quint8(bytes[6]), quint8(32));
    QCOMPARE(quint8(bytes[7]), quint8(32));
    QCOMPARE(quint8(bytes[8]), quint8(16));
    const int image = int(dword(bytes, 18));
    QCOMPARE(dword(bytes, 14), quint32(bytes.size() - image));
    QCOMPARE(dword(bytes, image), quint32(40));
    QCOMPARE(dword(bytes, image + 4), quint32(32));
    QCOMPARE(dword(bytes, image + 8), quint32(64));     // colour rows and mask rows
    QCOMPARE(word(bytes, image + 14), quint16(4));
    QCOMPARE(dword(bytes, image + 16), quint32(0));

    const QImage icon(path, "ico");
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(strayPixels(icon), 0);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void faces_data();
    void faces();
    void fish_data();
    void fish();
    void programIcon();
    void hintHand();
    void storedPixelsAreTheFiles_data();
    void storedPixelsAreTheFiles();
    void programIconStoredOnce();
    void toolReproducesTheFiles();
};

void TestPictures::faces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bits");
    QTest::newRow("Happy") << "Happy" << 4;
    QTest::newRow("Sleep") << "Sleep" << 4;
    QTest::newRow("Weep") << "Weep" << 4;
    QTest::newRow("Angry") << "Angry" << 4;
    QTest::newRow("Kutta") << "Kutta" << 4;
    QTest::newRow("Gaoh") << "Gaoh" << 24;
}

void TestPictures::faces()
{
    QFETCH(QString, name);
    QFETCH(int, bits);
    const QString path = committed(name + ".bmp");

    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(dword(bytes, 2), quint32(bytes.size()));
    QCOMPARE(dword(bytes, 14), quint32(40));
    QCOMPARE(word(bytes, 28), quint16(bits));
    QCOMPARE(dword(bytes, 30), quint32(0));             // uncompressed

    const QImage face(path, "bmp");
    QVERIFY(!face.isNull());
    QCOMPARE(face.size(), QSize(97, 113));
    if (bits == 4)
        QCOMPARE(strayPixels(face), 0);
    // Gulpo stands on a black ground of the picture's own.
    for (const QPoint &p : corners(face))
        QCOMPARE(face.pixel(p), qRgb(0, 0, 0));
}

void TestPictures::fish_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 1; kind <= 5; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void TestPictures::fish()
{
    QFETCH(int, kind);
    const QString left = committed(QString("FishL%1.ico").arg(kind));
    const QString right = committed(QString("FishR%1.ico").arg(kind));
    checkIcon(left);
    if (QTest::currentTestFailed())
        return;
    checkIcon(right);
    if (QTest::currentTestFailed())
        return;

    const QImage l = QImage(left, "ico").convertToFormat(QImage::Format_ARGB32);
    const QImage r = QImage(right, "ico").convertToFormat(QImage::Format_ARGB32);
    #if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    QCOMPARE(r, l.flipped(Qt::Horizontal));
#else
    QCOMPARE(r, l.mirrored(true, false));
#endif

    // A white ground that is part of the picture, taking up most of it,
    // with a fish on it.
    for (const QPoint &p : corners(l))
        QCOMPARE(l.pixel(p), qRgb(255, 255, 255));
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            white += l.pixel(x, y) == qRgb(255, 255, 255);
    QVERIFY2(white > 32 * 32 / 3 && white < 32 * 32 * 5 / 6, qPrintable(QString::number(white)));
}

void TestPictures::programIcon()
{
    const QString path = committed("MAINICON.ico");
    checkIcon(path);
    if (QTest::currentTestFailed())
        return;
    const QImage icon(path, "ico");
    for (const QPoint &p : corners(icon))
        QCOMPARE(icon.pixel(p), qRgb(255, 255, 255));
}

// The hint's glove: an icon like the fish, on a white ground that the game cuts
// away, with a black outline around a white glove.
void TestPictures::hintHand()
{
    const QString path = committed("Hand.ico");
    checkIcon(path);
    if (QTest::currentTestFailed())
        return;
    const QImage hand = QImage(path, "ico").convertToFormat(QImage::Format_ARGB32);
    for (const QPoint &p : corners(hand))
        QCOMPARE(hand.pixel(p), qRgb(255, 255, 255));
    int black = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            black += hand.pixel(x, y) == qRgb(0, 0, 0);
    QVERIFY2(black > 40, qPrintable(QString::number(black)));
}

void TestPictures::storedPixelsAreTheFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    for (const QString &name : GamePictures) {
        const QString path = name == "MAINICON.ico" ? ":/MAINICON.ico" : ":/pictures/" + name;
        QTest::newRow(qPrintable(name)) << name << path;
    }
}

// What the game shows is what the files hold, pixel for pixel.
void TestPictures::storedPixelsAreTheFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const QImage file(committed(name));
    QVERIFY(!file.isNull());
    const QImage stored = platform::storedPicture(path);
    QVERIFY2(!stored.isNull(), qPrintable(path));
    QCOMPARE(stored, file.convertToFormat(QImage::Format_ARGB32));
}

void TestPictures::programIconStoredOnce()
{
    QVERIFY(!platform::storedPicture(":/MAINICON.ico").isNull());
    QVERIFY(platform::storedPicture(":/pictures/MAINICON.ico").isNull());
}

void TestPictures::toolReproducesTheFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QProcess tool;
    tool.start(DRAWPICTURES, {dir.filePath("game")});
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    const QDir drawn(dir.filePath("game"));
    QCOMPARE(drawn.entryList(QDir::Files, QDir::Name).size(), GamePictures.size());
    for (const QString &name : GamePictures) {
        const QByteArray file = readAll(committed(name));
        QVERIFY2(!file.isEmpty(), qPrintable(name));
        QVERIFY2(readAll(drawn.filePath(name)) == file, qPrintable(name + " differs"));
    }
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
