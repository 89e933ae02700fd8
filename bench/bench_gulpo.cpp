// Micro-benchmark of Gulpo: one move of an active drag over the window's
// background, the fish following the cursor and the window repainted.

#include "Drag.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"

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
    Game = GameState();
    frmMain = new TfrmMain;
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QWindow *window = frmMain->windowHandle();
    frmMain->timFish->setEnabled(false); // the fish holds still for the press

    QTest::mousePress(window, Qt::LeftButton, {}, frmMain->imgFish->geometry().center());
    QTest::mouseMove(window, QPoint(300, 220));
    QVERIFY(platform::Drag::current() && platform::Drag::current()->isActive());

    int x = 300;
    QBENCHMARK {
        x = x == 300 ? 310 : 300;
        QTest::mouseMove(window, QPoint(x, 220));
        QCoreApplication::processEvents(); // the fish repainted where it now stands
    }
    QVERIFY(frmMain->imgFish->x() < 300);

    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(x, 220));
    delete frmMain;
    frmMain = nullptr;
}

APPLICATION_TEST_MAIN(bench_Gulpo)

#include "bench_gulpo.moc"
