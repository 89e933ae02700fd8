// The game window's context menu: where a right click opens it and where it
// does not, its 「音を鳴らす」 entry, and that the choice outlives the window,
// even over a damaged settings file.
#include "Application.h"
#include "GulpoMain.h"

#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"
#include "ApplicationTestMain.h"

#include "FileBytes.h"

#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using platform::Drag;
using Sound = Sounds::Sound;

using testing::readAll;

namespace {

// Points in the window's client coordinates, as the mouse helper and mapToGlobal() take them. The
// window is never full screen in this suite, so no scaling comes between these and the scene.
const QPoint Background(300, 220);
const QPoint OverGulpo(450, 200);
const QPoint OverLabel(200, 8);

// Situations rather than mere places: WhileEating and DuringDrag need a drag played out before the
// right press, the others only a point.
enum class Where { Background, Gulpo, Label, Fish, DuringDrag, WhileEating };

QString settingsPath()
{
    // Worked out anew on each call, so that it follows the test mode set in initTestCase(). Before
    // that it would name the user's own settings.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tenro-gulpo/gulpo.ini");
}

} // namespace

Q_DECLARE_METATYPE(Where)

class tst_GameMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rightClick_data();
    void rightClick();
    void soundEntryTurnsSoundsOffAndOn();
    void choiceOutlivesTheWindow_data();
    void choiceOutlivesTheWindow();

private:
    // The game's sounds go to played.
    void hearSounds() { w->sounds()->setOutput([this](Sound sound) { played.append(sound); }); }
    // The program started anew.
    void startGame()
    {
        // A failed QVERIFY returns from here, so hearSounds() does not run on a window that did
        // not open.
        QVERIFY(w.openAgain());
        hearSounds();
    }
    // By position, not by name; rightClick() checks that the first entry really is actSound.
    // value(0) gives null for an empty menu, where at(0) would assert.
    static QAction *soundEntry(QMenu *menu) { return menu->actions().value(0); }

    // One object for the whole suite: init() opens its window for each test and cleanup() closes
    // it.
    testing::GameWindow w;
    QList<Sound> played;
    std::optional<testing::QuietMessages> quiet;
};

void tst_GameMenu::initTestCase()
{
    quiet.emplace({testing::PlatformCannot});
    // Must come before the first settingsPath() and the first window: from here the settings lie
    // in a test directory, and the removals in init() and cleanup() spare the player's own file.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_GameMenu::init()
{
    // Removed before the window opens, so that each test starts from the defaults whatever an
    // earlier one saved.
    QFile::remove(settingsPath());
    played.clear();
    QVERIFY(w.open());
    hearSounds();
}

void tst_GameMenu::cleanup()
{
    w.close();
    // No test here expects a message box, so one that appears fails the test, also when the
    // settings file is damaged.
    QCOMPARE(w.boxes.texts(), QStringList());
    QFile::remove(settingsPath());
}

void tst_GameMenu::rightClick_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<bool>("opens");

    QTest::newRow("background") << Where::Background << true;
    QTest::newRow("Gulpo") << Where::Gulpo << true;
    QTest::newRow("label") << Where::Label << true;
    QTest::newRow("while Gulpo eats") << Where::WhileEating << true;
    // A right press on the fish starts a drag, as the left one does.
    QTest::newRow("fish") << Where::Fish << false;
    QTest::newRow("during a drag") << Where::DuringDrag << false;
}

void tst_GameMenu::rightClick()
{
    QFETCH(Where, where);
    QFETCH(bool, opens);

    QPoint at = Background;
    switch (where) {
    case Where::Background:
        break;
    case Where::Gulpo:
        at = OverGulpo;
        break;
    case Where::Label:
        at = OverLabel;
        break;
    case Where::WhileEating:
        w.mouse.press(Qt::LeftButton, w.fishCentre());
        w.mouse.moveTo(Background);
        w.mouse.moveTo(OverGulpo);
        w.mouse.release(Qt::LeftButton, OverGulpo);
        // A hidden fish proves that the meal began; otherwise the row would only test a click on
        // the background.
        QVERIFY(w.image("imgFish")->isHidden());
        at = w.image("imgFish")->geometry().center(); // where the fish was
        break;
    case Where::Fish:
        at = w.fishCentre();
        break;
    case Where::DuringDrag:
        w.mouse.press(Qt::LeftButton, w.fishCentre());
        w.mouse.moveTo(Background);
        // The drag must be past its threshold here, or the row would only test a press. The right
        // press then comes at Background, where the cursor already is.
        QVERIFY(Drag::current() && Drag::current()->isActive());
        break;
    }
    w.mouse.press(Qt::RightButton, at);
    QMenu *menu = w.openMenu();
    QCOMPARE(menu != nullptr, opens);
    // One check for both rows without a menu: on the fish the right press itself has begun a drag,
    // during a drag the left button's one has survived it. Either way the fish is what is dragged.
    if (!opens) {
        QVERIFY(Drag::current());
        QCOMPARE(Drag::current()->control(), w.image("imgFish"));
        return;
    }
    QVERIFY(!Drag::current());
    QCOMPARE(menu->parentWidget(), w.get());
    // A popup that would leave the screen is shifted to fit, so its corner need not be at the
    // click; covering the point is enough.
    QVERIFY(menu->geometry().contains(w->mapToGlobal(at)) || menu->pos() == w->mapToGlobal(at));
    QCOMPARE(menu->actions().size(), 4);
    QAction *sound = soundEntry(menu);
    QCOMPARE(sound->objectName(), "actSound");
    QCOMPARE(sound->text(), "音を鳴らす");
    QVERIFY(sound->isCheckable());
    QVERIFY(sound->isChecked()); // on by default
    QAction *fullScreen = menu->actions().value(1);
    QCOMPARE(fullScreen->objectName(), "actFullScreen");
    QCOMPARE(fullScreen->text(), "全画面表示");
    QCOMPARE(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    QVERIFY(fullScreen->isCheckable());
    QVERIFY(!fullScreen->isChecked());
}

void tst_GameMenu::soundEntryTurnsSoundsOffAndOn()
{
    QMenu *menu = w.rightClick(Background);
    QVERIFY(menu);
    soundEntry(menu)->trigger();
    // trigger() does not close the popup as a click would. Left open, it would take the next right
    // press.
    menu->close();
    QVERIFY(!w->sounds()->isOn());
    // Eleven ticks are one whole idle cycle: the tenth wakes Gulpo, the eleventh puts him to sleep
    // with a snore. The count is then back at 0, so the second run of eleven below brings exactly
    // one snore.
    for (int i = 0; i < 11; ++i)
        tick(w.timer("timGulpo"));
    QCOMPARE(played, QList<Sound>{});

    menu = w.rightClick(Background);
    QVERIFY(menu);
    QVERIFY(!soundEntry(menu)->isChecked());
    soundEntry(menu)->trigger();
    menu->close();
    QVERIFY(w->sounds()->isOn());
    for (int i = 0; i < 11; ++i)
        tick(w.timer("timGulpo"));
    QCOMPARE(played, QList<Sound>{Sound::Snore});
}

void tst_GameMenu::choiceOutlivesTheWindow_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file at start; empty: none

    QTest::newRow("no file") << QByteArray();
    QTest::newRow("damaged file") << QByteArray("[sound\n\xff\xfe=on=\0\x01", 14);
}

void tst_GameMenu::choiceOutlivesTheWindow()
{
    QFETCH(QByteArray, before);

    // init() has already opened a window without a file. It is closed first and the game started
    // again, since the bytes must be on disk before the start that is to read them.
    if (!before.isEmpty()) {
        w.close();
        // QFile creates the file but not its directory, which may not exist yet.
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        startGame();
    }
    QMenu *menu = w.rightClick(Background);
    QVERIFY(menu);
    // Sounds are on with no file and with a damaged one alike: what can't be read counts as the
    // default.
    QVERIFY(soundEntry(menu)->isChecked());
    soundEntry(menu)->trigger();
    menu->close();
    // Read while the window is still open: the choice is saved when the entry is triggered, not
    // when the game closes. In the damaged row this also shows that the file can be written again.
    QVERIFY(readAll(settingsPath()).contains("on=false"));

    startGame();
    menu = w.rightClick(Background);
    QVERIFY(menu);
    QVERIFY(!soundEntry(menu)->isChecked());
    QVERIFY(!w->sounds()->isOn());
}

APPLICATION_TEST_MAIN(tst_GameMenu)

#include "tst_gamemenu.moc"
