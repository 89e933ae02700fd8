// Micro-benchmark of Gulpo: one move of an active drag over the window's
// background, the fish following the cursor and the window repainted.

#include "Drag.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "testing/GameWindow.h"

#include <QTest>
#include <QWindow>

class bench_Gulpo : public QObject
{
    Q_OBJECT
private slots:
    void dragMoveOfTheFish();
};

void bench_Gulpo::dragMoveOfTheFish()
{
    testing::GameWindow game;
    QVERIFY(game.open());
    QWindow *window = game->windowHandle();
    platform::TImage *fish = game.image("imgFish");
    game.timer("timFish")->setEnabled(false); // the fish holds still for the press

    QTest::mousePress(window, Qt::LeftButton, {}, fish->geometry().center());
    QTest::mouseMove(window, QPoint(300, 220));
    QVERIFY(platform::Drag::current() && platform::Drag::current()->isActive());

    int x = 300;
    QBENCHMARK {
        x = x == 300 ? 310 : 300;
        QTest::mouseMove(window, QPoint(x, 220));
        QCoreApplication::processEvents(); // the fish repainted where it now stands
    }
    QVERIFY(fish->x() < 300);

    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(x, 220));
    game.close();
}

APPLICATION_TEST_MAIN(bench_Gulpo)

#include "bench_gulpo.moc"
