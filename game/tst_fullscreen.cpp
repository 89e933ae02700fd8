// Gulpo full screen on a 1920 x 1080 screen: the scene at twice its size,
// centred, its pictures in whole blocks, and every rule of the game in the
// scene's own pixels; F11, the menu and Escape in and out, and the window just
// as it was afterwards. Also where the scene goes on other screens.
#include "Application.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "OffscreenScreen.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using platform::Drag;
using platform::TImage;

namespace {

// 1920 x 1080 holds the 567 x 378 scene twice over, with margins of 393 and 162.
const QSize ScreenSize(1920, 1080);
const Stage Doubled{2, QPoint(393, 162)};

// Scene points, as designed.
const QPoint Background(300, 220);
const QPoint OverGulpo(450, 200);
const QPoint OverBtnEnd(450, 330);
// The frame and caption bar the window was designed for: full screen they
// stand in for the frame the window no longer has.
const QPoint DesignedFrame(4, 23);

enum class Ending { Eaten, OnBackground, OnButton, InMargin };

} // namespace

Q_DECLARE_METATYPE(Ending)

class tst_FullScreen : public QObject
{
    Q_OBJECT
public:
    // The offscreen platform's one screen, as large as a common monitor.
    static void initMain() { testing::useOffscreenScreen(ScreenSize); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void labelShowsItsWholeText();
    void f11ShowsSceneDoubledAndEscapeGoesBack();
    void menuEntryToggles();
    void thresholdInScenePixels_data();
    void thresholdInScenePixels();
    void dragEndings_data();
    void dragEndings();
    void escapeDuringDragOnlyCancelsIt();

private:
    // A scene point in the window, as the window now shows the scene.
    QPoint at(QPoint designed) const { return w->stage().toWindow(designed); }
    // A point on the fish, wherever it is.
    QPoint onFish() const { return w.image("imgFish")->geometry().center(); }
    // F11; whether the scene then shows doubled.
    bool fullScreen()
    {
        QTest::keyClick(w->windowHandle(), Qt::Key_F11);
        return QTest::qWaitFor([this] { return w->size() == ScreenSize; }) && w->stage() == Doubled;
    }
    // The geometry of every control of the window, by name.
    QMap<QString, QRect> geometries() const
    {
        QMap<QString, QRect> all;
        for (QWidget *control : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow())
                all.insert(control->objectName(), control->geometry());
        return all;
    }

    testing::GameWindow w;
    std::optional<testing::QuietMessages> quiet;
};

void tst_FullScreen::initTestCase()
{
    quiet.emplace({testing::PlatformCannot});
    if (QGuiApplication::primaryScreen()->size() != ScreenSize)
        QSKIP("needs the offscreen platform's screen of 1920 x 1080");
}

void tst_FullScreen::init()
{
    QVERIFY(w.open());
    w->sounds()->setOutput([](Sounds::Sound) {});
    w->setRandom(QRandomGenerator(1));
}

void tst_FullScreen::cleanup()
{
    w.close();
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void tst_FullScreen::labelShowsItsWholeText()
{
    // First in the suite: the window is the first thing to ask for a font,
    // as when the game starts.
    const QString face = QFontInfo(w.label("Label1")->font()).family();
    const auto check = [this, &face](const char *where) {
        const QLabel *label = w.label("Label1");
        const int text = QFontMetrics(label->font()).horizontalAdvance(label->text());
        QVERIFY2(text <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1: %2 px of text in a %3 px box")
                                .arg(QLatin1String(where)).arg(text).arg(label->contentsRect().width())));
        QCOMPARE(QFontInfo(label->font()).family(), face);
    };
    check("at start");

    // Full screen at factor 2; screens larger than this one scale the box and
    // the font alike, by 3 and more.
    const QRect box = w.label("Label1")->contentsRect();
    QVERIFY(fullScreen());
    check("full screen");
    for (int factor = 3; factor <= 6; ++factor) {
        const QFont font = platform::designedFont(QStringLiteral("System"), w->font().pixelSize() / 2 * factor);
        QCOMPARE(QFontInfo(font).family(), face);
        QVERIFY(QFontMetrics(font).horizontalAdvance(w.label("Label1")->text()) <= box.width() * factor);
    }

    // Back in the window, and in and out again with F11.
    QVERIFY(w->isFullScreen());
    QTest::keyClick(w->windowHandle(), Qt::Key_F11);
    QTRY_VERIFY(!w->isFullScreen());
    QTRY_COMPARE(w->stage(), Stage());
    check("after full screen");
    QVERIFY(fullScreen());
    QTest::keyClick(w->windowHandle(), Qt::Key_F11);
    QTRY_COMPARE(w->stage(), Stage());
    check("after F11 twice");
}

void tst_FullScreen::f11ShowsSceneDoubledAndEscapeGoesBack()
{
    const QMap<QString, QRect> designed = geometries();
    const QRect windowed = w->geometry();
    const QFont font = w->font();

    QVERIFY(fullScreen());
    QVERIFY(w->isFullScreen());
    // Every control where the scene puts it, twice its size; the pictures
    // follow, the text too.
    for (auto [name, rect] : designed.asKeyValueRange())
        QCOMPARE(w->findChild<QWidget *>(name)->geometry(), Doubled.toWindow(rect));
    for (const TImage *image : w->findChildren<TImage *>())
        QCOMPARE(image->zoom(), 2);
    QCOMPARE(w->font().pixelSize(), 2 * font.pixelSize());

    // Gulpo's face is its picture with every pixel a 2 x 2 block, on white margins.
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage sleep = w.image("imgSleep")->graphic().pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.copy(Doubled.toWindow(QRect(designed.value("imgGulpo").topLeft(), sleep.size()))),
             sleep.scaled(sleep.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    QCOMPARE(shot.pixel(10, 10), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(1910, 1070), qRgb(255, 255, 255));

    // The fish swims on in scene pixels.
    const QPoint before = w.image("imgFish")->pos();
    tick(w.timer("timFish"));
    QCOMPARE(w.image("imgFish")->pos(), before + QPoint(2 * Game.SwimStep, 0));
    // Held still from here: on a slow machine the swim would go on while the
    // window leaves full screen.
    w.timer("timFish")->stop();

    // Escape leaves full screen; the window is again just as it was, the fish
    // where it had swum to in the scene.
    const QPoint fishInScene = w->stage().toDesigned(w.image("imgFish")->pos());
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!w->isFullScreen());
    QTRY_COMPARE(w->geometry(), windowed);
    QCOMPARE(w->stage(), Stage());
    QCOMPARE(w.image("imgFish")->pos(), fishInScene);
    QMap<QString, QRect> after = geometries();
    after.remove(QStringLiteral("imgFish"));
    QMap<QString, QRect> others = designed;
    others.remove(QStringLiteral("imgFish"));
    QCOMPARE(after, others);
    QCOMPARE(w->font(), font);
    QCOMPARE(w.image("imgGulpo")->zoom(), 1);

    // Windowed, Escape leaves things be; F11 goes full screen again.
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QVERIFY(!w->isFullScreen());
    QVERIFY(fullScreen());
    QTest::keyClick(w->windowHandle(), Qt::Key_F11);
    QTRY_COMPARE(w->geometry(), windowed);
}

void tst_FullScreen::menuEntryToggles()
{
    for (const bool on : {true, false}) {
        w.mouse.press(Qt::RightButton, at(Background));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("actFullScreen"));
        QVERIFY(entry);
        QCOMPARE(entry->isChecked(), !on);
        entry->trigger();
        menu->close();
        QTRY_COMPARE(w->isFullScreen(), on);
        QTRY_COMPARE(w->stage(), on ? Doubled : Stage());
    }
}

void tst_FullScreen::thresholdInScenePixels_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("active");

    // 5 scene pixels are 10 on the screen.
    QTest::newRow("9 right 9 down") << QPoint(9, 9) << false;
    QTest::newRow("9 left") << QPoint(-9, 0) << false;
    QTest::newRow("10 right") << QPoint(10, 0) << true;
    QTest::newRow("10 up") << QPoint(0, -10) << true;
}

void tst_FullScreen::thresholdInScenePixels()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, active);

    QVERIFY(fullScreen());
    const QPoint start = onFish();
    w.mouse.press(Qt::LeftButton, start);
    QVERIFY(Drag::current());
    w.mouse.moveTo(start + offset);
    QCOMPARE(Drag::current()->isActive(), active);
    w.mouse.release(Qt::LeftButton, start + offset);
}

void tst_FullScreen::dragEndings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QPoint>("to"); // a window point

    QTest::newRow("onto Gulpo: eaten") << Ending::Eaten << Doubled.toWindow(OverGulpo);
    QTest::newRow("onto the background: placed by the rule") << Ending::OnBackground << Doubled.toWindow(Background);
    QTest::newRow("onto a button: told off") << Ending::OnButton << Doubled.toWindow(OverBtnEnd);
    QTest::newRow("into the white margin: back into the scene") << Ending::InMargin << QPoint(100, 900);
}

void tst_FullScreen::dragEndings()
{
    QFETCH(Ending, ending);
    QFETCH(QPoint, to);

    QVERIFY(fullScreen());
    QString boxText;
    w.boxes.onBox = [&](QMessageBox *box) { boxText = box->text(); };
    const QPoint start = onFish();
    w.mouse.press(Qt::LeftButton, start);
    // Over Gulpo on the way, where that is the ending.
    w.mouse.moveTo(start + QPoint(20, 20));
    w.mouse.moveTo(to);
    if (ending == Ending::OnBackground) {
        // The fish keeps the offset to the cursor that it has at the designed
        // size, in scene pixels: above and to the left of it.
        const QPoint cursor = Background;
        const QPoint placed(cursor.x() + DesignedFrame.x() - 37, cursor.y() + DesignedFrame.y() - 37);
        QCOMPARE(w.image("imgFish")->pos(), at(placed));
    }
    w.mouse.release(Qt::LeftButton, to);

    const QRect scene = Doubled.toWindow(QRect(0, 0, 567, 378));
    switch (ending) {
    case Ending::Eaten:
        QVERIFY(w.image("imgFish")->isHidden());
        QCOMPARE(storedPictureOf(w.get(), w.image("imgGulpo")), "imgHappy");
        QVERIFY(w.timer("timKutta")->isActive());
        break;
    case Ending::OnBackground:
        QVERIFY(scene.contains(w.image("imgFish")->geometry()));
        QCOMPARE(w.image("imgFish")->pos(), at({267, 206}));
        break;
    case Ending::OnButton:
        QCOMPARE(boxText, "ここは駐魚禁止です");
        QCOMPARE(w.image("imgFish")->pos(), at(FishStart));
        break;
    case Ending::InMargin:
        // Pulled the shortest way in: its swing to the scene's left edge, the
        // fish to its bottom edge.
        QCOMPARE(swingArea(w->stage().toDesigned(w.image("imgFish")->geometry()), Game).left(), 0);
        QCOMPARE(w.image("imgFish")->geometry().bottom(), scene.bottom());
        break;
    }
    QVERIFY(w->isFullScreen());
}

void tst_FullScreen::escapeDuringDragOnlyCancelsIt()
{
    QVERIFY(fullScreen());
    const QPoint start = onFish();
    w.mouse.press(Qt::LeftButton, start);
    w.mouse.moveTo(at(Background));
    QVERIFY(Drag::current() && Drag::current()->isActive());
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QVERIFY(!Drag::current());
    QVERIFY(w->isFullScreen());
    // F11 is not taken during a drag either.
    w.mouse.press(Qt::LeftButton, onFish());
    QTest::keyClick(w->windowHandle(), Qt::Key_F11);
    QVERIFY(w->isFullScreen());
    w.mouse.release(Qt::LeftButton, onFish());
}

APPLICATION_TEST_MAIN(tst_FullScreen)
#include "tst_fullscreen.moc"
