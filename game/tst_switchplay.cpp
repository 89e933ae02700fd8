// One switch: in child mode Space or Enter alone lifts the fish, which then
// visits the scene's places in turn, slowly; the next press lets it go there.
// Also what one meal costs in presses, with one switch and with the arrows,
// and the lifted fish's cue, shown only while the keyboard holds it.
#include "ChildMode.h"
#include "GulpoMain.h"
#include "KeyboardFeeding.h"
#include "SwitchPlay.h"

#include "ApplicationTestMain.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QScreen>
#include <QTest>

#include <optional>

using platform::Drag;
using Sound = Sounds::Sound;

class tst_SwitchPlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void oneSwitchFeedsGulpo_data();
    void oneSwitchFeedsGulpo();
    void scanIsSlowAndVisitsEveryPlace();
    void pressWhileGlidingDropsThere();
    void spaceAndEnterAsBeforeOutsideChildMode();
    void pressesPerMeal();
    void liftedFishShowsOnlyByKeyboard();

private:
    void openChildGame()
    {
        w.childForThisRun = true;
        QVERIFY(w.openAgain());
        w->sounds()->setOutput([this](Sound sound) { played.append(sound); });
        QTRY_VERIFY(w->isFullScreen() && w->size() == w->screen()->size());
    }
    void key(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(w->windowHandle(), key);
    }
    QString face() const { return storedPictureOf(w.get(), w.image(QStringLiteral("imgGulpo"))); }
    QTimer *scan() const { return w->switchPlay()->timer(); }
    // Ticks of the scan until Gulpo opens his mouth, at most limit.
    int ticksUntilOverGulpo(int limit)
    {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            tick(scan());
            if (face() == QStringLiteral("imgGaoh"))
                return ticks;
        }
        return -1;
    }

    testing::GameWindow w;
    QList<Sound> played;
    std::optional<testing::QuietMessages> quiet;
};

void tst_SwitchPlay::initTestCase()
{
    quiet.emplace({testing::PlatformCannot, testing::NotAccepted});
}

void tst_SwitchPlay::cleanup()
{
    w.close();
    played.clear();
}

void tst_SwitchPlay::oneSwitchFeedsGulpo_data()
{
    QTest::addColumn<int>("switchKey");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void tst_SwitchPlay::oneSwitchFeedsGulpo()
{
    QFETCH(int, switchKey);
    openChildGame();
    const QPoint fishAt = w.image("imgFish")->pos();
    key(Qt::Key(switchKey));
    QVERIFY(Drag::current());
    QVERIFY(Drag::current()->isByKeyboard());
    QVERIFY(scan()->isActive());
    QCOMPARE(w.image("imgFish")->pos(), fishAt); // lifted where it was

    // Over Gulpo within one round of the places, after the middle one.
    const int round = (SwitchPlay::LiftedMs + 4 * (SwitchPlay::GlideMs + SwitchPlay::RestMs)) / SwitchPlay::TickMs;
    const int ticks = ticksUntilOverGulpo(round);
    QVERIFY2(ticks > (SwitchPlay::LiftedMs + SwitchPlay::GlideMs + SwitchPlay::RestMs) / SwitchPlay::TickMs,
             qPrintable(QString::number(ticks)));
    // He waits there with his mouth open while the child gets ready.
    for (int i = 0; i < SwitchPlay::RestMs / SwitchPlay::TickMs; ++i)
        tick(scan());
    QCOMPARE(face(), "imgGaoh");

    key(Qt::Key(switchKey));
    QVERIFY(!Drag::current());
    QVERIFY(w.image("imgFish")->isHidden());
    QVERIFY(w.timer("timKutta")->isActive());
    QCOMPARE(played, QList<Sound>{Sound::Gulp});
    tick(scan());
    QVERIFY(!scan()->isActive());
    QVERIFY(w->isVisible());
}

void tst_SwitchPlay::scanIsSlowAndVisitsEveryPlace()
{
    openChildGame();
    key(Qt::Key_Space);
    const Stage stage = w->stage();
    const auto centre = [&] { return stage.toDesigned(w.image("imgFish")->geometry().center()); };
    QList<QPoint> rests;
    QPoint last = centre();
    int fastest = 0;
    int still = 0;
    // Two rounds of the places.
    for (int ms = 0; ms < SwitchPlay::LiftedMs + 8 * (SwitchPlay::GlideMs + SwitchPlay::RestMs);
         ms += SwitchPlay::TickMs) {
        tick(scan());
        const QPoint now = centre();
        fastest = qMax(fastest, (now - last).manhattanLength());
        still = now == last ? still + 1 : 0;
        // Resting long enough to press: noted once.
        if (still == SwitchPlay::RestMs / SwitchPlay::TickMs - 1)
            rests.append(now);
        last = now;
    }
    // Middle, Gulpo, middle, left, twice; left of Gulpo and clear of the buttons.
    QCOMPARE(rests.size(), 8);
    const QRect gulpo = stage.toDesigned(w.image("imgGulpo")->geometry());
    QVERIFY(gulpo.contains(rests[1]));
    QCOMPARE(rests[0], rests[2]);
    QVERIFY(rests[3].x() < rests[0].x() && rests[0].x() < gulpo.left());
    QCOMPARE(rests.mid(4), rests.mid(0, 4));
    // Never more than 16 pixels of the scene a tick (400 a second at most, on
    // the longest glide, easing in and out).
    QVERIFY2(fastest <= 16, qPrintable(QString::number(fastest)));
}

void tst_SwitchPlay::pressWhileGlidingDropsThere()
{
    openChildGame();
    key(Qt::Key_Return);
    // It rests a moment where it was lifted: a quick second press puts it back.
    const QPoint lifted = w.image("imgFish")->pos();
    for (int i = 0; i < SwitchPlay::LiftedMs / SwitchPlay::TickMs - 1; ++i)
        tick(scan());
    QCOMPARE(w.image("imgFish")->pos(), lifted);
    for (int i = 0; i < SwitchPlay::GlideMs / SwitchPlay::TickMs / 2; ++i)
        tick(scan());
    QVERIFY(w.image("imgFish")->pos() != lifted);
    const QPoint between = w.image("imgFish")->pos();
    key(Qt::Key_Return);
    QVERIFY(!Drag::current());
    QCOMPARE(w.image("imgFish")->pos(), between);
    QVERIFY(w.timer("timFish")->isActive());
    QCOMPARE(played, QList<Sound>{Sound::Chirp});
    // Held down, the switch repeats nothing: a new lift needs a new press.
    QTest::keyPress(w->windowHandle(), Qt::Key_Return);
    QVERIFY(Drag::current());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(w.image("imgFish"), &repeat);
    QVERIFY(Drag::current());
    QTest::keyRelease(w->windowHandle(), Qt::Key_Return);
    QVERIFY(Drag::current());
}

void tst_SwitchPlay::spaceAndEnterAsBeforeOutsideChildMode()
{
    QVERIFY(w.open());
    QCOMPARE(QApplication::focusWidget(), w.button("btnEnd"));
    key(Qt::Key_Space);
    QVERIFY(!scan()->isActive());
    QTRY_VERIFY(!w->isVisible()); // 終了 clicked, as designed
}

// What one meal costs at the start of a game: with one switch, and with the
// arrows (the fewest that bring the fish's centre over Gulpo, then Enter).
void tst_SwitchPlay::pressesPerMeal()
{
    openChildGame();
    int switchPresses = 1;
    key(Qt::Key_Space);
    QVERIFY(ticksUntilOverGulpo(1000) > 0);
    key(Qt::Key_Space);
    ++switchPresses;
    QVERIFY(w.image("imgFish")->isHidden());

    openChildGame();
    const Stage stage = w->stage();
    const QRect gulpo = stage.toDesigned(w.image("imgGulpo")->geometry());
    int arrowPresses = 0;
    const auto centre = [&] { return stage.toDesigned(w.image("imgFish")->geometry().center()); };
    while (centre().x() < gulpo.left() && arrowPresses < 100) {
        key(Qt::Key_Right);
        ++arrowPresses;
    }
    while (centre().y() < gulpo.top() && arrowPresses < 100) {
        key(Qt::Key_Down);
        ++arrowPresses;
    }
    key(Qt::Key_Return);
    ++arrowPresses;
    QVERIFY(w.image("imgFish")->isHidden());
    qInfo("one meal: %d presses with one switch, %d with the arrows", switchPresses, arrowPresses);
    QCOMPARE(switchPresses, 2);
    QVERIFY(arrowPresses > switchPresses);
}

void tst_SwitchPlay::liftedFishShowsOnlyByKeyboard()
{
    QVERIFY(w.open());
    const auto cue = [this] { return w->findChild<QWidget *>(QStringLiteral("LiftCue")); };
    // A drag by mouse looks as ever: no cue is even made.
    w.mouse.press(Qt::LeftButton, w.fishCentre());
    w.mouse.moveTo(QPoint(300, 220));
    QVERIFY(!cue());
    w.mouse.release(Qt::LeftButton, QPoint(300, 220));

    key(Qt::Key_Left);
    QVERIFY(cue() && cue()->isVisible());
    const QRect fish = w.image("imgFish")->geometry();
    QVERIFY(cue()->geometry().contains(fish));
    QVERIFY(cue()->geometry() != fish);
    // Under the fish, and the fish's own pixels untouched.
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = w.image("imgFish")->graphic().pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.copy(fish), picture);
    // The line around it is there, a pixel off the picture.
    QCOMPARE(shot.pixelColor(fish.topLeft() - QPoint(2, 2)), QColor(Qt::black));
    // It goes along, and goes with the drop.
    key(Qt::Key_Left);
    QVERIFY(cue()->geometry().contains(w.image("imgFish")->geometry()));
    key(Qt::Key_Return);
    QVERIFY(!cue()->isVisible());
}

APPLICATION_TEST_MAIN(tst_SwitchPlay)
#include "tst_switchplay.moc"
