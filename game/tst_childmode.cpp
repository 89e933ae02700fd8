// Gulpo for a small child: child mode (full screen that stays, nothing a child
// can press ends the game, the parent's hold on 終了, no box on a button), the
// fish fed with the keyboard, what a screen reader hears, and the volume.
#include "Application.h"
#include "ChildMode.h"
#include "GulpoMain.h"
#include "ParentChoice.h"
#include "SoundPlayer.h"

#include "Announce.h"
#include "Accessibility.h"
#include "ApplicationTestMain.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QFile>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <optional>

using platform::Drag;
using Sound = Sounds::Sound;

namespace {

// Taps, drops and menus that must hit neither Gulpo nor a button go here. The tests pass it
// unscaled, as a window point, in full screen too.
const QPoint Background(300, 220);
// The fish swims from FishStart, its centre 16 pixels right of and below it.
const QPoint OverBtnEnd(450, 330); // btnEnd: 400,312 105x33

// Escape is a key and not a place: its row carries the fish to the same spot as Background and
// expects the same end.
enum class Drop { Gulpo, Background, Button, Escape };

// What the screen reader heard: the words of each event on imgGulpo.
QStringList heard;
// A plain function, handed over in initTestCase(), so it has no test object to write to and
// collects in the list above. Event types other than the two below pass unheard.
void listen(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 on an announcement is an event type of its own and carries its words with it.
    if (event->type() == QAccessible::Announcement) {
        heard.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
        return;
    }
#endif
    // An alert carries no words, so they are read from the sender's description at the moment of
    // the event. With a Qt older than 6.8 this is the one branch compiled in.
    if (event->type() == QAccessible::Alert)
        heard.append(event->accessibleInterface()->text(QAccessible::Description));
}

} // namespace

// QFETCH and addColumn need the enum as a metatype, and the macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Drop)

class tst_ChildMode : public QObject
{
    Q_OBJECT
public:
    // The game's settings go to a folder of this run's own, never the user's.
    static void initMain() { testing::GameWindow::useOwnSettingsFolder(); }

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once before the tests, init() and
    // cleanup() around each test and, where a test has a table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data is not a test itself: it fills the table for the slot of the same
    // name, which then runs once per row.
    void nothingAChildPressesEndsTheGame_data();
    void nothingAChildPressesEndsTheGame();
    void parentHoldsEndToLeave();
    void fishDroppedOnButtonGoesBack();
    void childModeKeptOrForOneRun();
    void noMenuInChildMode_data();
    void noMenuInChildMode();
    void holdEndedByAnythingElse_data();
    void holdEndedByAnythingElse();
    void broughtBackWhenMinimisedOrHidden_data();
    void broughtBackWhenMinimisedOrHidden();

    void arrowLiftsAndMovesTheFish();
    void keyDropsAsAMouseReleaseThere_data();
    void keyDropsAsAMouseReleaseThere();

    void screenReaderHearsGulpoAndTheMeal();
    void volumeKeptAndApplied();
    void silentWhileMinimised();

private:
    // The game's sounds go to played.
    void hearSounds() { w->sounds()->setOutput([this](Sound sound) { played.append(sound); }); }
    // The program started anew.
    void startGame()
    {
        // The old window is destroyed here, so pointers to its controls, menus or actions must not
        // be used afterwards. The settings file, the boxes noted and played are left as they were.
        QVERIFY(w.openAgain());
        hearSounds();
    }
    // Sent to the window handle and not to a widget, so the key takes the usual way through focus
    // and shortcuts. Each of the times is a full press and release; a held key needs events of its
    // own, as in arrowLiftsAndMovesTheFish().
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(w->windowHandle(), key, modifiers);
    }
    // In window pixels. In full screen the scene is scaled, so there a position goes through the
    // stage before it is compared with a designed one.
    QPoint fishAt() const { return w.image("imgFish")->pos(); }
    // Read from the button as it lies now. Ask again after a change to full screen, as the button
    // moves with the scene.
    QPoint endButton() const { return w.button("btnEnd")->geometry().center(); }
    // The parent's hold on 終了 to its end, without the wait: pressed, the
    // hold's time up, let go; the parent's choice is then open.
    void holdEndThrough()
    {
        w.mouse.press(Qt::LeftButton, endButton());
        QVERIFY(w->childMode()->holdTimer()->isActive());
        // Emits the timer's signal by hand, so what hangs on it runs at once instead of after
        // HoldMs.
        tick(w->childMode()->holdTimer());
        // The release comes after the choice has opened, as a real hand would let go late; the
        // check below shows that it does not close the choice again.
        w.mouse.release(Qt::LeftButton, endButton());
        QVERIFY(w->childMode()->parentChoice());
    }
    // The settings file as it stands, or empty.
    static QByteArray settingsBytes()
    {
        // A missing file and an empty one read alike, which is enough to tell whether a test step
        // wrote anything.
        QFile file(testing::GameWindow::settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing::GameWindow w;
    // Filled by the output set in hearSounds(). init() empties it but startGame() does not, so a
    // test with several games gets all their sounds in one list.
    QList<Sound> played;
    std::optional<testing::QuietMessages> quiet;
};

void tst_ChildMode::initTestCase()
{
    quiet.emplace({testing::PlatformCannot, testing::NotAccepted});
    // init() and cleanup() delete this file, so make sure first that it lies in the run's own
    // folder.
    QVERIFY(testing::GameWindow::settingsFile().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    platform::installAccessibility();
    platform::setAnnouncementListener(listen);
}

void tst_ChildMode::init()
{
    // Before the game opens, as a new game takes child mode and volume from the settings: what one
    // test kept would otherwise start the next one differently.
    QFile::remove(testing::GameWindow::settingsFile());
    played.clear();
    heard.clear();
    QVERIFY(w.open());
    // The output belongs to the window just made, so it is set after each opening.
    hearSounds();
}

void tst_ChildMode::cleanup()
{
    // The window goes before the file, so that anything written while it closes is removed as
    // well.
    w.close();
    QFile::remove(testing::GameWindow::settingsFile());
}

void tst_ChildMode::nothingAChildPressesEndsTheGame_data()
{
    // Passed as int and cast back to Qt::Key in the test, which spares a metatype for the key.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("F11") << int(Qt::Key_F11) << Qt::KeyboardModifiers();
    // The simulated keys go straight to the window, with no window manager to turn them into a
    // close request; the test makes that request itself with close().
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void tst_ChildMode::nothingAChildPressesEndsTheGame()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // Off, Space clicks the focused 終了, as designed.
    if (key == Qt::Key_Space) {
        // Shows that the Space below really lands on 終了; without the focus there, this part would
        // prove nothing about child mode.
        QCOMPARE(QApplication::focusWidget(), w.button("btnEnd"));
        QTest::keyClick(w->windowHandle(), Qt::Key_Space);
        QTRY_VERIFY(!w->isVisible());
        // The Space has ended the first game, so the child-mode part needs a new one.
        startGame();
    }

    QVERIFY(w.enterChildMode());
    QVERIFY(!w.button("btnDisplay")->isVisible());
    // A focused push button is clicked by Space, so in child mode the focus must have left both
    // buttons.
    QVERIFY(QApplication::focusWidget() != w.button("btnEnd") && QApplication::focusWidget() != w.button("btnDisplay"));

    QTest::keyClick(w->windowHandle(), Qt::Key(key), modifiers);
    // Lets the event loop run, so that a close put off until later would show before the checks.
    QTest::qWait(20);
    QVERIFY(w->isVisible());
    QVERIFY(w->isFullScreen());
    // Nor does a close request of the window system, or a click on 終了.
    QVERIFY(!w->close());
    // Both points are read from the button now, after the change to full screen has moved it.
    w.mouse.press(Qt::LeftButton, w.button("btnEnd")->geometry().center());
    w.mouse.release(Qt::LeftButton, w.button("btnEnd")->geometry().center());
    QVERIFY(w->isVisible());
    // The press may start the hold, but the release at once must stop it again.
    QVERIFY(!w->childMode()->holdTimer()->isActive());
    QCOMPARE(w.boxes.texts(), QStringList());
}

void tst_ChildMode::parentHoldsEndToLeave()
{
    w->childMode()->setOn(true);
    // Waits for the final size and not just for the full-screen state, because the button's place
    // is read next and must not change afterwards.
    QTRY_COMPARE(w->size(), w->screen()->size());
    const QPoint end = w.button("btnEnd")->geometry().center();

    // Let go early: the ring empties and the game goes on.
    w.mouse.press(Qt::LeftButton, end);
    QVERIFY(w->childMode()->holdTimer()->isActive());
    // Waits until the ring has visibly begun to fill, so that the early release interrupts a hold
    // really under way.
    QTRY_VERIFY(w->childMode()->ring()->progress() > 0.05);
    QVERIFY(w->childMode()->ring()->isVisible());
    w.mouse.release(Qt::LeftButton, end);
    QVERIFY(!w->childMode()->holdTimer()->isActive());
    QVERIFY(!w->childMode()->ring()->isVisible());
    QTest::qWait(ChildMode::HoldMs - 1000);
    QVERIFY(w->isVisible());

    // Held for the whole time: the parent's choice opens, and the game ends
    // only when the parent chooses so.
    QSignalSpy held(w->childMode()->holdTimer(), &QTimer::timeout);
    w.mouse.press(Qt::LeftButton, end);
    // The real time is waited for here, with two seconds to spare for a slow machine. The button
    // is still down when the choice opens: the timer opens it, not the release.
    QTRY_VERIFY_WITH_TIMEOUT(w->childMode()->parentChoice(), ChildMode::HoldMs + 2000);
    QCOMPARE(held.size(), 1);
    w.mouse.release(Qt::LeftButton, end);
    QVERIFY(w->isVisible());
    QVERIFY(w->childMode()->parentChoice()->isVisible());
    // Found by name from the window, so the choice has to be among the window's descendants.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnEndGame")), Qt::LeftButton);
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(w.boxes.texts(), QStringList());
}

void tst_ChildMode::fishDroppedOnButtonGoesBack()
{
    w->childMode()->setOn(true, false);
    QTRY_COMPARE(w->size(), w->screen()->size());
    // Full screen, the scene is shown larger: every point through the stage.
    const Stage stage = w->stage();
    const QPoint from = w.image("imgFish")->geometry().center();
    // Kept in scene points, the terms in which the drop is compared below.
    const QPoint atPress = stage.toDesigned(w.image("imgFish")->pos());
    w.mouse.press(Qt::LeftButton, from);
    w.mouse.moveTo(from + QPoint(20, 20));
    const QPoint button = stage.toWindow(OverBtnEnd);
    w.mouse.moveTo(button);
    w.mouse.release(Qt::LeftButton, button);

    // Outside child mode the same drop brings up the box that keyDropsAsAMouseReleaseThere()
    // expects; here the chirp takes its place.
    QCOMPARE(w.boxes.texts(), QStringList());
    QCOMPARE(stage.toDesigned(w.image("imgFish")->pos()), atPress);
    QCOMPARE(played, QList<Sound>{Sound::Chirp});
    QVERIFY(w.timer("timFish")->isActive());
    QVERIFY(!Game.PassedOver);
    QVERIFY(w->isVisible());
}

void tst_ChildMode::childModeKeptOrForOneRun()
{
    // From the menu: kept, and the next game starts in it.
    QMenu *menu = w.rightClick(Background);
    QVERIFY(menu);
    QAction *child = menu->findChild<QAction *>(QStringLiteral("actChild"));
    QVERIFY(child);
    QCOMPARE(child->text(), "こどもモード");
    QVERIFY(!child->isChecked());
    // Triggering an action from code does not close its menu as a click would, so the next line
    // does it.
    child->trigger();
    menu->close();
    QVERIFY(w->childMode()->isOn());
    QTRY_VERIFY(w->isFullScreen());

    // childForThisRun is false here, so child mode in the new game can come from the settings
    // alone.
    startGame();
    QVERIFY(w->childMode()->isOn());
    QVERIFY(!w.button("btnDisplay")->isVisible());
    // No menu in child mode; the parent's choice turns it off, and that is kept.
    QVERIFY(!w.rightClick(Background));
    // rightClick() lets the button go only where a menu has opened. None did, so the release is
    // made here, or the right button would stay down for the steps that follow.
    w.mouse.release(Qt::RightButton, Background);
    holdEndThrough();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnLeaveChildMode")), Qt::LeftButton);
    QVERIFY(!w->childMode()->isOn());
    QVERIFY(!w->childMode()->parentChoice());
    // Read from the settings and not from the open game: leaving through the parent's choice must
    // also undo what the menu entry kept.
    QVERIFY(!ChildMode::kept());
    QVERIFY(w.button("btnDisplay")->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.button("btnEnd"));

    // gulpo --child: this run only, the settings untouched.
    w.childForThisRun = true;
    startGame();
    QVERIFY(w->childMode()->isOn());
    // A second start without the flag shows that the run before it left nothing in the settings.
    w.childForThisRun = false;
    startGame();
    QVERIFY(!w->childMode()->isOn());
}

void tst_ChildMode::noMenuInChildMode_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("right click") << "right click";
    // The window system makes a context-menu event of the Menu key (and of
    // Shift+F10); the offscreen platform does not, so the test sends it.
    QTest::newRow("Menu key") << "Menu";
}

void tst_ChildMode::noMenuInChildMode()
{
    QFETCH(QString, way);
    // Tries to open the menu in the way of this row and returns the open menu or nullptr. It
    // serves both halves of the test, so the refusal in child mode is set against the very steps
    // that work outside it.
    const auto open = [&] {
        if (way == "right click") {
            QMenu *menu = w.rightClick(Background);
            if (!menu)
                w.mouse.release(Qt::RightButton, Background);
            return menu;
        }
        key(Qt::Key_Menu);
        // A keyboard event names no mouse button; it carries the point both in the window and on
        // the screen, and goes to the window itself.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, Background, w->mapToGlobal(Background));
        QCoreApplication::sendEvent(w.get(), &menu);
        return w.openMenu();
    };
    // Outside child mode each of them opens the menu.
    QVERIFY(open());
    // Closes the popup but keeps the menu object. Left open, it would still be the active popup in
    // child mode and take the keys.
    w.menu()->close();

    QVERIFY(w.enterChildMode());
    // Taken after child mode has been turned on and kept, so a difference later can only come from
    // the attempts below.
    const QByteArray kept = settingsBytes();
    // Twice, then what would pick the child-mode entry of an open menu.
    QVERIFY(!open());
    QVERIFY(!open());
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(w->childMode()->isOn());
    QCOMPARE(settingsBytes(), kept);
    QVERIFY(w->isVisible());
}

void tst_ChildMode::holdEndedByAnythingElse_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("right press on 終了") << "right on end";
    QTest::newRow("right press on the background") << "right";
    QTest::newRow("middle press") << "middle";
    QTest::newRow("a key") << "key";
    QTest::newRow("Menu key") << "Menu";
    QTest::newRow("leaving 終了") << "leave";
    QTest::newRow("the window losing the focus") << "deactivate";
    QTest::newRow("a popup") << "popup";
}

void tst_ChildMode::holdEndedByAnythingElse()
{
    QFETCH(QString, other);
    QVERIFY(w.enterChildMode(false));
    const QPoint end = endButton();
    // The left button stays down through all the branches below and is let go only at the end of
    // the test.
    w.mouse.press(Qt::LeftButton, end);
    QVERIFY(w->childMode()->holdTimer()->isActive());
    // Declared outside the branches so that it lives until it is closed below; in the other rows
    // it is never shown and closing it does nothing.
    QMenu popup;
    if (other == "right on end" || other == "right") {
        const QPoint at = other == "right" ? Background : end;
        w.mouse.press(Qt::RightButton, at);
        w.mouse.release(Qt::RightButton, at);
    } else if (other == "middle") {
        w.mouse.press(Qt::MiddleButton, Background);
        w.mouse.release(Qt::MiddleButton, Background);
    } else if (other == "key") {
        key(Qt::Key_A);
    } else if (other == "Menu") {
        key(Qt::Key_Menu);
    } else if (other == "leave") {
        // From the centre down by a whole button height, which ends half a height below the lower
        // edge. For the designed 33 pixels that is about 16 past it.
        w.mouse.moveTo(end + QPoint(0, w.button("btnEnd")->height()));
    } else if (other == "deactivate") {
        // Sent by hand, so the window is told of the loss without another window having to take
        // the focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(w.get(), &deactivate);
    } else if (other == "popup") {
        popup.addAction(QStringLiteral("x"));
        // popup() returns at once, where exec() would hold the test until the menu closed.
        popup.popup(w->mapToGlobal(Background));
    }
    QVERIFY(!w->childMode()->holdTimer()->isActive());
    QVERIFY(!w->childMode()->ring()->isVisible());
    popup.close();
    // Let go on 終了 later: nothing opens, nothing ends.
    w.mouse.moveTo(end);
    w.mouse.release(Qt::LeftButton, end);
    // Gives anything queued by the late release time to happen before the checks that nothing did.
    QTest::qWait(50);
    QVERIFY(!w->childMode()->parentChoice());
    QVERIFY(w->isVisible());
    QVERIFY(w->childMode()->isOn());
}

void tst_ChildMode::broughtBackWhenMinimisedOrHidden_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("minimised") << "minimised";
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("out of full screen") << "normal";
}

void tst_ChildMode::broughtBackWhenMinimisedOrHidden()
{
    QFETCH(QString, how);
    QVERIFY(w.enterChildMode(false));
    if (how == "minimised")
        w->showMinimized();
    else if (how == "hidden")
        w->hide();
    else
        w->showNormal();
    // All three are asked at the same moment because Qt still calls a minimised window visible, so
    // visibility alone would pass before the window is back.
    QTRY_VERIFY(w->isVisible() && w->isFullScreen() && !w->isMinimized());
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Outside child mode a minimised window stays so.
    w->childMode()->setOn(false, false);
    w->showMinimized();
    // Three periods of the watch, so that one still running after child mode was turned off would
    // have had its chance to bring the window back.
    QTest::qWait(3 * ChildMode::WatchMs);
    QVERIFY(w->isMinimized());
}

void tst_ChildMode::arrowLiftsAndMovesTheFish()
{
    QCOMPARE(fishAt(), FishStart);
    // 終了 has the focus; the arrow lifts the fish rather than move the focus.
    key(Qt::Key_Right);
    QVERIFY(Drag::current());
    QVERIFY(Drag::current()->isByKeyboard());
    QVERIFY(!w.timer("timFish")->isActive());
    // The press that lifts the fish also moves it by a full step of 8 pixels.
    QCOMPARE(fishAt(), FishStart + QPoint(8, 0));
    QCOMPARE(QApplication::focusWidget(), w.button("btnEnd"));
    key(Qt::Key_Down, {}, 2);
    key(Qt::Key_Left, Qt::ShiftModifier, 3);
    key(Qt::Key_Up, Qt::ShiftModifier);
    // From the lift at 8,0: two steps down add 16, three with Shift take 3 from x, one with Shift
    // takes 1 from y. That makes 5,15, as Shift cuts the step to 1 pixel.
    QCOMPARE(fishAt(), FishStart + QPoint(8 - 3, 16 - 1));
    // Held, the key repeats.
    for (bool repeated : {false, true, true}) {
        // Built by hand because keyClick() cannot mark a press as a repeat. The first is a plain
        // press, the other two are repeats, and one release follows them all.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeated);
        QCoreApplication::sendEvent(w->windowHandle(), &press);
    }
    QTest::keyRelease(w->windowHandle(), Qt::Key_Right);
    // The 5 from before, and three presses of 8: a repeat moves the fish as far as a first press.
    QCOMPARE(fishAt().x(), FishStart.x() + 5 + 24);

    // The whole fish stays in the window, whatever the keys say.
    key(Qt::Key_Left, {}, 50);
    key(Qt::Key_Up, {}, 50);
    // Fifty steps are 400 pixels, more than the way to either edge, so the position must stop at 0
    // and not go below it.
    QCOMPARE(fishAt(), QPoint(0, 0));
    key(Qt::Key_Right, {}, 100);
    key(Qt::Key_Down, {}, 100);
    // The limit is for the top left corner of the fish, which is 32 pixels wide and high, so it
    // stops that much short of the right and lower edges.
    QCOMPARE(fishAt(), QPoint(w->width() - 32, w->height() - 32));
    QVERIFY(Drag::current());
}

void tst_ChildMode::keyDropsAsAMouseReleaseThere_data()
{
    QTest::addColumn<Drop>("drop");
    QTest::addColumn<int>("dropKey");
    // Two keys with three places each, and Escape once below, give seven rows. addRow() is used
    // here because it puts the key's name into the row's name.
    for (const auto &[name, dropKey] : {std::pair{"Enter", int(Qt::Key_Return)}, std::pair{"Space", int(Qt::Key_Space)}}) {
        QTest::addRow("on Gulpo, %s", name) << Drop::Gulpo << dropKey;
        QTest::addRow("on the background, %s", name) << Drop::Background << dropKey;
        QTest::addRow("on 終了, %s", name) << Drop::Button << dropKey;
    }
    QTest::newRow("Escape") << Drop::Escape << int(Qt::Key_Escape);
}

void tst_ChildMode::keyDropsAsAMouseReleaseThere()
{
    QFETCH(Drop, drop);
    QFETCH(int, dropKey);
    switch (drop) {
    case Drop::Gulpo: // centre 256,136 to 416,160, over imgGulpo at 399,148
        // Twenty steps of 8 are 160 to the right, three are 24 down. That puts the centre 17
        // pixels inside Gulpo's left edge and 12 below his top.
        key(Qt::Key_Right, {}, 20);
        key(Qt::Key_Down, {}, 3);
        QCOMPARE(w.image("imgGulpo")->accessibleDescription(), "口を開けている");
        break;
    case Drop::Background:
        // Four steps take the centre from 256 to 224, well left of Gulpo and the buttons.
        key(Qt::Key_Left, {}, 4);
        break;
    case Drop::Button: // down first, clear of Gulpo, to 416,320 on btnEnd at 400,312
        // Twenty-three steps are 184 down, from 136 to 320, and then 160 to the right. The other
        // way round, the fish would reach x 416 first and go down across Gulpo, who spans y 148 to
        // 265.
        key(Qt::Key_Down, {}, 23);
        key(Qt::Key_Right, {}, 20);
        break;
    case Drop::Escape:
        key(Qt::Key_Left, {}, 4);
        break;
    }
    // Taken while the fish is still held, to compare with where it lies after the key.
    const QPoint before = fishAt();
    key(Qt::Key(dropKey));
    QVERIFY(!Drag::current());
    QVERIFY(w->isVisible()); // never a click on the focused 終了
    switch (drop) {
    case Drop::Gulpo:
        QVERIFY(w.image("imgFish")->isHidden());
        QVERIFY(w.timer("timKutta")->isActive());
        QVERIFY(!w.timer("timGulpo")->isActive());
        QCOMPARE(played, QList<Sound>{Sound::Gulp});
        break;
    case Drop::Background:
    case Drop::Escape:
        // Escape lets the fish go where it is; it does not carry it back to where it was lifted.
        QCOMPARE(fishAt(), before);
        QCOMPARE(w.image("imgGulpo")->accessibleDescription(), "うれしい");
        QCOMPARE(played, QList<Sound>{Sound::Chirp});
        QVERIFY(w.timer("timFish")->isActive());
        break;
    case Drop::Button:
        // This game is not in child mode, so the button answers with its box, which the watcher
        // notes and closes.
        QCOMPARE(w.boxes.texts(), QStringList{QStringLiteral("ここは駐魚禁止です")});
        QVERIFY(w.timer("timFish")->isActive());
        break;
    }
    if (drop != Drop::Button)
        QCOMPARE(w.boxes.texts(), QStringList());
}

void tst_ChildMode::screenReaderHearsGulpoAndTheMeal()
{
    // The interface is asked for once and its text read anew each time, so it must follow what
    // Gulpo is doing.
    QAccessibleInterface *gulpo = QAccessible::queryAccessibleInterface(w.image("imgGulpo"));
    QVERIFY(gulpo);
    QCOMPARE(gulpo->text(QAccessible::Description), "眠っている");
    QAccessibleInterface *fish = QAccessible::queryAccessibleInterface(w.image("imgFish"));
    QCOMPARE(fish->text(QAccessible::Description), "矢印キーで持ち上げて動かし、EnterかSpaceで放します");

    key(Qt::Key_Right, {}, 20);
    key(Qt::Key_Down, {}, 3);
    QCOMPARE(gulpo->text(QAccessible::Description), "口を開けている");
    // A changed description alone is not announced: the open mouth can be read on demand, but
    // nothing is spoken before the meal.
    QCOMPARE(heard, QStringList());
    key(Qt::Key_Return);
    QCOMPARE(heard, QStringList{QStringLiteral("Gulpoが魚を食べました")});
}

void tst_ChildMode::volumeKeptAndApplied()
{
    // 「音の大きさ」 in the menu, beside 「音を鳴らす」: 大 until chosen otherwise.
    const auto openVolumes = [this] {
        // Right-clicks, takes the submenu and closes the menu again. The submenu lives on with its
        // menu, so its actions can be read and triggered while nothing is shown.
        QMenu *menu = w.rightClick(Background);
        auto *volumes = menu ? menu->findChild<QMenu *>(QStringLiteral("mnuVolume")) : nullptr;
        if (menu)
            menu->close();
        return volumes;
    };
    QMenu *volumes = openVolumes();
    QVERIFY(volumes);
    QCOMPARE(volumes->title(), "音の大きさ");
    QStringList captions, checked;
    for (QAction *level : volumes->actions()) {
        captions << level->text();
        if (level->isChecked())
            checked << level->text();
    }
    QCOMPARE(captions, QStringList({"大", "中", "小"}));
    QCOMPARE(checked, QStringList{"大"});
    // The third entry, 小, by the order checked above.
    volumes->actions().at(2)->trigger();
    QCOMPARE(w->sounds()->volume(), Sounds::Volume::Soft);
    startGame();
    QCOMPARE(w->sounds()->volume(), Sounds::Volume::Soft);
    // Asked for again, as the submenu from before went with the first game's window.
    QVERIFY(openVolumes()->actions().at(2)->isChecked());

    platform::Clip clip;
    clip.rate = 22050;
    // Two samples of 16 bits, written as little-endian bytes: the lowest value there is, to catch
    // an overflow or a lost sign, and a small positive one.
    clip.samples.resize(4);
    qToLittleEndian<qint16>(-32768, clip.samples.data());
    qToLittleEndian<qint16>(1000, clip.samples.data() + 2);
    const auto sample = [](const platform::Clip &c, int i) { return qFromLittleEndian<qint16>(c.samples.constData() + 2 * i); };
    const platform::Clip loud = Sounds::atVolume(clip, Sounds::Volume::Loud);
    const platform::Clip medium = Sounds::atVolume(clip, Sounds::Volume::Medium);
    const platform::Clip soft = Sounds::atVolume(clip, Sounds::Volume::Soft);
    QCOMPARE(loud.samples, clip.samples);
    // Medium halves each sample and soft quarters it: -32768 becomes -16384 and -8192, 1000
    // becomes 500 and 250. The rate stays, so the pitch does too.
    QCOMPARE(sample(medium, 0), -16384);
    QCOMPARE(sample(medium, 1), 500);
    QCOMPARE(sample(soft, 0), -8192);
    QCOMPARE(sample(soft, 1), 250);
    QCOMPARE(soft.rate, clip.rate);
}

void tst_ChildMode::silentWhileMinimised()
{
    w->sounds()->play(Sound::Chirp);
    QCOMPARE(played, QList<Sound>{Sound::Chirp});
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    // Must add nothing to played, which keeps the one chirp from before the window was minimised.
    w->sounds()->play(Sound::Chirp);
    // The idle cycle goes on, silently.
    for (int i = 0; i < 11; ++i)
        tick(w.timer("timGulpo"));
    QCOMPARE(Game.IdleCount, 0);
    QCOMPARE(played, QList<Sound>{Sound::Chirp});
    // Hidden is the other way of being out of sight, and must silence the game just as well.
    w->hide();
    w->sounds()->play(Sound::Chirp);
    QCOMPARE(played, QList<Sound>{Sound::Chirp});
}

// The include after this is needed because the Q_OBJECT class is defined in a .cpp file, so its
// moc output has to be compiled in here.
APPLICATION_TEST_MAIN(tst_ChildMode)

#include "tst_childmode.moc"
