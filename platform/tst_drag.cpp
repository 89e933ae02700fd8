/*
 * Drives a drag of a control with synthetic mouse and key input and checks which handlers are
 * called, in what order and what is left behind. Fixture installs one logging lambda as the
 * drag-over handler of the window and two of its controls, and an end handler on the dragged
 * control; both append to one log for the tests to compare. A mouse test presses on Source to
 * begin the drag, moves to feed the log, then ends it by a release, a key or another event. init
 * builds a new window for each data row, and cleanup ends a drag still running before that window
 * goes.
 */
#include "Drag.h"
#include "Error.h"

#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "QuietMessages.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>

using platform::Drag;
using platform::DragState;

namespace {

// A control that asks for a drag of itself at every press, like the game's fish.
class Source : public QWidget
{
public:
    using QWidget::QWidget;
    // Counts the presses that reach this control, so a test can tell whether a press made during a
    // drag was delivered here too.
    int presses = 0;

protected:
    // The button is not looked at, so a middle press begins a drag as well;
    // middleButtonReleaseDoesNothing relies on that. The point handed over is in screen
    // coordinates.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        Drag::begin(this, event->globalPosition().toPoint());
    }
};

// Gives the first word of a log entry. The switch has no default, so a compiler can warn when a
// state is added without a name here.
QString stateName(DragState state)
{
    switch (state) {
    case DragState::Enter: return QStringLiteral("enter");
    case DragState::Leave: return QStringLiteral("leave");
    case DragState::Move: return QStringLiteral("move");
    }
    return {};
}

// Where a control that follows the cursor goes, like the game's fish: just
// left of the cursor, across its height.
QPoint beside(QPoint cursor)
{
    // 32 is the source's width, 4 the gap and 16 half its height. For a cursor at 60,150 the
    // source goes to 24,134 and covers x 24 to 55, so the cursor is just off it.
    return cursor - QPoint(32 + 4, 16);
}

// A window with a dragged control and targets that overlap:
//   source     10,10 32x32        dragged; no drag-over handler
//   accepting  100,50 80x80       accepts
//   refusing   150,100 60x60      above accepting's lower right corner; no handler
//   disabled   100,50 20x20       above accepting's upper left corner, disabled
//   hidden     160,60 20x20       above accepting, hidden
//   grumpy     220,10 40x40       its handler refuses
// The window itself accepts where no control lies. With follow, the window and
// accepting put the source beside the cursor at every call.
class Fixture : public QWidget
{
public:
    // The order of creation is the stacking order: a later sibling lies above an earlier one. The
    // source is therefore lowest, and refusing, disabled and hidden lie above accepting, as the
    // overlap tests need.
    Fixture()
    {
        setObjectName(QStringLiteral("window"));
        setGeometry(100, 100, 300, 200);
        source = new Source(this);
        source->setObjectName(QStringLiteral("source"));
        source->setGeometry(10, 10, 32, 32);
        accepting = control("accepting", {100, 50, 80, 80});
        auto *refusing = control("refusing", {150, 100, 60, 60});
        Q_UNUSED(refusing);
        control("disabled", {100, 50, 20, 20})->setEnabled(false);
        control("hidden", {160, 60, 20, 20})->hide();
        grumpy = control("grumpy", {220, 10, 40, 40});

        // The entry is logged before anything can throw, so a failing call still shows in the log,
        // while incoming, lastSource and lastPos keep what the last successful call left. The
        // parameter source hides the member of that name, hence this->source further down.
        const auto logger = [this](QWidget *sender, QWidget *source, QPoint pos, DragState state,
                                   bool &accept) {
            const QString call = stateName(state) + u' ' + sender->objectName();
            log << call;
            if (call == failAt)
                throw platform::Error(QStringLiteral("broken"));
            // Taken before grumpy changes the flag, so this is the value the drag passed in.
            incoming << accept;
            lastSource = source;
            lastPos = pos;
            // Only grumpy writes to the flag. The window and accepting leave it as it came, so
            // they accept because it comes in true.
            if (sender == grumpy)
                accept = false;
            else if (follow)
                this->source->move(beside(sender->mapTo(this, pos)));
        };
        // The source, refusing, disabled and hidden get no drag-over handler, so no entry for them
        // can appear in the log.
        platform::setDragOverHandler(this, logger);
        platform::setDragOverHandler(accepting, logger);
        platform::setDragOverHandler(grumpy, logger);
        // target is null when nothing takes the drop, which is logged as "end none". The sender
        // and position are stored before the throw, so they are there after a failing call too.
        platform::setEndDragHandler(source, [this](QWidget *sender, QWidget *target, QPoint pos) {
            log << QStringLiteral("end ") + (target ? target->objectName() : QStringLiteral("none"));
            endSender = sender;
            endPos = pos;
            if (failAt == QLatin1String("end"))
                throw platform::Error(QStringLiteral("broken"));
        });
    }

    // The fixture is the parent and so deletes the control. Names must be unique within the
    // window, since the log and dropsAt identify controls by them.
    QWidget *control(const char *name, QRect rect)
    {
        auto *w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(rect);
        return w;
    }

    // A child of the window, which deletes it unless a test has done so first, as
    // destroyedControlEndsDrag does.
    Source *source;
    QWidget *accepting;
    QWidget *grumpy;
    QStringList log;
    bool follow = false;
    QString failAt; // the call, as logged, whose handler throws; "end" for the end of the drag
    QList<bool> incoming;
    QWidget *lastSource = nullptr;
    // In the sender's coordinates, not the window's: a cursor at 140,80 over accepting gives
    // 40,30.
    QPoint lastPos;
    QWidget *endSender = nullptr;
    QPoint endPos;
};

// The source covers 10 to 41 on both axes, so five pixels right or down leave it, and five left or
// up stay on it.
const QPoint PressPoint(40, 40); // the source's lower right corner
// Below the source and left of accepting, so only the window itself lies here.
const QPoint Background(60, 150);
// Inside accepting but clear of the three controls stacked above it: disabled ends at x 119, and
// refusing and hidden begin at x 150 and 160.
const QPoint OnAccepting(140, 80);
// The window is 300 wide, so this point is to its right.
const QPoint Outside(350, 80);

} // namespace

// Qt Test calls init and cleanup around every data row, and a slot ending in _data supplies the
// rows for the slot it is named after. State that must not pass from row to row lives in fx, which
// is rebuilt each time.
class tst_Drag : public QObject
{
    Q_OBJECT
private slots:
    // The offscreen platform grabs nothing at the window system; the capture
    // that counts here is Qt's own, so its warnings about that are only noise.
    void initTestCase() { quiet.emplace({testing::PlatformCannot}); }
    void cleanupTestCase() { quiet.reset(); }
    void init();
    void cleanup();

    void pressLeavesDragPending();
    void threshold_data();
    void threshold();
    void targetFinding_data();
    void targetFinding();
    void followingControlLetsTargetsThrough_data();
    void followingControlLetsTargetsThrough();
    void callSequence();
    void acceptFlagComesInTrue();
    void dropsAt_data();
    void dropsAt();
    void endings_data();
    void endings();
    void middleButtonReleaseDoesNothing();
    void cursorRestoredAfterDrag();
    void timersTickDuringDrag();
    void destroyedControlEndsDrag();
    void handlerErrorsStopAtTheBoundary_data();
    void handlerErrorsStopAtTheBoundary();
    void withoutWindowSystemGrab_data();
    void withoutWindowSystemGrab();
    void keyboardDrag_data();
    void keyboardDrag();

private:
    // Mouse input goes through the window system, so the capture decides who gets it.
    QWindow *window() const { return fx->windowHandle(); }
    // The default point lies on the source, so a plain press() begins a drag.
    void press(Qt::MouseButton button = Qt::LeftButton, QPoint at = PressPoint) { mouse.press(button, at); }
    // Works only while a drag is running, as it goes through Drag::current(). No target gives the
    // same result as a target without a name, so the controls that tests look for are named.
    QString targetName() const
    {
        QWidget *target = Drag::current()->target();
        return target ? target->objectName() : QString();
    }
    // Qt's cursor shapes start at 0, so -1 is free to mean that no override cursor is set.
    static int cursorShape()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : -1;
    }

    std::unique_ptr<Fixture> fx;
    testing::MouseDriver mouse;
    // The error box would wait for a click: noted and closed.
    testing::ModalBoxWatcher boxes;
    std::optional<testing::QuietMessages> quiet;
};

// The window must be exposed before a test starts, because input is sent to its window handle. The
// mouse driver is made anew for each fixture, since the one before belonged to a window that is
// gone.
void tst_Drag::init()
{
    boxes.clear();
    fx = std::make_unique<Fixture>();
    mouse = testing::MouseDriver(fx.get());
    fx->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.get()));
}

// Runs after a failed row too. A failing QCOMPARE returns from the test at once and can leave a
// drag running.
void tst_Drag::cleanup()
{
    // Cancelling comes before the reset: the end handler writes to the fixture's log, so the
    // fixture must still exist.
    if (Drag::current())
        Drag::current()->cancel();
    fx.reset();
    // The override cursor belongs to the whole application, so one left behind would change what
    // the next row sees.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A press alone takes both grabs but shows nothing yet: no handler is called and the cursor stays
// as it was until the mouse has moved far enough.
void tst_Drag::pressLeavesDragPending()
{
    press();
    Drag *drag = Drag::current();
    // Stops the test here when there is no drag; the lines below dereference the pointer.
    QVERIFY(drag);
    QCOMPARE(drag->control(), fx->source);
    QCOMPARE(drag->startPoint(), fx->mapToGlobal(PressPoint));
    QVERIFY(!drag->isActive());
    QCOMPARE(drag->target(), nullptr);
    // The dragged control is itself the grabber, so moves come to it wherever the cursor goes.
    QCOMPARE(QWidget::mouseGrabber(), fx->source);
    QCOMPARE(QWidget::keyboardGrabber(), fx->source);
    QCOMPARE(cursorShape(), -1);
    QVERIFY(fx->log.isEmpty());
}

// The drag becomes active once either axis is five pixels from the press. The axes are not added
// up: 4 right and 4 down make 8 together and still leave it pending.
void tst_Drag::threshold_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("cursor");

    const QStringList none;
    const QStringList window{"enter window", "move window"};
    QTest::newRow("4 right 4 down") << QPoint(4, 4) << false << none << -1;
    QTest::newRow("4 left 4 up") << QPoint(-4, -4) << false << none << -1;
    QTest::newRow("4 right 4 up") << QPoint(4, -4) << false << none << -1;
    // 45,40 is just past the source's last column, so the move that makes the drag active enters
    // the window and is reported as a move there as well.
    QTest::newRow("5 right") << QPoint(5, 0) << true << window << int(Qt::DragMoveCursor);
    QTest::newRow("5 down") << QPoint(0, 5) << true << window << int(Qt::DragMoveCursor);
    QTest::newRow("5 right 4 down") << QPoint(5, 4) << true << window << int(Qt::DragMoveCursor);
    // Still over the dragged control, which refuses without being asked.
    QTest::newRow("5 left") << QPoint(-5, 0) << true << none << int(Qt::ForbiddenCursor);
    QTest::newRow("5 up") << QPoint(0, -5) << true << none << int(Qt::ForbiddenCursor);
}

void tst_Drag::threshold()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, active);
    QFETCH(QStringList, log);
    QFETCH(int, cursor);

    press();
    mouse.moveTo(PressPoint + offset);
    QCOMPARE(Drag::current()->isActive(), active);
    // The position is kept up to date below the threshold as well.
    QCOMPARE(Drag::current()->lastPosition(), fx->mapToGlobal(PressPoint + offset));
    QCOMPARE(fx->log, log);
    QCOMPARE(cursorShape(), cursor);
}

// The target is the topmost visible, enabled control under the cursor, or the window where there
// is none. Being the target does not mean accepting: the cursor column tells the two apart.
void tst_Drag::targetFinding_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("cursor");

    // Stored as int because a value streamed into a row must have exactly the type of its column.
    const int drag = Qt::DragMoveCursor;
    const int forbidden = Qt::ForbiddenCursor;
    QTest::newRow("background") << Background << "window" << drag;
    // The window is 200 high, so 199 is its last row.
    QTest::newRow("window's edge") << QPoint(0, 199) << "window" << drag;
    // One pixel left of the window's contents still counts as the window.
    QTest::newRow("window's frame") << QPoint(-1, 100) << "window" << drag;
    QTest::newRow("accepting control") << OnAccepting << "accepting" << drag;
    // 160,110 lies on both refusing and accepting. The upper one decides, and the search does not
    // go on to the control below that would accept.
    QTest::newRow("refusing control above it") << QPoint(160, 110) << "refusing" << forbidden;
    // The disabled control has no handler, so if it were found the cursor would be the forbidden
    // one. It is passed over and accepting is found.
    QTest::newRow("disabled control above it") << QPoint(105, 55) << "accepting" << drag;
    QTest::newRow("hidden control above it") << QPoint(165, 65) << "accepting" << drag;
    QTest::newRow("control whose handler refuses") << QPoint(230, 20) << "grumpy" << forbidden;
    QTest::newRow("the dragged control") << QPoint(20, 20) << "source" << forbidden;
    QTest::newRow("outside, right") << Outside << QString() << forbidden;
    QTest::newRow("outside, below") << QPoint(50, 260) << QString() << forbidden;
}

void tst_Drag::targetFinding()
{
    QFETCH(QPoint, at);
    QFETCH(QString, target);
    QFETCH(int, cursor);

    press();
    // Makes the drag active over the window first, so each row then tests a change from a known
    // target.
    mouse.moveTo(Background);
    mouse.moveTo(at);
    QCOMPARE(targetName(), target);
    QCOMPARE(cursorShape(), cursor);
}

void tst_Drag::followingControlLetsTargetsThrough_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // the moves after the press
    QTest::addColumn<QString>("target");     // of the last move
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QPoint>("sourceAt");
    QTest::addColumn<QString>("end");

    const int drag = Qt::DragMoveCursor;
    const int forbidden = Qt::ForbiddenCursor;
    // Where the fixture puts the source. These rows end before any handler has moved it.
    const QPoint unmoved(10, 10);
    // A quick hand's move left lands on the control just put beside the cursor.
    const QPoint step(-8, 0);
    // Until it has followed the cursor, the dragged control refuses, as any
    // control without a drag-over handler does.
    QTest::newRow("active, still over it") << QList{PressPoint - QPoint(5, 5)} << "source" << forbidden
                                          << unmoved << "end none";
    // Outside the window there is no handler to call, so the source has not been moved when the
    // cursor comes back onto it.
    QTest::newRow("back on it before it followed") << QList{Outside, QPoint(20, 20)} << "source" << forbidden
                                                  << unmoved << "end none";
    // From then on the drag goes to what lies under it.
    QTest::newRow("on it over the window") << QList{Background, Background + step} << "window" << drag
                                          << beside(Background + step) << "end window";
    // At 140,80 the source is put at 104,64 and covers x 104 to 135. The step to 132,80 then lands
    // on it, with accepting beneath.
    QTest::newRow("on it over an accepting control")
        << QList{OnAccepting, OnAccepting + step} << "accepting" << drag << beside(OnAccepting + step)
        << "end accepting";
    // The window, left, puts it beside the cursor once more; there it stays.
    QTest::newRow("on it over a refusing control") << QList{QPoint(215, 125), QPoint(207, 125)} << "refusing"
                                                  << forbidden << beside(QPoint(207, 125)) << "end none";
}

// Checks that a control which has been moved along with the cursor does not hide the targets below
// it when a fast move lands on it.
void tst_Drag::followingControlLetsTargetsThrough()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(QString, target);
    QFETCH(int, cursor);
    QFETCH(QPoint, sourceAt);
    QFETCH(QString, end);

    fx->follow = true;
    // The source was created first and so lies lowest. Unraised, it would pass under accepting and
    // refusing, and nothing would need to be looked through.
    fx->source->raise(); // it passes above the targets
    press();
    for (QPoint at : path) {
        // The points of a path differ, so this holds for the last move only. It proves the setup:
        // without the source under the cursor the row would show nothing.
        if (at == path.last()) // the last move lands on the dragged control
            QVERIFY(fx->source->geometry().contains(at));
        mouse.moveTo(at);
    }
    QCOMPARE(targetName(), target);
    QCOMPARE(cursorShape(), cursor);
    QCOMPARE(fx->source->pos(), sourceAt);
    mouse.release(Qt::LeftButton, path.last());
    QCOMPARE(fx->log.last(), end);
}

// Each target with a handler gets enter, a move for every mouse move over it including the one
// that entered, and leave. Leave comes before the enter of the next target.
void tst_Drag::callSequence()
{
    press();
    mouse.moveTo(Background);
    mouse.moveTo(Background + QPoint(10, 0));
    mouse.moveTo(OnAccepting);
    mouse.moveTo(OnAccepting + QPoint(1, 1));
    mouse.moveTo(QPoint(160, 110)); // refusing: no calls to it
    mouse.moveTo(Outside);
    mouse.moveTo(QPoint(230, 20)); // grumpy
    mouse.moveTo(Background);
    mouse.release(Qt::LeftButton, Background);
    // The first two window moves are the mouse moves to 60,150 and 70,150. The release adds no
    // move: it sends leave to the window and then the end call.
    const QStringList expected{
        "enter window", "move window", "move window", "leave window",
        "enter accepting", "move accepting", "move accepting", "leave accepting",
        "enter grumpy", "move grumpy", "leave grumpy",
        "enter window", "move window", "leave window", "end window"};
    QCOMPARE(fx->log, expected);
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

// grumpy sets the flag to false in each of its calls. The next call must get true again, so a
// refusal is not carried over to later calls or targets.
void tst_Drag::acceptFlagComesInTrue()
{
    press();
    mouse.moveTo(QPoint(230, 20));
    mouse.moveTo(QPoint(240, 30));
    mouse.moveTo(OnAccepting);
    // Enter and move at 230,20, a move at 240,30 and the leave make four for grumpy; enter and
    // move on accepting make six.
    QCOMPARE(fx->log.size(), 6);
    QCOMPARE(fx->incoming, QList<bool>(6, true));
    QCOMPARE(fx->lastSource, fx->source);
    QCOMPARE(fx->lastPos, OnAccepting - fx->accepting->pos());
}

// The tail column holds only the last entries, since the way to the point logs different calls
// before them. A refused drop ends with no target, even over grumpy, which still gets its leave.
void tst_Drag::dropsAt_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QString>("target"); // of the end call; none when empty

    QTest::newRow("background") << Background << QStringList{"leave window", "end window"} << "window";
    QTest::newRow("accepting control")
        << OnAccepting << QStringList{"leave accepting", "end accepting"} << "accepting";
    QTest::newRow("refusing control") << QPoint(160, 110) << QStringList{"end none"} << QString();
    QTest::newRow("control whose handler refuses")
        << QPoint(230, 20) << QStringList{"leave grumpy", "end none"} << QString();
    QTest::newRow("outside the window") << Outside << QStringList{"end none"} << QString();
}

void tst_Drag::dropsAt()
{
    QFETCH(QPoint, at);
    QFETCH(QStringList, tail);
    QFETCH(QString, target);

    // The right button is used for the whole drag here, so these rows also show that its release
    // drops.
    press(Qt::RightButton);
    mouse.moveTo(Background);
    mouse.moveTo(at);
    mouse.release(Qt::RightButton, at);
    QCOMPARE(fx->log.mid(fx->log.size() - tail.size()), tail);
    QCOMPARE(fx->endSender, fx->source);
    // The end call's position is in the target's coordinates, or the screen's.
    const QPoint global = fx->mapToGlobal(at);
    // findChild searches below the window and cannot return the window itself, so that case is
    // picked out. Without a target, taker is not used.
    QWidget *taker = target == "window" ? fx.get() : fx->findChild<QWidget *>(target);
    QCOMPARE(fx->endPos, target.isEmpty() ? global : taker->mapFromGlobal(global));
    QCOMPARE(Drag::current(), nullptr);
}

// PlainClick and PendingEscape end the drag before it becomes active; the others end it over
// accepting.
enum class Ending { LeftRelease, RightRelease, Escape, ModalBox, Deactivation, PlainClick, PendingEscape };
// Needed for the enum to serve as the type of a data column.
Q_DECLARE_METATYPE(Ending)

void tst_Drag::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QStringList>("log");

    // A drop and a cancel send the same leave. Only the target of the end call tells them apart.
    const QStringList dropped{"enter accepting", "move accepting", "leave accepting", "end accepting"};
    const QStringList cancelled{"enter accepting", "move accepting", "leave accepting", "end none"};
    QTest::newRow("left release drops") << Ending::LeftRelease << dropped;
    QTest::newRow("right release drops") << Ending::RightRelease << dropped;
    QTest::newRow("Escape cancels") << Ending::Escape << cancelled;
    QTest::newRow("a modal box takes the capture") << Ending::ModalBox << cancelled;
    QTest::newRow("another window is activated") << Ending::Deactivation << cancelled;
    QTest::newRow("click without a move") << Ending::PlainClick << QStringList{"end none"};
    QTest::newRow("Escape while pending") << Ending::PendingEscape << QStringList{"end none"};
}

// Whatever ends the drag, the end call comes once and the grab and the cursor are given back.
void tst_Drag::endings()
{
    QFETCH(Ending, ending);
    QFETCH(QStringList, log);

    // The window has to be active first, or activating the other one would take nothing away from
    // it.
    fx->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.get()));
    QWidget other;
    QDialog box;
    // show() with this modality blocks input to the test window but returns at once, where exec()
    // would hold up the test.
    box.setWindowModality(Qt::ApplicationModal);

    press(ending == Ending::RightRelease ? Qt::RightButton : Qt::LeftButton);
    if (ending != Ending::PlainClick && ending != Ending::PendingEscape)
        mouse.moveTo(OnAccepting);
    switch (ending) {
    case Ending::LeftRelease:
        mouse.release(Qt::LeftButton, OnAccepting);
        break;
    case Ending::PlainClick:
        mouse.release(Qt::LeftButton, PressPoint);
        break;
    case Ending::RightRelease:
        mouse.release(Qt::RightButton, OnAccepting);
        break;
    case Ending::Escape:
    case Ending::PendingEscape:
        QTest::keyClick(window(), Qt::Key_Escape);
        break;
    case Ending::ModalBox:
        box.show();
        break;
    case Ending::Deactivation:
        other.show();
        other.activateWindow();
        // Activation arrives as an event; waiting for it makes sure the drag has heard of it
        // before the checks.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        break;
    }
    QCOMPARE(fx->log, log);
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    if (ending != Ending::PlainClick)
        QTest::mouseRelease(window(), Qt::LeftButton, {}, OnAccepting); // the button still held
    // A release that arrives after the drag has ended must not add a second end call.
    QCOMPARE(fx->log, log);
}

// A middle press begins a drag, but a middle release does not drop. The drag then goes on with no
// button held until a left release ends it.
void tst_Drag::middleButtonReleaseDoesNothing()
{
    press(Qt::MiddleButton);
    mouse.moveTo(OnAccepting);
    mouse.release(Qt::MiddleButton, OnAccepting);
    QVERIFY(Drag::current());
    mouse.moveTo(Background); // no button held
    QCOMPARE(targetName(), QStringLiteral("window"));

    // A new press starts no second drag; its release drops.
    press(Qt::LeftButton, Background);
    // Still the point of the first press: the second one has not replaced the running drag.
    QCOMPARE(Drag::current()->startPoint(), fx->mapToGlobal(PressPoint));
    mouse.release(Qt::LeftButton, Background);
    const QStringList expected{"enter accepting", "move accepting", "leave accepting",
                               "enter window", "move window", "leave window", "end window"};
    QCOMPARE(fx->log, expected);
    // The source holds the mouse grab, so the second press would come to it. The count shows the
    // drag kept that press away from the control.
    QCOMPARE(fx->source->presses, 1);
}

void tst_Drag::cursorRestoredAfterDrag()
{
    // Stands for a cursor set before the drag. The drag must put its own above it and take only
    // its own away.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    press();
    QCOMPARE(Drag::current()->savedCursor().shape(), Qt::WaitCursor);
    mouse.moveTo(Background);
    QCOMPARE(cursorShape(), int(Qt::DragMoveCursor));
    mouse.moveTo(Outside);
    QCOMPARE(cursorShape(), int(Qt::ForbiddenCursor));
    mouse.release(Qt::LeftButton, Outside);
    QCOMPARE(cursorShape(), int(Qt::WaitCursor));
    // Takes back the test's own cursor; cleanup demands that none is left.
    QGuiApplication::restoreOverrideCursor();
}

// The drag does not stop the event loop: timers fire while it is pending and again once it is
// active.
void tst_Drag::timersTickDuringDrag()
{
    QTimer timer;
    timer.start(1);
    QSignalSpy ticks(&timer, &QTimer::timeout);
    press();
    QVERIFY(ticks.wait());
    mouse.moveTo(Background);
    const qsizetype before = ticks.size();
    // Waits for a further tick after the move, as those counted so far may all come from the
    // pending phase.
    QVERIFY(ticks.wait());
    QVERIFY(ticks.size() > before);
    QVERIFY(Drag::current() && Drag::current()->isActive());
}

void tst_Drag::destroyedControlEndsDrag()
{
    press();
    mouse.moveTo(Background);
    // A deleted child takes itself out of its parent's list, so destroying the window later does
    // not delete it twice.
    delete fx->source;
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, Background);
    // Neither a leave nor an end call follows the deletion, and the late release adds nothing
    // either.
    QCOMPARE(fx->log, QStringList({"enter window", "move window"}));
}

// An error thrown by a handler becomes one error box, and the drag still ends completely. The
// failing call shows in each log because the fixture writes the entry before it throws.
void tst_Drag::handlerErrorsStopAtTheBoundary_data()
{
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<bool>("escape"); // or a left release over the accepting control
    QTest::addColumn<QStringList>("log");

    const QStringList way{"enter window", "move window", "leave window", "enter accepting", "move accepting"};
    QTest::newRow("end of a drop") << "end" << false << way + QStringList{"leave accepting", "end accepting"};
    QTest::newRow("end of a cancel") << "end" << true << way + QStringList{"leave accepting", "end none"};
    // A failed last call takes nothing; the end is still heard.
    QTest::newRow("last drag-over of a drop")
        << "leave accepting" << false << way + QStringList{"leave accepting", "end none"};
    // The box takes the input, which ends the drag as a cancel.
    QTest::newRow("drag-over of a move")
        << "move accepting" << false << way + QStringList{"leave accepting", "end none"};
}

// Each row makes one handler throw at one call. A second error box, a missing end call or a grab
// still held would fail the checks below.
void tst_Drag::handlerErrorsStopAtTheBoundary()
{
    QFETCH(QString, failAt);
    QFETCH(bool, escape);
    QFETCH(QStringList, log);

    fx->failAt = failAt;
    press();
    mouse.moveTo(Background);
    mouse.moveTo(OnAccepting);
    if (escape)
        QTest::keyClick(window(), Qt::Key_Escape);
    // In the Escape row, and in the row that fails during the move, the drag is over by now and
    // this release must do nothing.
    mouse.release(Qt::LeftButton, OnAccepting);

    // One box, with the full stop added to the text the handler threw.
    QCOMPARE(boxes.texts(), QStringList{"broken."});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(fx->log, log);
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

enum class Way { Drop, DropOutside, Escape, MiddleThenLeft };
Q_DECLARE_METATYPE(Way)

void tst_Drag::withoutWindowSystemGrab_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QStringList>("log");

    const QStringList there{"enter window", "move window", "leave window", "enter accepting", "move accepting"};
    QTest::newRow("drop on a control") << Way::Drop << there + QStringList{"leave accepting", "end accepting"};
    // The move outside already sends the leave, so the release adds just the end call.
    QTest::newRow("release outside") << Way::DropOutside
                                     << there + QStringList{"leave accepting", "end none"};
    QTest::newRow("Escape") << Way::Escape << there + QStringList{"leave accepting", "end none"};
    // With no button held, the moves go to whatever lies under the cursor.
    QTest::newRow("middle button, then a left release")
        << Way::MiddleThenLeft << there + QStringList{"leave accepting", "enter window", "move window",
                                                      "leave window", "end window"};
}

void tst_Drag::withoutWindowSystemGrab()
{
    QFETCH(Way, way);
    QFETCH(QStringList, log);

    // Where the window system refuses a grab (Wayland), the pressed button's
    // implicit grab and a filter on the application carry the drag.
    platform::setWindowSystemGrabs(fx->source, false);
    // Only the last case begins with the middle button, whose release leaves the drag running.
    const Qt::MouseButton button = way == Way::MiddleThenLeft ? Qt::MiddleButton : Qt::LeftButton;
    press(button);
    // In pressLeavesDragPending the source is both grabbers at this point. Null here proves the
    // rest of the test runs without them.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    mouse.moveTo(Background);
    mouse.moveTo(OnAccepting);
    QCOMPARE(cursorShape(), int(Qt::DragMoveCursor));
    switch (way) {
    case Way::Drop:
        mouse.release(Qt::LeftButton, OnAccepting);
        break;
    case Way::DropOutside:
        mouse.moveTo(Outside);
        mouse.release(Qt::LeftButton, Outside);
        break;
    case Way::Escape:
        QTest::keyClick(window(), Qt::Key_Escape);
        break;
    case Way::MiddleThenLeft:
        // Ends the implicit grab but not the drag, so the next move is sent with no button held.
        mouse.release(Qt::MiddleButton, OnAccepting);
        mouse.moveTo(Background);
        QVERIFY(Drag::current());
        mouse.press(Qt::LeftButton, Background);
        mouse.release(Qt::LeftButton, Background);
        break;
    }
    QCOMPARE(fx->log, log);
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(fx->source->presses, 1);
}

// Every ending is run with and without the grabs, since the keys have to reach the drag by either
// way.
void tst_Drag::keyboardDrag_data()
{
    QTest::addColumn<bool>("grabs");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QStringList>("ending");

    const QStringList dropped{QStringLiteral("leave accepting"), QStringLiteral("end accepting")};
    const QStringList cancelled{QStringLiteral("leave accepting"), QStringLiteral("end none")};
    // The row name carries the mode, as names have to be distinct to tell a failing row.
    for (bool grabs : {true, false}) {
        const char *how = grabs ? "grabbed" : "not grabbed";
        QTest::addRow("Enter, %s", how) << grabs << int(Qt::Key_Return) << dropped;
        QTest::addRow("Space, %s", how) << grabs << int(Qt::Key_Space) << dropped;
        QTest::addRow("Escape, %s", how) << grabs << int(Qt::Key_Escape) << cancelled;
    }
}

void tst_Drag::keyboardDrag()
{
    QFETCH(bool, grabs);
    QFETCH(int, endKey);
    QFETCH(QStringList, ending);
    platform::setWindowSystemGrabs(fx->source, grabs);
    // A focused button must hear none of the drag's keys.
    auto *button = new QPushButton(QStringLiteral("button"), fx.get());
    // The button starts at y 160, below the area of the drag, which ends at 154, so it is never
    // under the point.
    button->setGeometry(0, 160, 80, 30);
    button->show();
    // Space clicks a focused button, so a key that slipped past the drag would show in the click
    // count.
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // Keys are sent to the window rather than to a widget, so the grab or the focus decides who
    // gets them, as with real input.
    const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(window(), key, modifiers);
    };

    // The rectangle bounds the point in window coordinates; 8 is the step of an arrow key and 1
    // the step with Shift.
    Drag *drag = Drag::beginByKeyboard(fx->source, QRect(5, 5, 250, 150), 8, 1);
    QVERIFY(drag->isByKeyboard());
    QCOMPARE(drag->startPoint(), fx->mapToGlobal(QPoint(26, 26)));
    QVERIFY(fx->log.isEmpty());
    // The point goes from the source's centre, 26,26, to 140,80 on accepting;
    // the source under it is looked through from the start.
    key(Qt::Key_Right, {}, 14);
    // The first step goes to 34,26, still over the source, and yet the window is entered.
    QCOMPARE(fx->log.mid(0, 2), QStringList({"enter window", "move window"}));
    key(Qt::Key_Down, {}, 7);
    key(Qt::Key_Right, Qt::ShiftModifier, 2);
    key(Qt::Key_Up, Qt::ShiftModifier, 2);
    // Across, 26 + 14 * 8 + 2 = 140; down, 26 + 7 * 8 - 2 = 80.
    QCOMPARE(drag->lastPosition(), fx->mapToGlobal(OnAccepting));
    const qsizetype entered = fx->log.indexOf(QStringLiteral("enter accepting"));
    QVERIFY(entered > 0);
    QCOMPARE(fx->log.at(entered - 1), "leave window");
    QCOMPARE(fx->log.last(), "move accepting");
    QCOMPARE(fx->lastPos, QPoint(40, 30));
    // The mouse takes no part.
    const int calls = fx->log.size();
    mouse.moveTo(Background);
    mouse.release(Qt::LeftButton, Background);
    QCOMPARE(Drag::current(), drag);
    QCOMPARE(fx->log.size(), calls);

    fx->log.clear();
    key(Qt::Key(endKey));
    QVERIFY(!Drag::current());
    QCOMPARE(fx->log, ending);
    // A cancel has no target, so its position is the screen's and is not compared here.
    if (endKey != Qt::Key_Escape)
        QCOMPARE(fx->endPos, QPoint(40, 30));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The point never leaves its area.
    fx->log.clear();
    drag = Drag::beginByKeyboard(fx->source, QRect(5, 5, 250, 150), 8, 1);
    // Ten steps of 8 from 26 would end at -54; the point stops at 5.
    key(Qt::Key_Left, {}, 10);
    key(Qt::Key_Up, {}, 10);
    QCOMPARE(drag->lastPosition(), fx->mapToGlobal(QPoint(5, 5)));
    key(Qt::Key_Right, {}, 40);
    key(Qt::Key_Down, {}, 40);
    // The last point inside is 5 + 250 - 1 across and 5 + 150 - 1 down. The step from 253 is
    // shortened to reach 254, not dropped for going too far.
    QCOMPARE(drag->lastPosition(), fx->mapToGlobal(QPoint(254, 154)));
    drag->cancel();
}

// The include after it brings in the meta-object code that a Q_OBJECT class declared in a source
// file needs.
QTEST_MAIN(tst_Drag)
#include "tst_drag.moc"
