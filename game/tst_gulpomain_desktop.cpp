// Gulpo's window on today's desktops: what a screen reader calls its pictures,
// and Gulpo named Gulpo, with the face he makes as his description.
#include "Accessibility.h"
#include "GulpoMain.h"

#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QAccessible>
#include <QTest>

// Asks Qt's accessibility interfaces directly for what a screen reader would be told, so none has
// to be running. The form is opened anew for each row, which puts Gulpo back to sleep before his
// faces are stepped through.
class tst_GulpoMainDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picturesNamed_data();
    void picturesNamed();
    void labelAndButtonsNamedByTheirText();
    void gulpoNamedWithItsFaceDescribed();

private:
    // An object without an interface gives a text that matches no expected name, so the comparison
    // fails and says why instead of following a null pointer. The interface belongs to Qt and must
    // not be deleted here.
    static QString spoken(QObject *object, QAccessible::Text text)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(text) : QStringLiteral("<no interface>");
    }
    static QString spokenName(QObject *object) { return spoken(object, QAccessible::Name); }

    testing::GameWindow w;
};

// Done once, before init() opens the first window: Qt keeps the interface it has made for an
// object, so one asked for earlier would not be replaced.
void tst_GulpoMainDesktop::initTestCase()
{
    platform::installAccessibility();
}

void tst_GulpoMainDesktop::init()
{
    QVERIFY(w.open());
}

void tst_GulpoMainDesktop::cleanup()
{
    w.close();
}

void tst_GulpoMainDesktop::picturesNamed_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("name");
    QTest::newRow("happy") << "imgHappy" << "うれしい";
    QTest::newRow("asleep") << "imgSleep" << "眠っている";
    QTest::newRow("tearful") << "imgWeep" << "泣いている";
    QTest::newRow("angry") << "imgAngry" << "怒っている";
    QTest::newRow("mouth open") << "imgGaoh" << "口を開けている";
    QTest::newRow("having eaten") << "imgKutta" << "食べ終わった";
    QTest::newRow("the swimming fish") << "imgFish" << "泳いでいる魚";
    QTest::newRow("fish 1 left") << "imgFishL1" << "左向きの魚1";
    QTest::newRow("fish 5 right") << "imgFishR5" << "右向きの魚5";
    QTest::newRow("current fish left") << "imgFishLeft" << "今の魚・左向き";
}

// Most of these pictures are hidden at the start; they are looked up by object name and must have
// their role and name all the same.
void tst_GulpoMainDesktop::picturesNamed()
{
    QFETCH(QString, picture);
    QFETCH(QString, name);
    auto *image = w->findChild<platform::TImage *>(picture);
    QVERIFY(image);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(image);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void tst_GulpoMainDesktop::labelAndButtonsNamedByTheirText()
{
    QCOMPARE(spokenName(w.label("Label1")), QStringLiteral("Gulpoに魚を食べさせてください"));
    QCOMPARE(spokenName(w.button("btnDisplay")), QStringLiteral("表示"));
    QCOMPARE(spokenName(w.button("btnEnd")), QStringLiteral("終了"));
}

void tst_GulpoMainDesktop::gulpoNamedWithItsFaceDescribed()
{
    // A screen reader calls him Gulpo whatever his face, and tells the face.
    // Asleep from the start; awake and happy on the tenth idle tick, asleep
    // again on the eleventh; then the eating sequence: happy, having eaten, asleep.
    const struct { const char *timer; int ticks; const char *face; } steps[] = {
        {"timGulpo", 0, "眠っている"}, {"timGulpo", 9, "眠っている"}, {"timGulpo", 1, "うれしい"},
        {"timGulpo", 1, "眠っている"}, {"timKutta", 1, "うれしい"}, {"timKutta", 1, "食べ終わった"},
        {"timKutta", 1, "眠っている"},
    };
    // The steps build on each other within one window: timGulpo has ticked 0, 9, 10 and then 11
    // times. No fish is given to Gulpo; timKutta is ticked directly to go through the eating
    // faces.
    QObject *gulpo = w.image("imgGulpo");
    for (const auto &step : steps) {
        for (int i = 0; i < step.ticks; ++i)
            tick(w.timer(QString::fromLatin1(step.timer)));
        // The name is checked at each step as well, since a change of face must alter only the
        // description.
        QCOMPARE(spoken(gulpo, QAccessible::Name), QStringLiteral("Gulpo"));
        QCOMPARE(spoken(gulpo, QAccessible::Description), QString::fromUtf8(step.face));
    }
}

QTEST_MAIN(tst_GulpoMainDesktop)
#include "tst_gulpomain_desktop.moc"
