// Gulpo's sounds: which one each moment of the game plays, the snore's ten
// seconds, nothing at all with sounds off, and the setting kept in a file that
// may be missing, damaged or not a file at all.
#include "Application.h"
#include "ErrorBox.h"
#include "GulpoMain.h"
#include "SafeFile.h"

#include "QuietMessages.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"
#include "ApplicationTestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <cerrno>
#include <cstring>

#include <memory>
#include <optional>

using Sound = Sounds::Sound;
using SoundList = QList<Sound>;

namespace {

const QPoint Background(300, 220);
const QPoint OverGulpo(450, 200);
const QPoint OverBtnEnd(450, 330);

// What the player does, one step of a row.
enum class Step { DropOnGulpo, DropOnBackground, DropAfterGulpo, DropOnButton, EscapeDrag, EatTick, IdleTick };

// Where the settings live in test mode, as the game names them.
QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tenro-gulpo/gulpo.ini");
}

void removeSettings()
{
    const QString path = settingsPath();
    QFile::remove(path);
    QDir(path).removeRecursively();
}

} // namespace

Q_DECLARE_METATYPE(Step)

class tst_Sounds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void momentsOfTheGame_data();
    void momentsOfTheGame();
    void angerAndTearsHaveTheirOwnSounds();
    void snoreAtMostEveryTenSeconds_data();
    void snoreAtMostEveryTenSeconds();
    void nothingWhenOff();
    void settingsFile_data();
    void settingsFile();

private:
    QString face() const { return storedPictureOf(w.get(), w.image("imgGulpo")); }
    // Sounds that go to the recorder, timed by the test's clock.
    void record(Sounds &sounds)
    {
        sounds.setOutput([this](Sound sound) { played.append(sound); });
        sounds.setClock([this] { return now; });
    }

    testing::GameWindow w;
    SoundList played;
    qint64 now = 0;
    std::optional<testing::QuietMessages> quiet;
};

void tst_Sounds::initTestCase()
{
    quiet.emplace({testing::PlatformCannot});
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Sounds::init()
{
    removeSettings();
    QVERIFY(w.open());
    w->setRandom(QRandomGenerator(20010401));
    played.clear();
    now = 0;
    record(*w->sounds());
}

void tst_Sounds::cleanup()
{
    w.close();
    removeSettings();
}

void tst_Sounds::momentsOfTheGame_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<SoundList>("expected");

    using enum Step;
    QTest::newRow("Gulpo eats") << QList{DropOnGulpo} << SoundList{Sound::Gulp};
    QTest::newRow("the whole meal") << QList{DropOnGulpo, EatTick, EatTick, EatTick}
                                    << SoundList{Sound::Gulp, Sound::Chirp, Sound::Snore};
    QTest::newRow("dropped away from Gulpo") << QList{DropOnBackground} << SoundList{Sound::Chirp};
    QTest::newRow("taken away with Escape") << QList{EscapeDrag} << SoundList{Sound::Chirp};
    QTest::newRow("dropped on a button") << QList{DropOnButton} << SoundList{};
    QTest::newRow("awake for a tick") << QList<Step>(10, IdleTick) << SoundList{};
    QTest::newRow("dozing off again") << QList<Step>(11, IdleTick) << SoundList{Sound::Snore};
    // The meal's end comes well within ten seconds of the doze before it.
    QTest::newRow("dozing off, then a meal")
        << (QList<Step>(11, IdleTick) << DropOnGulpo << EatTick << EatTick << EatTick)
        << SoundList{Sound::Snore, Sound::Gulp, Sound::Chirp};
}

void tst_Sounds::momentsOfTheGame()
{
    QFETCH(QList<Step>, steps);
    QFETCH(SoundList, expected);

    for (Step step : steps) {
        switch (step) {
        case Step::DropOnGulpo:
            w.drag({Background, OverGulpo});
            break;
        case Step::DropOnBackground:
            w.drag({Background});
            break;
        case Step::DropAfterGulpo:
            w.drag({Background, OverGulpo, Background});
            break;
        case Step::DropOnButton:
            w.drag({Background, OverBtnEnd});
            QCOMPARE(w.boxes.texts(), QStringList{"ここは駐魚禁止です"});
            break;
        case Step::EscapeDrag:
            w.mouse.press(Qt::LeftButton, w.fishCentre());
            w.mouse.moveTo(Background);
            QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            w.mouse.release(Qt::LeftButton, Background);
            break;
        case Step::EatTick:
            tick(w.timer("timKutta"));
            break;
        case Step::IdleTick:
            tick(w.timer("timGulpo"));
            break;
        }
        now += 1000;
    }
    QCOMPARE(played, expected);
}

void tst_Sounds::angerAndTearsHaveTheirOwnSounds()
{
    for (int i = 0; i < 8; ++i) {
        played.clear();
        w.drag({Background, OverGulpo, Background});
        const QString shown = face();
        QVERIFY2(shown == "imgAngry" || shown == "imgWeep", qPrintable(shown));
        QCOMPARE(played, SoundList{shown == "imgAngry" ? Sound::Grumble : Sound::Sob});
    }
}

void tst_Sounds::snoreAtMostEveryTenSeconds_data()
{
    QTest::addColumn<QList<qint64>>("times"); // ms when a snore is asked for
    QTest::addColumn<QList<bool>>("heard");

    QTest::newRow("the first") << QList<qint64>{0} << QList<bool>{true};
    QTest::newRow("a moment too early") << QList<qint64>{0, 9999} << QList<bool>{true, false};
    QTest::newRow("ten seconds on") << QList<qint64>{0, 10000} << QList<bool>{true, true};
    QTest::newRow("a refused one does not restart the wait")
        << QList<qint64>{0, 6000, 10000, 19999, 20000} << QList<bool>{true, false, true, false, true};
    QTest::newRow("long after") << QList<qint64>{5000, 60000, 69999, 70001}
                                << QList<bool>{true, true, false, true};
}

void tst_Sounds::snoreAtMostEveryTenSeconds()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<bool>, heard);

    Sounds sounds;
    record(sounds);
    for (qsizetype i = 0; i < times.size(); ++i) {
        played.clear();
        now = times[i];
        sounds.play(Sound::Gulp); // other sounds have no say in it
        sounds.play(Sound::Snore);
        QCOMPARE(played.contains(Sound::Snore), heard[i]);
        QCOMPARE(played.first(), Sound::Gulp);
    }
}

void tst_Sounds::nothingWhenOff()
{
    w->sounds()->setOn(false);
    w.drag({Background, OverGulpo});
    for (int i = 0; i < 3; ++i)
        tick(w.timer("timKutta"));
    w.drag({Background, OverGulpo, Background});
    for (int i = 0; i < 11; ++i)
        tick(w.timer("timGulpo"));
    QCOMPARE(played, SoundList{});

    // A snore not played while off does not hold back the next one.
    w->sounds()->setOn(true);
    w->sounds()->play(Sound::Snore);
    QCOMPARE(played, SoundList{Sound::Snore});
}

void tst_Sounds::settingsFile_data()
{
    QTest::addColumn<QByteArray>("contents"); // "<dir>": a folder in the file's place
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("remembered"); // the choice made now is written for the next run

    QTest::newRow("no file") << QByteArray() << true << true;
    QTest::newRow("turned off") << QByteArray("[sound]\non=false\n") << false << true;
    QTest::newRow("turned on") << QByteArray("[sound]\non=true\n") << true << true;
    QTest::newRow("other settings only") << QByteArray("[General]\nsize=3\n") << true << true;
    QTest::newRow("garbage") << QByteArray("\x01\xff[[sound\n=\0\0on=\"\\\n\xc3(", 20) << true << true;
    QTest::newRow("a folder in its place") << QByteArray("<dir>") << true << false;
}

void tst_Sounds::settingsFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, on);
    QFETCH(bool, remembered);

    const QString path = settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (contents == "<dir>") {
        QVERIFY(QDir().mkpath(path));
    } else if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    {
        Sounds sounds;
        QCOMPARE(sounds.isOn(), on);
        sounds.setOn(!on);
        QCOMPARE(sounds.isOn(), !on); // this run keeps the choice in any case
    }
    // Read as the next run reads it; Qt's own cache would answer from memory.
    QFile file(path);
    const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QCOMPARE(written.contains(on ? "[sound]\non=false" : "[sound]\non=true"), remembered);
    // A choice that cannot be kept is said, with the file and the reason.
    const QStringList said{platform::withFullStop(platform::writeFailureMessage(
        QStringLiteral("保存"), path, QString::fromLocal8Bit(std::strerror(EISDIR))))};
    QCOMPARE(w.boxes.texts(), remembered ? QStringList() : said);
}

APPLICATION_TEST_MAIN(tst_Sounds)

#include "tst_sounds.moc"
