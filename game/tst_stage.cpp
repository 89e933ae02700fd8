// The scene's scaling without a window: the factor and corner a window of a
// given size shows the designed scene at, and the way back to designed pixels.
#include "Stage.h"

#include <QTest>

namespace {

// 1920 x 1080 holds the 567 x 378 scene twice over, with margins of 393 and 162.
const Stage Doubled{2, QPoint(393, 162)};

} // namespace

class tst_Stage : public QObject
{
    Q_OBJECT
private slots:
    void fitting_data();
    void fitting();
    void toDesignedFloors();
};

void tst_Stage::fitting_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("as designed") << QSize(567, 378) << 1 << QPoint(0, 0);
    QTest::newRow("1024x768: height allows 2, width 1") << QSize(1024, 768) << 1 << QPoint(228, 195);
    QTest::newRow("1366x768") << QSize(1366, 768) << 2 << QPoint(116, 6);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 2 << QPoint(393, 162);
    QTest::newRow("3840x2160: width allows 6, height 5") << QSize(3840, 2160) << 5 << QPoint(502, 135);
    QTest::newRow("odd margin") << QSize(1135, 757) << 2 << QPoint(0, 0);
    QTest::newRow("smaller than the scene: its corner stays") << QSize(480, 320) << 1 << QPoint(0, 0);
}

void tst_Stage::fitting()
{
    QFETCH(QSize, window);
    QFETCH(int, factor);
    QFETCH(QPoint, origin);

    const Stage stage = Stage::fitting(window, QSize(567, 378));
    QCOMPARE(stage.factor, factor);
    QCOMPARE(stage.origin, origin);
    // The scene lies wholly inside the window wherever it fits.
    if (window.width() >= 567 && window.height() >= 378)
        QVERIFY(QRect(QPoint(), window).contains(stage.toWindow(QRect(0, 0, 567, 378))));
}

void tst_Stage::toDesignedFloors()
{
    // Every window pixel belongs to exactly one scene pixel, also left of and
    // above the scene.
    for (const QPoint p : {QPoint(393, 162), QPoint(394, 163), QPoint(392, 161), QPoint(391, 160), QPoint(0, 0)})
        QVERIFY(Doubled.toWindow(QRect(Doubled.toDesigned(p), QSize(1, 1))).contains(p));
    QCOMPARE(Doubled.toDesigned(QPoint(392, 161)), QPoint(-1, -1));
    QCOMPARE(Doubled.toDesigned(Doubled.toWindow(QRect(399, 148, 106, 117))), QRect(399, 148, 106, 117));
}

QTEST_APPLESS_MAIN(tst_Stage)

#include "tst_stage.moc"
