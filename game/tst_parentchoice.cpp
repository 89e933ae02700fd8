// The parent's choice after the hold on 終了 in child mode (go on, leave child
// mode, end the game; the sound, its volume and the play-time limit, each
// kept), and the play-time limit: at its end Gulpo yawns, falls asleep and the
// game ends with no box. The limit's clock is the test's own: no waiting.
#include "ChildMode.h"
#include "GulpoMain.h"
#include "ParentChoice.h"
#include "PlayTime.h"

#include "ApplicationTestMain.h"
#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Sound = Sounds::Sound;

namespace {

QVariant kept(const QString &key)
{
    return QSettings(testing::GameWindow::settingsFile(), QSettings::IniFormat).value(key);
}

} // namespace

class tst_ParentChoice : public QObject
{
    Q_OBJECT
public:
    static void initMain() { testing::GameWindow::useOwnSettingsFolder(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choiceOffersWhatAParentSets();
    void choices_data();
    void choices();
    void settingsKeptAndApplied();
    void limitKeptOnlyAmongTheChoices_data();
    void limitKeptOnlyAmongTheChoices();
    void gulpoFallsAsleepAtTheEndOfPlayTime_data();
    void gulpoFallsAsleepAtTheEndOfPlayTime();
    void noSleepWhileTheParentChooses();

private:
    void startChildGame()
    {
        QVERIFY(w.openAgain());
        w->sounds()->setOutput([this](Sound sound) { played.append(sound); });
        QVERIFY(w.enterChildMode(false));
    }
    // The hold on 終了 to its end, without its wait.
    ParentChoice *openChoice()
    {
        const QPoint end = w.button("btnEnd")->geometry().center();
        w.mouse.press(Qt::LeftButton, end);
        tick(w->childMode()->holdTimer());
        w.mouse.release(Qt::LeftButton, end);
        return w->childMode()->parentChoice();
    }
    template<typename T>
    T *in(ParentChoice *choice, const char *name)
    {
        T *found = choice->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("the parent's choice has no %s", name);
        return found;
    }
    void saveShot(const QString &name)
    {
        // SHOTS_DIR=folder keeps what the window shows, to be looked at.
        if (const QString folder = qEnvironmentVariable("SHOTS_DIR"); !folder.isEmpty())
            w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    testing::GameWindow w;
    QList<Sound> played;
    qint64 now = 0;
    std::optional<testing::QuietMessages> quiet;
};

void tst_ParentChoice::initTestCase()
{
    quiet.emplace({testing::PlatformCannot, testing::NotAccepted});
    w.playClock = [this] { return now; };
}

void tst_ParentChoice::init()
{
    QFile::remove(testing::GameWindow::settingsFile());
    played.clear();
    now = 1'000'000;
    w.boxes.clear();
    startChildGame();
}

void tst_ParentChoice::cleanup()
{
    QCOMPARE(w.boxes.texts(), QStringList());
    w.close();
    QFile::remove(testing::GameWindow::settingsFile());
}

void tst_ParentChoice::choiceOffersWhatAParentSets()
{
    ParentChoice *choice = openChoice();
    QVERIFY(choice);
    QVERIFY(choice->isVisible());
    // It covers the whole game, which goes on behind it.
    QCOMPARE(choice->geometry(), w->rect());
    QCOMPARE(QApplication::focusWidget(), in<QPushButton>(choice, "btnGoOn"));
    QStringList texts;
    for (QAbstractButton *button : choice->findChildren<QAbstractButton *>())
        texts << button->text();
    QCOMPARE(texts, QStringList({"音を鳴らす", "大", "中", "小", "なし", "10分", "20分", "30分",
                                 "つづける", "こどもモードをやめる", "ゲームを終わる"}));
    QStringList labels;
    for (QLabel *label : choice->findChildren<QLabel *>())
        labels << label->text();
    QCOMPARE(labels, QStringList({"おうちの方へ", "音の大きさ", "遊ぶ時間"}));
    // As things stand: sound on, loud, no limit.
    QVERIFY(in<QCheckBox>(choice, "chkSound")->isChecked());
    QVERIFY(in<QRadioButton>(choice, "optVolume0")->isChecked());
    QVERIFY(in<QRadioButton>(choice, "optMinutes0")->isChecked());
    saveShot(QStringLiteral("parent-choice"));

    // Nothing of the game behind can be reached: a click on the fish, an arrow key.
    const QPoint fish = w.image("imgFish")->geometry().center();
    w.mouse.press(Qt::LeftButton, fish);
    w.mouse.release(Qt::LeftButton, fish);
    QTest::keyClick(w->windowHandle(), Qt::Key_Right);
    QVERIFY(!platform::Drag::current());
    QVERIFY(w->childMode()->parentChoice());
}

void tst_ParentChoice::choices_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stillChildMode");
    QTest::addColumn<bool>("gameGoesOn");
    QTest::newRow("つづける") << "btnGoOn" << true << true;
    QTest::newRow("Enter on つづける") << "Enter" << true << true;
    QTest::newRow("Escape") << "Escape" << true << true;
    QTest::newRow("こどもモードをやめる") << "btnLeaveChildMode" << false << true;
    QTest::newRow("ゲームを終わる") << "btnEndGame" << true << false;
}

void tst_ParentChoice::choices()
{
    QFETCH(QString, how);
    QFETCH(bool, stillChildMode);
    QFETCH(bool, gameGoesOn);
    ParentChoice *choice = openChoice();
    QVERIFY(choice);
    if (how == "Enter")
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    else if (how == "Escape")
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    else
        QTest::mouseClick(in<QPushButton>(choice, qPrintable(how)), Qt::LeftButton);
    QVERIFY(!w->childMode()->parentChoice());
    QTRY_COMPARE(w->isVisible(), gameGoesOn);
    if (!gameGoesOn)
        return;
    QCOMPARE(w->childMode()->isOn(), stillChildMode);
    QVERIFY(!w->findChild<ParentChoice *>() || !w->findChild<ParentChoice *>()->isVisible());
    if (stillChildMode) {
        // Back to play: no button has the focus, and a click on 終了 still ends nothing.
        QVERIFY(QApplication::focusWidget() != w.button("btnEnd"));
        QVERIFY(!w->close());
    } else {
        QVERIFY(w.button("btnDisplay")->isVisible());
    }
}

void tst_ParentChoice::settingsKeptAndApplied()
{
    ParentChoice *choice = openChoice();
    QVERIFY(choice);
    in<QCheckBox>(choice, "chkSound")->click();
    in<QRadioButton>(choice, "optVolume2")->click();
    in<QRadioButton>(choice, "optMinutes20")->click();
    QVERIFY(!w->sounds()->isOn());
    QCOMPARE(w->sounds()->volume(), Sounds::Volume::Soft);
    QCOMPARE(w->childMode()->playTime()->minutes(), 20);
    // The limit counts from the parent's choice.
    QCOMPARE(w->childMode()->playTime()->left(), std::optional<qint64>(20 * 60'000));
    QCOMPARE(kept("sound/on").toString(), "false");
    QCOMPARE(kept("child/minutes").toInt(), 20);
    in<QPushButton>(choice, "btnGoOn")->click();

    // The next game in child mode finds them.
    startChildGame();
    QVERIFY(!w->sounds()->isOn());
    QCOMPARE(w->sounds()->volume(), Sounds::Volume::Soft);
    QCOMPARE(w->childMode()->playTime()->minutes(), 20);
    choice = openChoice();
    QVERIFY(!in<QCheckBox>(choice, "chkSound")->isChecked());
    QVERIFY(in<QRadioButton>(choice, "optVolume2")->isChecked());
    QVERIFY(in<QRadioButton>(choice, "optMinutes20")->isChecked());
    in<QRadioButton>(choice, "optMinutes0")->click();
    QCOMPARE(w->childMode()->playTime()->left(), std::nullopt);
    QCOMPARE(kept("child/minutes").toInt(), 0);
}

void tst_ParentChoice::limitKeptOnlyAmongTheChoices_data()
{
    QTest::addColumn<QVariant>("inFile");
    QTest::addColumn<int>("minutes");
    QTest::newRow("10") << QVariant(10) << 10;
    QTest::newRow("30") << QVariant(30) << 30;
    QTest::newRow("15, no choice of ours") << QVariant(15) << 0;
    QTest::newRow("-10") << QVariant(-10) << 0;
    QTest::newRow("words") << QVariant("ever") << 0;
}

void tst_ParentChoice::limitKeptOnlyAmongTheChoices()
{
    QFETCH(QVariant, inFile);
    QFETCH(int, minutes);
    {
        QSettings file(testing::GameWindow::settingsFile(), QSettings::IniFormat);
        file.setValue("child/minutes", inFile);
    }
    QCOMPARE(PlayTime::keptMinutes(), minutes);
    startChildGame();
    QCOMPARE(w->childMode()->playTime()->minutes(), minutes);
}

void tst_ParentChoice::gulpoFallsAsleepAtTheEndOfPlayTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("10 minutes") << 10;
    QTest::newRow("30 minutes") << 30;
    QTest::newRow("none") << 0;
}

void tst_ParentChoice::gulpoFallsAsleepAtTheEndOfPlayTime()
{
    QFETCH(int, minutes);
    PlayTime::keepMinutes(minutes);
    startChildGame();
    QTimer *check = w->childMode()->playTime()->checkTimer();
    QCOMPARE(check->isActive(), minutes > 0);
    // A fish in the hand when the time comes is put down.
    QTest::keyClick(w->windowHandle(), Qt::Key_Left);
    QVERIFY(platform::Drag::current());

    // A second before the end, or hours on without a limit: play goes on.
    now += minutes ? minutes * 60'000 - 1000 : 5 * 3'600'000;
    tick(check);
    QVERIFY(!w->childMode()->sleepTimer()->isActive());
    QVERIFY(platform::Drag::current());
    if (!minutes)
        return;

    // The end: the fish gone, nothing moves; Gulpo yawns.
    now += 1000;
    tick(check);
    QVERIFY(w->childMode()->sleepTimer()->isActive());
    QVERIFY(!platform::Drag::current());
    QVERIFY(w.image("imgFish")->isHidden());
    for (const char *timer : {"timFish", "timGulpo", "timKutta"})
        QVERIFY2(!w.timer(timer)->isActive(), timer);
    QCOMPARE(w.image("imgGulpo")->accessibleDescription(), "口を開けている");
    QCOMPARE(storedPictureOf(w.get(), w.image("imgGulpo")), "imgGaoh");
    // The hold on 終了 opens nothing now.
    const QPoint end = w.button("btnEnd")->geometry().center();
    w.mouse.press(Qt::LeftButton, end);
    QVERIFY(!w->childMode()->holdTimer()->isActive());
    w.mouse.release(Qt::LeftButton, end);

    // Asleep, with a snore.
    tick(w->childMode()->sleepTimer());
    QCOMPARE(storedPictureOf(w.get(), w.image("imgGulpo")), "imgSleep");
    QCOMPARE(played.count(Sound::Snore), 1);
    QVERIFY(w->isVisible());
    saveShot(QStringLiteral("asleep"));
    // Then the game ends, with no box.
    tick(w->childMode()->sleepTimer());
    QTRY_VERIFY(!w->isVisible());
}

void tst_ParentChoice::noSleepWhileTheParentChooses()
{
    PlayTime::keepMinutes(10);
    startChildGame();
    QTimer *check = w->childMode()->playTime()->checkTimer();
    ParentChoice *choice = openChoice();
    QVERIFY(choice);
    now += 11 * 60'000;
    tick(check);
    QVERIFY(!w->childMode()->sleepTimer()->isActive());
    // Gone on, the next look at the time ends play.
    in<QPushButton>(choice, "btnGoOn")->click();
    tick(check);
    QVERIFY(w->childMode()->sleepTimer()->isActive());
}

APPLICATION_TEST_MAIN(tst_ParentChoice)

#include "tst_parentchoice.moc"
