/*
 * Checks how picture files and stored pictures turn into a Graphic, and how TImage copies, draws,
 * scales and reports presses on one. Before the first test, initTestCase writes small pictures
 * into a temporary folder and registers two stored ones; the tests then load them by name and
 * build their own widgets. Test functions with a _data partner run once for each row it adds, and
 * QFETCH reads the row's columns by name and type. Colours are compared as pixels of rendered
 * images, so a change to the sample pictures changes the expected values too.
 */
#include "Accessibility.h"
#include "TImage.h"

#include <QAccessible>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using platform::Graphic;
using platform::TImage;

class tst_TImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsKindByFile_data();
    void loadsKindByFile();
    void storedPictureStandsForTheFile_data();
    void storedPictureStandsForTheFile();
    void copyPassesOnlyTheGraphic_data();
    void copyPassesOnlyTheGraphic();
    void drawing_data();
    void drawing();
    void pixelArtStaysHardEdged_data();
    void pixelArtStaysHardEdged();
    void pressesAnyButton_data();
    void pressesAnyButton();
    void pictureIsGraphic();

private:
    // The name is read as Latin-1, so callers pass plain ASCII file names.
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The folder is removed with its files when the test object is destroyed, so it has to be a
    // member: every test loads from it.
    QTemporaryDir dir;
    // The entries of stored are built from this vector's data() pointer. Fill it completely first
    // and leave it alone afterwards, as a later push_back could move the pixels.
    std::vector<quint32> storedPixels;
    // Handed over as a pointer and a count, and kept as a member so that the array outlives
    // initTestCase.
    std::vector<platform::StoredPicture> stored;
};

// A blue 20 x 10 picture whose right half is transparent: a bitmap shows it
// opaque, an icon lets the window through.
static QImage halfClear()
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The clear pixels are 0, 0, 0 beneath their zero alpha, so a picture that drops the alpha
    // shows this half black. The drawing rows for half.bmp count on that.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

void tst_TImage::initTestCase()
{
    platform::installAccessibility();
    QVERIFY(dir.isValid());
    QVERIFY(halfClear().save(file("half.ico")));
    QVERIFY(halfClear().convertToFormat(QImage::Format_RGB32).save(file("half.bmp")));
    // At 40 x 30 it matches no other size used in the copy test, so a target that takes its size
    // is easy to tell from one that keeps its own.
    QImage big(40, 30, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(file("big.bmp")));
    QImage checks(4, 4, QImage::Format_RGB32);
    // An even x + y is white: (0, 0) is white and (1, 0) black. pixelArtStaysHardEdged works out
    // its expected colours by the same parity.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QVERIFY(checks.save(file("checks.bmp")));

    // The same half-clear picture stored by the build, as an icon and as a bitmap.
    const QImage half = halfClear();
    // Row by row from the top, 200 values in all: the pixel at (x, y) lands at index y * 20 + x,
    // so (10, 1) is number 30.
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            storedPixels.push_back(half.pixel(x, y));
    // Both entries share the same pixels, clear half included; apart from the path they are
    // identical.
    stored = {{":/stored/half.ico", 20, 10, storedPixels.data()},
              {":/stored/half.bmp", 20, 10, storedPixels.data()}};
    platform::storePictures(stored.data(), stored.size());
}

void tst_TImage::loadsKindByFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Graphic::Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("icon") << "half.ico" << Graphic::Kind::Icon << QSize(20, 10);
    QTest::newRow("bitmap") << "half.bmp" << Graphic::Kind::Bitmap << QSize(20, 10);
    // A file that cannot be found gives an empty graphic of 0 x 0, which differs from a default
    // QSize of -1 x -1.
    QTest::newRow("missing") << "none.bmp" << Graphic::Kind::None << QSize(0, 0);
}

void tst_TImage::loadsKindByFile()
{
    QFETCH(QString, name);
    QFETCH(Graphic::Kind, kind);
    QFETCH(QSize, size);
    const Graphic graphic = Graphic::fromFile(dir.filePath(name));
    QCOMPARE(graphic.kind(), kind);
    QCOMPARE(graphic.size(), size);
}

void tst_TImage::storedPictureStandsForTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Graphic::Kind>("kind");
    QTest::newRow("icon keeps its clear half") << ":/stored/half.ico" << "half.ico" << Graphic::Kind::Icon;
    QTest::newRow("bitmap is opaque") << ":/stored/half.bmp" << "half.bmp" << Graphic::Kind::Bitmap;
}

// A stored picture gives the very graphic that decoding its file gives.
void tst_TImage::storedPictureStandsForTheFile()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(Graphic::Kind, kind);
    const Graphic fromStore = Graphic::fromFile(path);
    const Graphic fromFile = Graphic::fromFile(file(qPrintable(name)));
    QCOMPARE(fromStore.kind(), kind);
    QCOMPARE(fromFile.kind(), kind);
    // QImage's comparison also looks at the format, so both sides are brought to ARGB32 first and
    // only the pixels decide.
    QCOMPARE(fromStore.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             fromFile.pixmap().toImage().convertToFormat(QImage::Format_ARGB32));
}

void tst_TImage::copyPassesOnlyTheGraphic_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QRect>("after");
    // Auto size keeps the corner at 5, 6 and takes the 40 x 30 of big.bmp; a fixed size keeps all
    // of the target's geometry.
    QTest::newRow("auto size") << true << QRect(5, 6, 40, 30);
    QTest::newRow("fixed size") << false << QRect(5, 6, 106, 117);
}

void tst_TImage::copyPassesOnlyTheGraphic()
{
    QFETCH(bool, autoSize);
    QFETCH(QRect, after);

    QWidget window;
    TImage source(&window);
    // Source and target differ in place, size, Stretch and kind of graphic, so anything copied
    // beyond the graphic shows up below.
    source.setGeometry(50, 60, 97, 113);
    source.setStretch(true);
    source.setGraphic(Graphic::fromFile(file("big.bmp")));
    TImage target(&window);
    target.setGeometry(5, 6, 106, 117);
    target.setAutoSize(autoSize);
    target.setGraphic(Graphic::fromFile(file("half.ico")));

    target.copyFrom(source);
    QVERIFY(target.graphic() == source.graphic());
    QCOMPARE(target.graphic().kind(), Graphic::Kind::Bitmap);
    // Equal cache keys mean the two pixmaps share one set of data, not merely equal pixels.
    QCOMPARE(target.graphic().pixmap().cacheKey(), source.graphic().pixmap().cacheKey());
    QCOMPARE(target.geometry(), after);
    QVERIFY(!target.stretch());
    QCOMPARE(source.geometry(), QRect(50, 60, 97, 113));
}

void tst_TImage::drawing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");

    // The control is 40 x 20 on a white window.
    QTest::newRow("bitmap at top-left") << "half.bmp" << false << QPoint(2, 2) << QColor(Qt::blue);
    QTest::newRow("bitmap opaque half") << "half.bmp" << false << QPoint(15, 2) << QColor(Qt::black);
    // Outside the 20 x 10 picture but inside the 40 x 20 control, so the window shows.
    QTest::newRow("beyond bitmap") << "half.bmp" << false << QPoint(25, 15) << QColor(Qt::white);
    QTest::newRow("icon drawn") << "half.ico" << false << QPoint(2, 2) << QColor(Qt::blue);
    QTest::newRow("icon masked") << "half.ico" << false << QPoint(15, 2) << QColor(Qt::white);
    // Stretching doubles both sides: (18, 18) comes from (9, 9), the last blue column, and (30,
    // 18) in the next row from (15, 9), in the black half.
    QTest::newRow("stretched") << "half.bmp" << true << QPoint(18, 18) << QColor(Qt::blue);
    QTest::newRow("stretched right half") << "half.bmp" << true << QPoint(30, 18) << QColor(Qt::black);
}

void tst_TImage::drawing()
{
    QFETCH(QString, name);
    QFETCH(bool, stretch);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);

    QWidget window;
    window.resize(60, 40);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    TImage picture(&window);
    picture.setGeometry(0, 0, 40, 20);
    picture.setStretch(stretch);
    picture.setGraphic(Graphic::fromFile(dir.filePath(name)));

    // grab() renders the window with its child without showing it on a screen.
    const QImage shown = window.grab().toImage();
    QCOMPARE(QColor(shown.pixel(point)), colour);
}

void tst_TImage::pixelArtStaysHardEdged_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<int>("density"); // device pixels per logical pixel

    QTest::newRow("natural size, dense screen") << false << 2;
    QTest::newRow("stretched") << true << 1;
    QTest::newRow("stretched, dense screen") << true << 2;
    QTest::newRow("stretched, denser screen") << true << 3;
}

// A black and white checkerboard, scaled by the screen, by Stretch or both,
// still shows nothing but black and white, in whole blocks: no smoothing.
void tst_TImage::pixelArtStaysHardEdged()
{
    QFETCH(bool, stretch);
    QFETCH(int, density);

    TImage picture;
    picture.setGeometry(0, 0, 40, 20);
    picture.setStretch(stretch);
    picture.setGraphic(Graphic::fromFile(file("checks.bmp")));
    QImage shown(picture.size() * density, QImage::Format_RGB32);
    // Set before rendering, so that the 40 x 20 logical control fills the whole image, 80 x 40
    // device pixels at density 2.
    shown.setDevicePixelRatio(density);
    shown.fill(Qt::white);
    picture.render(&shown);

    const QSize drawn = stretch ? picture.size() : QSize(4, 4); // logical pixels
    for (int y = 0; y < drawn.height() * density; ++y) {
        for (int x = 0; x < drawn.width() * density; ++x) {
            // The top byte is alpha and is masked off, leaving 0 for black and 0xffffff for white.
            const QRgb pixel = shown.pixel(x, y) & 0xffffff;
            if (pixel != 0 && pixel != 0xffffff)
                QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 6, 16)));
        }
    }
    // The centre of every checker square shows its own colour.
    const double blockX = double(drawn.width()) * density / 4, blockY = double(drawn.height()) * density / 4;
    // Stretched at density 1 a square is 10 x 5 pixels, so square (1, 2) is read at (15, 12); 1 +
    // 2 is odd, so black is expected.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx)
            QCOMPARE(shown.pixel(int((cx + 0.5) * blockX), int((cy + 0.5) * blockY)) & 0xffffff,
                     (cx + cy) % 2 ? 0u : 0xffffffu);
}

void tst_TImage::pressesAnyButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doublePress");
    QTest::newRow("left") << Qt::LeftButton << false;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
    QTest::newRow("left double") << Qt::LeftButton << true;
}

void tst_TImage::pressesAnyButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doublePress);

    TImage picture;
    picture.setGeometry(100, 100, 32, 32);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    // The spy has to be connected before the press, or the signal would be missed.
    QSignalSpy downs(&picture, &TImage::mouseDown);
    if (doublePress)
        QTest::mouseDClick(&picture, button, {}, QPoint(3, 4));
    else
        QTest::mousePress(&picture, button, {}, QPoint(3, 4));
    // The number of signals is left open, since a double click involves more than one press; only
    // the last one's arguments are checked.
    QVERIFY(!downs.isEmpty());
    const QList<QVariant> last = downs.last();
    QCOMPARE(last.at(0).value<Qt::MouseButton>(), button);
    // The signal carries a global position. mapToGlobal supplies the expected one because the
    // window system may place the window elsewhere than at 100, 100.
    QCOMPARE(last.at(1).toPointF(), QPointF(picture.mapToGlobal(QPoint(3, 4))));
    // Lets go of the button so that the next row starts with none held.
    QTest::mouseRelease(&picture, button, {}, QPoint(3, 4));
}

static QString name(QAccessibleInterface *iface)
{
    // A null interface gives a marker text, so a comparison fails readably instead of crashing.
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

void tst_TImage::pictureIsGraphic()
{
    platform::TImage image;
    image.setAccessibleName(QStringLiteral("眠っている"));
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&image);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(name(iface), QStringLiteral("眠っている"));
}

// Supplies a main with the application object that widgets and pixmaps need. The moc file is
// included after it because the Q_OBJECT class is defined in this source, not in a header.
QTEST_MAIN(tst_TImage)
#include "tst_timage.moc"
