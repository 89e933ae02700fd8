// The hint for a child who cannot read: in child mode, after some seconds
// without play, a hand carries a ghost of the fish to Gulpo's mouth, until the
// first touch. Doing what it shows feeds Gulpo.
#include "ChildMode.h"
#include "GulpoMain.h"
#include "ParentChoice.h"
#include "PlayHint.h"

#include "ApplicationTestMain.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QScreen>
#include <QTest>

#include <optional>

using platform::Drag;

class tst_PlayHint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void hintShowsTheWayToGulpo();
    void doingWhatItShowsFeedsGulpo();
    void firstTouchTakesItAway_data();
    void firstTouchTakesItAway();
    void noHintOutsideChildMode();
    void noHintOverTheParentsChoice();

private:
    void openChildGame()
    {
        w.childForThisRun = true;
        QVERIFY(w.openAgain());
        QTRY_VERIFY(w->isFullScreen() && w->size() == w->screen()->size());
        // A still scene, so that pictures can be compared.
        w.timer("timFish")->stop();
        w.timer("timGulpo")->stop();
    }
    PlayHint *hint() const { return w->playHint(); }
    QWidget *overlay() const { return w->findChild<QWidget *>(QStringLiteral("PlayHint")); }
    QImage shot() const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Frames of the hint until the given time into a showing.
    void frames(int ms)
    {
        for (int i = 0; i < ms / PlayHint::StepMs; ++i)
            tick(hint()->stepTimer());
    }
    static constexpr int AtMouth = PlayHint::AtFishMs + PlayHint::CarryMs + PlayHint::StepMs;

    testing::GameWindow w;
    std::optional<testing::QuietMessages> quiet;
};

void tst_PlayHint::initTestCase()
{
    quiet.emplace({testing::PlatformCannot, testing::NotAccepted});
}

void tst_PlayHint::cleanup()
{
    w.close();
}

void tst_PlayHint::hintShowsTheWayToGulpo()
{
    openChildGame();
    // Waiting for the child, some seconds.
    QVERIFY(hint()->delayTimer()->isActive());
    QCOMPARE(hint()->delayTimer()->interval(), PlayHint::DelayMs);
    QVERIFY(!overlay() || !overlay()->isVisible());
    const QImage before = shot();

    tick(hint()->delayTimer());
    QVERIFY(hint()->isShowing());
    QVERIFY(overlay() && overlay()->isVisible());
    // Over every control, and never in the way of the pointer.
    QCOMPARE(overlay()->geometry(), w->rect());
    QVERIFY(overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Halfway, hand and ghost are on their way: the picture changed beside the fish.
    frames(PlayHint::AtFishMs + PlayHint::CarryMs / 2);
    const QImage halfway = shot();
    QVERIFY(halfway != before);
    // At the end the fingertip rests on Gulpo's mouth: the glove's black
    // outline is drawn right there.
    frames(PlayHint::CarryMs / 2 + PlayHint::StepMs);
    const QPoint mouth = hint()->mouthPoint();
    QVERIFY(w.image("imgGulpo")->geometry().contains(mouth));
    const QImage atMouth = shot();
    const int zoom = w->stage().factor;
    QCOMPARE(atMouth.pixelColor(mouth), QColor(Qt::black));
    QVERIFY(atMouth.pixelColor(mouth + QPoint(3, 0) * zoom) == QColor(Qt::white));
    // Then it is gone a moment, and comes again.
    frames(PlayHint::AtMouthMs + PlayHint::StepMs);
    QVERIFY(hint()->isShowing());
    QCOMPARE(shot(), before);
}

// The hint's way with the mouse: take the fish, let go where the fingertip
// ends, on Gulpo's mouth.
void tst_PlayHint::doingWhatItShowsFeedsGulpo()
{
    openChildGame();
    tick(hint()->delayTimer());
    frames(AtMouth);
    const QPoint mouth = hint()->mouthPoint();
    const QPoint from = w.image("imgFish")->geometry().center();
    w.mouse.press(Qt::LeftButton, from);
    QVERIFY(!overlay()->isVisible());
    w.mouse.moveTo(from + QPoint(20, 20));
    w.mouse.moveTo(mouth);
    w.mouse.release(Qt::LeftButton, mouth);
    QVERIFY(w.image("imgFish")->isHidden());
    QVERIFY(w.timer("timKutta")->isActive());
}

void tst_PlayHint::firstTouchTakesItAway_data()
{
    QTest::addColumn<QString>("touch");
    QTest::newRow("click beside the fish") << "click";
    QTest::newRow("a key") << "key";
    QTest::newRow("a finger") << "finger";
}

void tst_PlayHint::firstTouchTakesItAway()
{
    QFETCH(QString, touch);
    openChildGame();
    const QImage before = shot();
    tick(hint()->delayTimer());
    frames(PlayHint::AtFishMs + PlayHint::CarryMs / 2);
    QVERIFY(shot() != before);

    const QPoint beside(20, w->height() - 20);
    std::unique_ptr<QPointingDevice> screen;
    if (touch == "click") {
        w.mouse.press(Qt::LeftButton, beside);
        w.mouse.release(Qt::LeftButton, beside);
    } else if (touch == "key") {
        QTest::keyClick(w->windowHandle(), Qt::Key_A);
    } else {
        screen.reset(QTest::createTouchDevice());
        QTest::touchEvent(w->windowHandle(), screen.get()).press(0, beside);
        QTest::touchEvent(w->windowHandle(), screen.get()).release(0, beside);
    }
    QVERIFY(!hint()->isShowing());
    QVERIFY(!overlay()->isVisible());
    // Every pixel as it was.
    QCOMPARE(shot(), before);
    // The wait starts again.
    QVERIFY(hint()->delayTimer()->isActive());
}

void tst_PlayHint::noHintOutsideChildMode()
{
    QVERIFY(w.open());
    tick(hint()->delayTimer());
    QVERIFY(!hint()->isShowing());
    QVERIFY(!overlay());
    QVERIFY(!hint()->delayTimer()->isActive());
}

// The parent reads the choice in peace: the hint waits until it is closed.
void tst_PlayHint::noHintOverTheParentsChoice()
{
    openChildGame();
    const QPoint end = w.button("btnEnd")->geometry().center();
    w.mouse.press(Qt::LeftButton, end);
    tick(w->childMode()->holdTimer());
    w.mouse.release(Qt::LeftButton, end);
    QVERIFY(w->childMode()->parentChoice() && w->childMode()->parentChoice()->isVisible());
    tick(hint()->delayTimer());
    QVERIFY(!hint()->isShowing());
    QVERIFY(!overlay() || !overlay()->isVisible());
    QVERIFY(hint()->delayTimer()->isActive());
}

APPLICATION_TEST_MAIN(tst_PlayHint)
#include "tst_playhint.moc"
