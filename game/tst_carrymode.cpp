// Click to carry: a click on the fish picks it up, it follows the pointer with
// no button held, and the next click lets it go there by the rules of a drag.
// On in child mode; outside it only where the settings choose it.
#include "CarryMode.h"
#include "ChildMode.h"
#include "GameSettings.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using platform::Drag;
using Sound = Sounds::Sound;

namespace {

// Scene points, as designed.
const QPoint OverGulpo(450, 200);  // imgGulpo: 399,148 106x117
const QPoint Background(300, 220);
const QPoint OverBtnEnd(450, 330); // btnEnd: 400,312 105x33

// Where a click carries the fish: in child mode, or chosen outside it.
enum class Carry { ChildMode, Chosen };

} // namespace

Q_DECLARE_METATYPE(Carry)

class tst_CarryMode : public QObject
{
    Q_OBJECT
public:
    static void initMain() { testing::GameWindow::useOwnSettingsFolder(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickCarriesTheFishToGulpo_data();
    void clickCarriesTheFishToGulpo();
    void nextClickDropsAsADrag_data();
    void nextClickDropsAsADrag();
    void escapeOrRightClickEndsTheCarry();
    void offOutsideChildModeUntilChosen();

private:
    void open(Carry carry)
    {
        if (carry == Carry::Chosen)
            keepGameSetting(QStringLiteral("play/clickToCarry"), true);
        w.childForThisRun = carry == Carry::ChildMode;
        QVERIFY(w.openAgain());
        w->sounds()->setOutput([this](Sound sound) { played.append(sound); });
        if (carry == Carry::ChildMode)
            QTRY_VERIFY(w->isFullScreen() && w->stage().factor >= 1 && w->size() == w->screen()->size());
    }
    QPoint at(QPoint scene) const { return w->stage().toWindow(scene); }
    QPoint fishCentre() const { return w.image(QStringLiteral("imgFish"))->geometry().center(); }
    void click(QPoint where)
    {
        w.mouse.press(Qt::LeftButton, where);
        w.mouse.release(Qt::LeftButton, where);
    }
    QString face() const { return storedPictureOf(w.get(), w.image(QStringLiteral("imgGulpo"))); }

    testing::GameWindow w;
    QList<Sound> played;
    std::optional<testing::QuietMessages> quiet;
};

void tst_CarryMode::initTestCase()
{
    quiet.emplace({testing::PlatformCannot, testing::NotAccepted});
}

void tst_CarryMode::init()
{
    QFile::remove(testing::GameWindow::settingsFile());
    played.clear();
}

void tst_CarryMode::cleanup()
{
    w.close();
    QFile::remove(testing::GameWindow::settingsFile());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_CarryMode::clickCarriesTheFishToGulpo_data()
{
    QTest::addColumn<Carry>("carry");
    QTest::newRow("child mode") << Carry::ChildMode;
    QTest::newRow("chosen in the settings") << Carry::Chosen;
}

void tst_CarryMode::clickCarriesTheFishToGulpo()
{
    QFETCH(Carry, carry);
    open(carry);
    const QPoint fishAt = w.image("imgFish")->pos();
    click(fishCentre());
    // Picked up: no button is held, yet the drag goes on and the fish stays.
    QVERIFY(Drag::current());
    QVERIFY(Drag::current()->isCarried());
    QVERIFY(!w.timer("timFish")->isActive());
    QCOMPARE(w.image("imgFish")->pos(), fishAt);

    // It follows the pointer; over Gulpo he opens his mouth.
    w.mouse.moveTo(at(Background));
    QVERIFY(w.image("imgFish")->pos() != fishAt);
    QCOMPARE(face(), "imgSleep");
    w.mouse.moveTo(at(OverGulpo));
    QCOMPARE(face(), "imgGaoh");

    // The next click feeds him.
    click(at(OverGulpo));
    QVERIFY(!Drag::current());
    QVERIFY(w.image("imgFish")->isHidden());
    QVERIFY(w.timer("timKutta")->isActive());
    QCOMPARE(played, QList<Sound>{Sound::Gulp});
}

void tst_CarryMode::nextClickDropsAsADrag_data()
{
    QTest::addColumn<Carry>("carry");
    QTest::addColumn<QPoint>("dropAt");
    QTest::addColumn<bool>("eaten");
    QTest::newRow("Gulpo, child mode") << Carry::ChildMode << OverGulpo << true;
    QTest::newRow("Gulpo, chosen") << Carry::Chosen << OverGulpo << true;
    QTest::newRow("background, child mode") << Carry::ChildMode << Background << false;
    QTest::newRow("background, chosen") << Carry::Chosen << Background << false;
    QTest::newRow("終了, child mode") << Carry::ChildMode << OverBtnEnd << false;
}

// A tap elsewhere drops there, though no move led the fish there first (a
// finger has none), and the fish ends where a drag let go there leaves it.
void tst_CarryMode::nextClickDropsAsADrag()
{
    QFETCH(Carry, carry);
    QFETCH(QPoint, dropAt);
    QFETCH(bool, eaten);
    open(carry);
    const QPoint fishAt = w.image("imgFish")->pos();
    click(fishCentre());
    QVERIFY(Drag::current() && Drag::current()->isCarried());
    click(at(dropAt));
    QVERIFY(!Drag::current());
    QCOMPARE(w.image("imgFish")->isHidden(), eaten);
    if (eaten)
        return;
    QVERIFY(w.timer("timFish")->isActive());
    if (dropAt == OverBtnEnd) {
        // Child mode: back where it was picked up, with a chirp, and no box.
        QCOMPARE(w.image("imgFish")->pos(), fishAt);
        QCOMPARE(played, QList<Sound>{Sound::Chirp});
        QCOMPARE(w.boxes.texts(), QStringList());
        return;
    }
    const QPoint afterClick = w.image("imgFish")->pos();
    QVERIFY(afterClick != fishAt);
    // The same drop by a drag leaves the fish at the same place.
    open(carry);
    w.mouse.press(Qt::LeftButton, fishCentre());
    w.mouse.moveTo(at(dropAt));
    w.mouse.release(Qt::LeftButton, at(dropAt));
    QCOMPARE(w.image("imgFish")->pos(), afterClick);
}

void tst_CarryMode::escapeOrRightClickEndsTheCarry()
{
    open(Carry::ChildMode);
    const QPoint fishAt = w.image("imgFish")->pos();
    click(fishCentre());
    w.mouse.moveTo(at(Background));
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QVERIFY(!Drag::current());
    QVERIFY(w.image("imgFish")->isVisible());
    QVERIFY(w.timer("timFish")->isActive());

    // A right click on the carried fish drops it as a right release does in a drag.
    w.image("imgFish")->move(fishAt);
    click(fishCentre());
    QVERIFY(Drag::current());
    w.mouse.moveTo(at(OverGulpo));
    w.mouse.press(Qt::RightButton, at(OverGulpo));
    w.mouse.release(Qt::RightButton, at(OverGulpo));
    QVERIFY(!Drag::current());
    QVERIFY(w.image("imgFish")->isHidden());
}

void tst_CarryMode::offOutsideChildModeUntilChosen()
{
    QVERIFY(w.open());
    QVERIFY(!w->carryMode()->isOn());
    // A plain click on the fish ends at once, and it swims on, as ever.
    const QPoint fishAt = w.image("imgFish")->pos();
    click(fishCentre());
    QVERIFY(!Drag::current());
    QCOMPARE(w.image("imgFish")->pos(), fishAt);
    QVERIFY(w.timer("timFish")->isActive());

    // Chosen, it is kept for the next game.
    w->carryMode()->setChosen(true);
    QVERIFY(w.openAgain());
    QVERIFY(w->carryMode()->isOn());
    click(fishCentre());
    QVERIFY(Drag::current() && Drag::current()->isCarried());
}

APPLICATION_TEST_MAIN(tst_CarryMode)
#include "tst_carrymode.moc"
