// Gulpo's window on today's desktops: what a screen reader calls its pictures,
// and Gulpo named Gulpo, with the face he makes as his description.
#include "Accessibility.h"
#include "GulpoMain.h"

#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QAccessible>
#include <QTest>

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
    static QString spoken(QObject *object, QAccessible::Text text)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(text) : QStringLiteral("<no interface>");
    }
    static QString spokenName(QObject *object) { return spoken(object, QAccessible::Name); }

    testing::GameWindow w;
};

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
    QObject *gulpo = w.image("imgGulpo");
    // A screen reader calls him Gulpo whatever his face, and tells the face.
    const auto heard = [gulpo](const char *face) {
        QCOMPARE(spoken(gulpo, QAccessible::Name), QStringLiteral("Gulpo"));
        QCOMPARE(spoken(gulpo, QAccessible::Description), QString::fromUtf8(face));
    };
    // Asleep from the start; awake and happy on the tenth idle tick, asleep again on the eleventh.
    heard("眠っている");
    for (int i = 0; i < 9; ++i)
        tick(w.timer("timGulpo"));
    heard("眠っている");
    tick(w.timer("timGulpo"));
    heard("うれしい");
    tick(w.timer("timGulpo"));
    heard("眠っている");

    // The eating sequence: happy, having eaten, asleep.
    tick(w.timer("timKutta"));
    heard("うれしい");
    tick(w.timer("timKutta"));
    heard("食べ終わった");
    tick(w.timer("timKutta"));
    heard("眠っている");
}

QTEST_MAIN(tst_GulpoMainDesktop)
#include "tst_gulpomain_desktop.moc"
