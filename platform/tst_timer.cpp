#include "Timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class tst_Timer : public QObject
{
    Q_OBJECT
private slots:
    void createdAsDesigned();
    void enablingRunningTimerKeepsItsPeriod();
    void enablingStoppedTimerStartsFreshPeriod();
};

void tst_Timer::createdAsDesigned()
{
    QObject window;
    platform::Timer on(QStringLiteral("timGulpo"), true, &window);
    platform::Timer off(QStringLiteral("timKutta"), false, &window);
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("timGulpo")), &on);
    QCOMPARE(on.interval(), 1000);
    QVERIFY(on.enabled());
    QVERIFY(!off.enabled());
    QVERIFY(!off.isSingleShot());
}

// Waits until the running timer has used up part of its period, so that a
// restart would show as more time remaining than before.
static void letSomeOfThePeriodPass(const QTimer &timer, int remaining)
{
    QTRY_VERIFY(timer.remainingTime() <= remaining);
}

void tst_Timer::enablingRunningTimerKeepsItsPeriod()
{
    platform::Timer timer(QStringLiteral("t"), true, nullptr);
    letSomeOfThePeriodPass(timer, 980);
    const int before = timer.remainingTime();
    timer.setEnabled(true);
    // A restart would put the remaining time back near the full second.
    QVERIFY(timer.remainingTime() <= before);
    QVERIFY(timer.enabled());
}

void tst_Timer::enablingStoppedTimerStartsFreshPeriod()
{
    platform::Timer timer(QStringLiteral("t"), true, nullptr);
    // The rule is the same for any period; a short one makes the real tick come soon.
    timer.setInterval(100);
    QSignalSpy ticks(&timer, &QTimer::timeout);
    letSomeOfThePeriodPass(timer, 50);
    timer.setEnabled(false);
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.remainingTime(), -1);
    QElapsedTimer sinceEnabled;
    sinceEnabled.start();
    timer.setEnabled(true);
    // What is left of a fresh period (a coarse timer may end 5 % early),
    // however long the machine took in between; of the old one, 50 ms at most
    // were left.
    const int remaining = timer.remainingTime();
    QVERIFY2(remaining >= 94 - sinceEnabled.elapsed(), qPrintable(QString::number(remaining)));
    QVERIFY(ticks.wait(2000));
    QCOMPARE(ticks.size(), 1);
}

QTEST_GUILESS_MAIN(tst_Timer)
#include "tst_timer.moc"
