// Gulpo's window on today's desktops: what a screen reader calls its pictures,
// Gulpo named after the face it makes, and where the dragged fish goes when
// the window system keeps the window's place on the screen to itself.
#include "Accessibility.h"
#include "GulpoMain.h"

#include <QAccessible>
#include <QTest>

#include <memory>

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
    void gulpoNamedAfterItsFace();
    void placementInClient_data();
    void placementInClient();
    void placementInClientMatchesTheRuleOnTheDesignedFrame();

private:
    QString spokenName(QObject *object) const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }
    static void tick(QTimer *timer) { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }

    std::unique_ptr<TfrmMain> w;
};

void tst_GulpoMainDesktop::initTestCase()
{
    platform::installAccessibility();
}

void tst_GulpoMainDesktop::init()
{
    Game = GameState();
    w = std::make_unique<TfrmMain>();
    frmMain = w.get();
}

void tst_GulpoMainDesktop::cleanup()
{
    w.reset();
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
    QCOMPARE(spokenName(w->Label1), QStringLiteral("Gulpoに魚を食べさせてください"));
    QCOMPARE(spokenName(w->btnDisplay), QStringLiteral("表示"));
    QCOMPARE(spokenName(w->btnEnd), QStringLiteral("終了"));
}

void tst_GulpoMainDesktop::gulpoNamedAfterItsFace()
{
    // Asleep from the start; awake and happy on the tenth idle tick, asleep again on the eleventh.
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("眠っている"));
    for (int i = 0; i < 9; ++i)
        tick(w->timGulpo);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("眠っている"));
    tick(w->timGulpo);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("うれしい"));
    tick(w->timGulpo);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("眠っている"));

    // The eating sequence: happy, having eaten, asleep.
    tick(w->timKutta);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("うれしい"));
    tick(w->timKutta);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("食べ終わった"));
    tick(w->timKutta);
    QCOMPARE(spokenName(w->imgGulpo), QStringLiteral("眠っている"));
}

void tst_GulpoMainDesktop::placementInClient_data()
{
    QTest::addColumn<QPoint>("cursor"); // in the window's client coordinates
    QTest::addColumn<QSize>("fish");
    QTest::addColumn<QPoint>("placed");

    // Left + width = x + 4 - 5, Top + height = y + 4 + 19 - 5.
    QTest::newRow("middle of the window") << QPoint(200, 150) << QSize(32, 32) << QPoint(167, 136);
    QTest::newRow("client's corner") << QPoint(0, 0) << QSize(32, 32) << QPoint(-33, -14);
    QTest::newRow("above the client area") << QPoint(10, -12) << QSize(32, 32) << QPoint(-23, -26);
    QTest::newRow("a fish of another size") << QPoint(200, 150) << QSize(33, 20) << QPoint(166, 148);
}

void tst_GulpoMainDesktop::placementInClient()
{
    QFETCH(QPoint, cursor);
    QFETCH(QSize, fish);
    QFETCH(QPoint, placed);
    QCOMPARE(fishPlacementInClient(cursor, fish), placed);
    // The fish ends one pixel left of the hot spot, so the hot spot never lies on it.
    QCOMPARE(placed.x() + fish.width(), cursor.x() - 1);
}

void tst_GulpoMainDesktop::placementInClientMatchesTheRuleOnTheDesignedFrame()
{
    // On a desktop whose frame is the designed one, 4 pixels and a 19-pixel
    // caption bar, both computations put the fish in the same place.
    const QSize fish(32, 32);
    for (const QPoint corner : {QPoint(185, 94), QPoint(0, 0), QPoint(-50, 700)}) {
        const QPoint client = corner + QPoint(4, 4 + 19);
        for (const QPoint cursor : {QPoint(0, 0), QPoint(120, 80), QPoint(566, 377), QPoint(-3, -20)})
            QCOMPARE(fishPlacementInClient(cursor, fish), fishPlacement(client + cursor, corner, client, fish));
    }
}

QTEST_MAIN(tst_GulpoMainDesktop)
#include "tst_gulpomain_desktop.moc"
