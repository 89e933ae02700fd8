/*
 * Checks the game's main form from the outside: where its controls stand and how they overlap,
 * which picture each image holds, and what its timers and buttons do. Each test row opens a window
 * of its own in init() and closes it in cleanup(), so no row depends on another. The timer tests
 * call tick() instead of waiting, then compare the pictures with the counters in the shared Game
 * value. Pictures are told apart by pictureOf(), which answers with a control's name such as
 * imgSleep. Where chance matters the form is given a seeded generator, so a run can be repeated.
 */
#include "Application.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::Graphic;
using platform::TImage;

class tst_GulpoMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAsDesigned();
    void startState();
    void creationOrder();
    void controls_data();
    void controls();
    void stacking_data();
    void stacking();
    void displayTogglesPictureSet_data();
    void displayTogglesPictureSet();
    void swimming_data();
    void swimming();
    void swimmingResumes_data();
    void swimmingResumes();
    void idleCycle();
    void idleCycleResumes_data();
    void idleCycleResumes();
    void kindsEvenlySpread();
    void facesDrawnUnscaledAtTopLeft_data();
    void facesDrawnUnscaledAtTopLeft();
    void endButtonClosesProgram();

private:
    TImage *image(const QString &name) const { return w.image(name); }
    QString pictureOf(const TImage *target) const;
    // The name becomes a QString within the call, so the short-lived pointer that qPrintable()
    // yields may be passed.
    void showFace(const char *face) { w->ShowFace(image(QString::fromLatin1(face))); }

    // An error box would wait for a click that never comes: it is noted and closed.
    testing::GameWindow w;
};

// The twenty pictures and the label, buttons and timers, in creation order.
static const QStringList ControlNames = {
    "imgGulpo", "imgFish", "imgHappy", "imgSleep", "imgWeep", "imgAngry", "imgGaoh",
    "imgFishL1", "imgFishL2", "imgFishL3", "imgFishL4", "imgFishLeft", "imgFishRight",
    "imgFishL5", "imgFishR1", "imgFishR2", "imgFishR3", "imgFishR4", "imgFishR5", "imgKutta",
    "Label1", "btnEnd", "btnDisplay", "timGulpo", "timFish", "timKutta",
};

QString tst_GulpoMain::pictureOf(const TImage *target) const
{
    return storedPictureOf(w.get(), target);
}

// Qt Test runs this before each data row, not only once per test, and skips the row if the window
// does not open.
void tst_GulpoMain::init()
{
    QVERIFY(w.open());
}

// Runs after failed rows too. Closing must leave the global frmMain null, and a box noted during
// the row fails it here even if the test itself never looked at the boxes.
void tst_GulpoMain::cleanup()
{
    w.close();
    QCOMPARE(frmMain, nullptr);
    QCOMPARE(w.boxes.texts(), QStringList());
}

void tst_GulpoMain::windowAsDesigned()
{
    QCOMPARE(w->objectName(), "frmMain");
    QCOMPARE(w->windowTitle(), platform::applicationTitle());
    QCOMPARE(w->pos(), QPoint(185, 94));
    QCOMPARE(w->size(), QSize(567, 378));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(w->autoFillBackground());
    QCOMPARE(w->font().pixelSize(), 14);
    QCOMPARE(w.label("Label1")->font(), w->font());
    QCOMPARE(w.button("btnEnd")->font(), w->font());

    // The label sizes itself to its text.
    QCOMPARE(w.label("Label1")->geometry(), QRect(QPoint(136, 0), w.label("Label1")->sizeHint()));
    for (const QTimer *timer : {w.timer("timGulpo"), w.timer("timFish"), w.timer("timKutta")})
        QCOMPARE(timer->interval(), 1000);

    QCOMPARE(w.label("Label1")->text(), "Gulpoに魚を食べさせてください");
    QCOMPARE(w.button("btnEnd")->text(), "終了");
    QCOMPARE(w.button("btnDisplay")->text(), "表示");
    // The focus chain gives the Tab order, so Tab goes from btnEnd to btnDisplay.
    QCOMPARE(w.button("btnEnd")->nextInFocusChain(), w.button("btnDisplay"));
    // focusWidget() is null as long as no window of the program is active, so the wait has to come
    // before the focus check.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), w.button("btnEnd"));
}

void tst_GulpoMain::startState()
{
    QCOMPARE(pictureOf(w.image("imgGulpo")), "imgSleep");
    QCOMPARE(w.image("imgGulpo")->size(), QSize(106, 117));
    QCOMPARE(w.image("imgFish")->geometry(), QRect(FishStart, QSize(32, 32)));
    QVERIFY(w.image("imgFish")->isVisible());

    // The first fish is drawn by chance, so its kind is read from the last character of the name
    // instead of being fixed. If imgFish shows imgFishL3, imgFishLeft must hold imgFishL3 and
    // imgFishRight imgFishR3.
    const QString fish = pictureOf(w.image("imgFish"));
    QVERIFY2(fish.startsWith("imgFishL"), qPrintable(fish));
    const QString kind = fish.right(1);
    QCOMPARE(pictureOf(w.image("imgFishLeft")), "imgFishL" + kind);
    QCOMPARE(pictureOf(w.image("imgFishRight")), "imgFishR" + kind);

    QVERIFY(w.timer("timGulpo")->enabled());
    QVERIFY(w.timer("timFish")->enabled());
    QVERIFY(!w.timer("timKutta")->enabled());

    // The game values as a fresh game has them.
    QCOMPARE(Game, GameState());
}

// QObject::children() lists children in the order they were added, but raising or lowering a
// widget moves it within that list. A raise() or lower() on a control would therefore fail this
// test as surely as creating it in another place. Children without a name are left out.
void tst_GulpoMain::creationOrder()
{
    QStringList created;
    for (const QObject *child : w->children())
        if (!child->objectName().isEmpty())
            created << child->objectName();
    QCOMPARE(created, ControlNames);
}

void tst_GulpoMain::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<Graphic::Kind>("kind"); // of the graphic held after start-up; None: no picture

    const auto bmp = Graphic::Kind::Bitmap;
    const auto ico = Graphic::Kind::Icon;
    // imgFish stands where start-up put it; imgGulpo holds the asleep face.
    QTest::newRow("imgGulpo") << "imgGulpo" << QRect(399, 148, 106, 117) << true << false << false << bmp;
    // The AutoSize images have the size of their graphic: 32 by 32 for this icon, 97 by 113 for
    // the faces. imgGulpo has neither AutoSize nor Stretch, so it keeps its 106 by 117 around a
    // face of 97 by 113.
    QTest::newRow("imgFish") << "imgFish" << QRect(240, 120, 32, 32) << true << true << false << ico;
    QTest::newRow("imgHappy") << "imgHappy" << QRect(12, 24, 97, 113) << false << true << false << bmp;
    QTest::newRow("imgSleep") << "imgSleep" << QRect(118, 24, 97, 113) << false << true << false << bmp;
    QTest::newRow("imgWeep") << "imgWeep" << QRect(322, 24, 97, 113) << false << true << false << bmp;
    QTest::newRow("imgAngry") << "imgAngry" << QRect(220, 24, 97, 113) << false << true << false << bmp;
    QTest::newRow("imgGaoh") << "imgGaoh" << QRect(118, 142, 97, 113) << false << true << true << bmp;
    const QList<std::pair<const char *, QPoint>> fish = {
        {"imgFishL1", {48, 272}}, {"imgFishL2", {96, 272}}, {"imgFishL3", {144, 272}},
        {"imgFishL4", {192, 272}}, {"imgFishLeft", {312, 320}}, {"imgFishRight", {360, 320}},
        {"imgFishL5", {240, 272}}, {"imgFishR1", {48, 328}}, {"imgFishR2", {96, 328}},
        {"imgFishR3", {144, 328}}, {"imgFishR4", {192, 328}}, {"imgFishR5", {240, 328}},
    };
    // The fixed fish images do not size themselves: each stays 33 by 33 around an icon of 32 by
    // 32.
    for (const auto &[name, at] : fish)
        QTest::newRow(name) << name << QRect(at, QSize(33, 33)) << false << false << false << ico;
    QTest::newRow("imgKutta") << "imgKutta" << QRect(8, 144, 97, 113) << false << false << false << bmp;
    const auto none = Graphic::Kind::None;
    QTest::newRow("btnEnd") << "btnEnd" << QRect(400, 312, 105, 33) << true << false << false << none;
    QTest::newRow("btnDisplay") << "btnDisplay" << QRect(400, 272, 105, 33) << true << false << false << none;
}

void tst_GulpoMain::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    QFETCH(bool, autoSize);
    QFETCH(bool, stretch);
    QFETCH(Graphic::Kind, kind);

    const QWidget *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), visible);
    const auto *picture = qobject_cast<const TImage *>(control);
    // Holds both ways: a row with Kind::None must name a control that is no TImage, and a row with
    // another kind must name one. Buttons are done after this, as they have none of the properties
    // below.
    QCOMPARE(picture != nullptr, kind != Graphic::Kind::None);
    if (!picture)
        return;
    QCOMPARE(picture->property("AutoSize").toBool(), autoSize);
    QCOMPARE(picture->property("Stretch").toBool(), stretch);
    QCOMPARE(picture->graphic().kind(), kind);
    QCOMPARE(picture->graphic().size(), kind == Graphic::Kind::Icon ? QSize(32, 32) : QSize(97, 113));
}

// Each point lies inside both the fish, 32 by 32 from fishAt, and the control named. With the fish
// at (190, 120) it covers x 190 to 221 and y 120 to 151. Point (221, 130) is its last column and
// the second column of imgAngry, which starts at x 220; (200, 145) is below imgSleep, which ends
// at y 136, and so meets imgGaoh.
void tst_GulpoMain::stacking_data()
{
    QTest::addColumn<QPoint>("fishAt");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("top");

    // With the picture set shown, the fish's first leg passes under three faces.
    QTest::newRow("under asleep") << QPoint(190, 120) << QPoint(200, 130) << "imgSleep";
    QTest::newRow("under angry") << QPoint(190, 120) << QPoint(221, 130) << "imgAngry";
    QTest::newRow("under open mouth") << QPoint(190, 120) << QPoint(200, 145) << "imgGaoh";
    QTest::newRow("over Gulpo") << QPoint(420, 160) << QPoint(430, 170) << "imgFish";
    QTest::newRow("under the buttons") << QPoint(390, 300) << QPoint(405, 315) << "btnEnd";
    QTest::newRow("label over fish") << QPoint(150, 0) << QPoint(160, 5) << "Label1";
}

void tst_GulpoMain::stacking()
{
    QFETCH(QPoint, fishAt);
    QFETCH(QPoint, point);
    QFETCH(QString, top);

    // childAt() passes over hidden widgets, so the picture set must be shown first or the faces
    // could not be found above the fish.
    w->btnDisplayClick();
    w.image("imgFish")->move(fishAt);
    QWidget *found = w->childAt(point);
    QVERIFY(found);
    QCOMPARE(found->objectName(), top);
}

void tst_GulpoMain::displayTogglesPictureSet_data()
{
    QTest::addColumn<bool>("fishHidden");
    QTest::newRow("fish swimming") << false;
    QTest::newRow("fish eaten") << true;
}

void tst_GulpoMain::displayTogglesPictureSet()
{
    QFETCH(bool, fishHidden);
    w.image("imgFish")->setVisible(!fishHidden);

    // Maps each visible direct child of the form to its geometry, so one comparison catches a
    // control that appeared, vanished or moved.
    const auto states = [this] {
        QMap<QString, QRect> shown;
        for (const QWidget *control : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (control->isVisible())
                shown.insert(control->objectName(), control->geometry());
        return shown;
    };
    const Graphic face = w.image("imgGulpo")->graphic();
    const Graphic fish = w.image("imgFish")->graphic();
    const QMap<QString, QRect> before = states();

    QTest::mouseClick(w.button("btnDisplay"), Qt::LeftButton);
    const QMap<QString, QRect> shown = states();
    // ControlNames holds twenty pictures first. Leaving out imgGulpo and imgFish at indexes 0 and
    // 1 gives the 18 from imgHappy to imgKutta, which the button shows and hides.
    QCOMPARE(shown.size(), before.size() + 18);
    for (const QString &name : ControlNames.mid(2, 18))
        QCOMPARE(shown.value(name), image(name)->geometry());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(shown.value(it.key()), it.value());

    // The second click must restore the first state exactly, and the third must show the same set
    // again.
    QTest::mouseClick(w.button("btnDisplay"), Qt::LeftButton);
    QCOMPARE(states(), before);
    QTest::mouseClick(w.button("btnDisplay"), Qt::LeftButton);
    QCOMPARE(states(), shown);

    // The button leaves the fish alone: one that was hidden before the clicks is not brought back,
    // and a visible one is not hidden.
    QCOMPARE(w.image("imgFish")->isHidden(), fishHidden);
    QVERIFY(w.image("imgGulpo")->graphic() == face);
    QVERIFY(w.image("imgFish")->graphic() == fish);
}

// The fish starts at 240 facing left. Five ticks take it to 190; the sixth turns it before moving
// it, so it lands on 200 and not 180. From then on each leg has six steps: up to 250 at tick 11,
// turned to 240 at tick 12, back to 190 at tick 17, and 200 at tick 18.
void tst_GulpoMain::swimming_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("facingLeft");

    const int lefts[] = {230, 220, 210, 200, 190, 200, 210, 220, 230, 240, 250, 240,
                         230, 220, 210, 200, 190, 200};
    for (int tick = 1; tick <= 18; ++tick) {
        const bool facingLeft = (tick >= 1 && tick <= 5) || (tick >= 12 && tick <= 17);
        QTest::addRow("tick %d", tick) << tick << lefts[tick - 1] << facingLeft;
    }
}

void tst_GulpoMain::swimming()
{
    QFETCH(int, ticks);
    QFETCH(int, left);
    QFETCH(bool, facingLeft);

    const quint32 seed = 20240;
    w->setRandom(QRandomGenerator(seed));
    // A twin with the form's seed foretells the kinds. It stays in step only while the form draws
    // exactly once at each turn and at no other time; an extra draw in the form would make later
    // kinds differ.
    QRandomGenerator draws(seed);
    QString kind = pictureOf(w.image("imgFishLeft")).right(1);
    for (int tick = 1; tick <= ticks; ++tick) {
        const QString before = pictureOf(w.image("imgFish"));
        ::tick(w.timer("timFish"));
        // A turn comes on every sixth tick and brings a new kind. bounded(1, 6) excludes its upper
        // end, so kinds run from 1 to 5. On the ticks between, the picture must not change.
        if (tick % 6 == 0)
            kind = QString::number(draws.bounded(1, 6));
        else
            QCOMPARE(pictureOf(w.image("imgFish")), before);
        QCOMPARE(pictureOf(w.image("imgFishLeft")), "imgFishL" + kind);
        QCOMPARE(pictureOf(w.image("imgFishRight")), "imgFishR" + kind);
    }
    QCOMPARE(w.image("imgFish")->geometry(), QRect(left, 120, 32, 32));
    QCOMPARE(pictureOf(w.image("imgFish")), (facingLeft ? "imgFishL" : "imgFishR") + kind);
    QCOMPARE(Game.FacingLeft, facingLeft);
    QCOMPARE(Game.SwimStep, facingLeft ? -10 : 10);
    // The count goes back to 0 at the turn: after tick 5 it is 5, after tick 6 it is 0, after tick
    // 18 again 0.
    QCOMPARE(Game.SwimCount, ticks % 6);
}

void tst_GulpoMain::swimmingResumes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("facingLeft");
    QTest::addColumn<QList<int>>("lefts");

    QTest::newRow("left at 0") << 0 << true << QList<int>{230, 220, 210, 200, 190, 200};
    // From count 3 two steps remain, 250 and 260. The third tick turns the fish to 250 with the
    // count at 0, five more take it to 200, and the next turn gives 210.
    QTest::newRow("right at 3") << 3 << false
                                << QList<int>{250, 260, 250, 240, 230, 220, 210, 200, 210, 220};
    // At count 5 the very next tick turns, so a fish facing left at 240 goes to 250 first.
    QTest::newRow("left at 5 turns at once") << 5 << true << QList<int>{250, 260, 270};
    QTest::newRow("right at 5 turns at once") << 5 << false << QList<int>{230, 220};
}

void tst_GulpoMain::swimmingResumes()
{
    QFETCH(int, count);
    QFETCH(bool, facingLeft);
    QFETCH(QList<int>, lefts);

    // Stopped mid-swim, then started again from the start point.
    w.timer("timFish")->setEnabled(false);
    Game.SwimCount = count;
    Game.FacingLeft = facingLeft;
    Game.SwimStep = facingLeft ? -10 : 10;
    w.image("imgFish")->move(240, 120);
    // Starting the timer again must carry on from the count and direction set above; a reset on
    // enabling would shift the turns in the rows that start at 3 or 5.
    w.timer("timFish")->setEnabled(true);

    QList<int> swum;
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        tick(w.timer("timFish"));
        swum << w.image("imgFish")->x();
    }
    QCOMPARE(swum, lefts);
}

// The cycle is 11 ticks long: asleep, happy on the tick that brings the count to 10, asleep again
// as it returns to 0. The 33 ticks cover three cycles, with Gulpo happy at ticks 10, 21 and 32.
void tst_GulpoMain::idleCycle()
{
    for (int tick = 1; tick <= 33; ++tick) {
        ::tick(w.timer("timGulpo"));
        QCOMPARE(pictureOf(w.image("imgGulpo")), tick % 11 == 10 ? "imgHappy" : "imgSleep");
        QCOMPARE(Game.IdleCount, tick % 11);
    }
}

// The idle timer changes the face only when the count reaches 10 or returns to 0, so a face set
// from elsewhere stays until then. Angry at count 3 lasts six ticks, to count 9, and the seventh
// makes him happy.
void tst_GulpoMain::idleCycleResumes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("faceAfter");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("fed at 7, two ticks") << 7 << "imgSleep" << 2 << "imgSleep" << 9;
    QTest::newRow("fed at 7, third tick wakes") << 7 << "imgSleep" << 3 << "imgHappy" << 10;
    QTest::newRow("fed while happy") << 10 << "imgSleep" << 1 << "imgSleep" << 0;
    QTest::newRow("angry stays to tick 9") << 3 << "imgAngry" << 6 << "imgAngry" << 9;
    QTest::newRow("angry ends at tick 10") << 3 << "imgAngry" << 7 << "imgHappy" << 10;
    QTest::newRow("open mouth ends at tick 11") << 10 << "imgGaoh" << 1 << "imgSleep" << 0;
}

void tst_GulpoMain::idleCycleResumes()
{
    QFETCH(int, count);
    QFETCH(QString, face);
    QFETCH(int, ticks);
    QFETCH(QString, faceAfter);
    QFETCH(int, countAfter);

    w.timer("timGulpo")->setEnabled(false);
    Game.IdleCount = count;
    showFace(qPrintable(face));
    w.timer("timGulpo")->setEnabled(true);
    for (int i = 0; i < ticks; ++i)
        tick(w.timer("timGulpo"));
    QCOMPARE(pictureOf(w.image("imgGulpo")), faceAfter);
    QCOMPARE(Game.IdleCount, countAfter);
}

// The fixed seed gives the same 2000 draws in each run, so the spread check cannot fail by chance
// now and then. The form is new and faces left, so imgFish must show the left picture of each kind
// drawn.
void tst_GulpoMain::kindsEvenlySpread()
{
    w->setRandom(QRandomGenerator(7));
    constexpr int Draws = 2000;
    QMap<QString, int> seen;
    for (int i = 0; i < Draws; ++i) {
        w->NewFish();
        const QString kind = pictureOf(w.image("imgFishLeft")).right(1);
        QCOMPARE(pictureOf(w.image("imgFishRight")), "imgFishR" + kind);
        QCOMPARE(pictureOf(w.image("imgFish")), "imgFishL" + kind);
        ++seen[kind];
    }
    // Must come before the sum: a kind that was never drawn has no entry in the map, and the loop
    // below would pass over it without adding to chi2.
    QCOMPARE(seen.keys(), QStringList({"1", "2", "3", "4", "5"}));
    // Chi-square with four degrees of freedom, well inside its 1% bound.
    double chi2 = 0;
    // Each kind is expected 2000 / 5 = 400 times. Counts of 420, 380, 400, 400 and 400 would give
    // 400 / 400 twice, so chi2 would be 2.
    for (int n : seen)
        chi2 += (n - Draws / 5.0) * (n - Draws / 5.0) / (Draws / 5.0);
    QVERIFY2(chi2 < 13.28, qPrintable(QString::number(chi2)));
}

void tst_GulpoMain::facesDrawnUnscaledAtTopLeft_data()
{
    QTest::addColumn<QString>("face");
    for (const char *face : {"imgSleep", "imgHappy", "imgWeep", "imgAngry", "imgGaoh", "imgKutta"})
        QTest::newRow(face) << face;
}

void tst_GulpoMain::facesDrawnUnscaledAtTopLeft()
{
    QFETCH(QString, face);
    showFace(qPrintable(face));
    QCOMPARE(pictureOf(w.image("imgGulpo")), face);
    QCOMPARE(w.image("imgGulpo")->geometry(), QRect(399, 148, 106, 117));

    // The grab is taken from the form, so what imgGulpo leaves unpainted shows the form's white
    // background. Both images go to RGB32 so that they compare pixel by pixel in one format.
    const QImage shown = w->grab(w.image("imgGulpo")->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = image(face)->graphic().pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(0, 0, 97, 113), drawn);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (x >= 97 || y >= 113)
                QCOMPARE(shown.pixel(x, y), qRgb(255, 255, 255));
}

void tst_GulpoMain::endButtonClosesProgram()
{
    // The click comes from the running loop, which must then end by itself.
    QTimer::singleShot(0, w.button("btnEnd"), [this] { QTest::mouseClick(w.button("btnEnd"), Qt::LeftButton); });
    // Ends the loop with status 1 after ten seconds if the click did not, so a broken button gives
    // a failed comparison instead of a test that hangs.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stuck.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!w->isVisible());
}

APPLICATION_TEST_MAIN(tst_GulpoMain)

#include "tst_gulpomain.moc"
