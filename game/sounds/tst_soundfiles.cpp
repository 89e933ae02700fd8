// Gulpo's sound files: each is a short 16-bit mono PCM WAV file, loud enough to
// hear and never clipped, the resources hold them as committed, and the tool
// still makes every one of them byte for byte.
#include "SoundPlayer.h"

#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using testing::readAll;
using testing::word;
using testing::dword;

namespace {

const QStringList Sounds = {"Gulp.wav", "Chirp.wav", "Grumble.wav", "Sob.wav", "Snore.wav"};

// The level in dB of full scale of a file's samples after a 200 Hz high-pass,
// which stands in for a small speaker that gives nothing below: a two-pole
// Butterworth filter (the audio cookbook's biquad, as sox's highpass).
double levelOnSmallSpeakers(const QByteArray &file)
{
    const double rate = dword(file, 24);
    const double w0 = 2 * M_PI * 200 / rate;
    const double alpha = std::sin(w0) / (2 * M_SQRT1_2);
    const double a0 = 1 + alpha;
    const double b0 = (1 + std::cos(w0)) / 2 / a0, b1 = -(1 + std::cos(w0)) / a0, b2 = b0;
    const double a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, sumOfSquares = 0;
    const qsizetype count = (file.size() - 44) / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const double x = qFromLittleEndian<qint16>(file.constData() + 44 + 2 * i) / 32768.0;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        sumOfSquares += y * y;
    }
    return 10 * std::log10(sumOfSquares / count);
}

} // namespace

class tst_SoundFiles : public QObject
{
    Q_OBJECT
private slots:
    void shortHearableUnclipped_data();
    void shortHearableUnclipped();
    void resourcesHoldTheCommittedFiles_data();
    void resourcesHoldTheCommittedFiles();
    void toolReproducesTheFiles();
    void balancedOnSmallSpeakers();
};

void tst_SoundFiles::shortHearableUnclipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("loudest"); // the highest peak allowed

    QTest::newRow("gulp") << "Gulp.wav" << 32000;
    QTest::newRow("chirp") << "Chirp.wav" << 32000;
    QTest::newRow("grumble") << "Grumble.wav" << 32000;
    QTest::newRow("sob") << "Sob.wav" << 32000;
    QTest::newRow("soft snore") << "Snore.wav" << 16384;
}

void tst_SoundFiles::shortHearableUnclipped()
{
    QFETCH(QString, name);
    QFETCH(int, loudest);

    const QByteArray file = readAll(QDir(SOUNDS_DIR).filePath(name));
    QVERIFY(file.size() > 44);
    // The plain 44-byte header: RIFF, the format, the samples.
    QCOMPARE(file.left(4), "RIFF");
    QCOMPARE(dword(file, 4), quint32(file.size() - 8));
    QCOMPARE(file.mid(8, 8), "WAVEfmt ");
    QCOMPARE(dword(file, 16), 16u);
    QCOMPARE(word(file, 20), 1);  // PCM
    QCOMPARE(word(file, 22), 1);  // mono
    const quint32 rate = dword(file, 24);
    QVERIFY2(rate >= 8000 && rate <= 24000, qPrintable(QString::number(rate)));
    QCOMPARE(dword(file, 28), rate * 2);
    QCOMPARE(word(file, 32), 2);
    QCOMPARE(word(file, 34), 16);
    QCOMPARE(file.mid(36, 4), "data");
    QCOMPARE(dword(file, 40), quint32(file.size() - 44));

    const qsizetype count = (file.size() - 44) / 2;
    const double seconds = double(count) / rate;
    QVERIFY2(seconds >= 0.2 && seconds <= 1.5, qPrintable(QString::number(seconds)));

    double sumOfSquares = 0;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int s = qFromLittleEndian<qint16>(file.constData() + 44 + 2 * i);
        sumOfSquares += double(s) * s;
        peak = qMax(peak, qAbs(s));
    }
    const double rms = std::sqrt(sumOfSquares / count);
    // Not silent: an RMS level above -30 dB of full scale.
    QVERIFY2(rms > 32768 * 0.0316, qPrintable(QString::number(rms)));
    QVERIFY2(peak <= loudest, qPrintable(QString::number(peak)));

    // And the game's reader takes it as it is.
    const platform::Clip clip = platform::Clip::fromWav(file);
    QCOMPARE(clip.rate, int(rate));
    QCOMPARE(clip.samples, file.mid(44));
}

void tst_SoundFiles::resourcesHoldTheCommittedFiles_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : Sounds)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_SoundFiles::resourcesHoldTheCommittedFiles()
{
    QFETCH(QString, name);
    const QByteArray committed = readAll(QDir(SOUNDS_DIR).filePath(name));
    QVERIFY(!committed.isEmpty());
    QCOMPARE(readAll(":/sounds/" + name), committed);
}

void tst_SoundFiles::toolReproducesTheFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess tool;
    tool.start(MAKESOUNDS, {dir.path()});
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name).size(), Sounds.size());
    for (const QString &name : Sounds) {
        const QByteArray committed = readAll(QDir(SOUNDS_DIR).filePath(name));
        QVERIFY2(!committed.isEmpty(), qPrintable(name));
        QVERIFY2(readAll(QDir(dir.path()).filePath(name)) == committed, qPrintable(name + " differs"));
    }
}

void tst_SoundFiles::balancedOnSmallSpeakers()
{
    // Within 4 dB of each other through a small speaker, and each loud enough.
    double quietest = 0, loudest = -200;
    QStringList levels;
    for (const QString &name : Sounds) {
        const double level = levelOnSmallSpeakers(readAll(QDir(SOUNDS_DIR).filePath(name)));
        levels.append(QStringLiteral("%1 %2").arg(name).arg(level, 0, 'f', 1));
        quietest = qMin(quietest, level);
        loudest = qMax(loudest, level);
    }
    QVERIFY2(loudest - quietest <= 4, qPrintable(levels.join(QLatin1String(", "))));
    QVERIFY2(quietest >= -24, qPrintable(levels.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(tst_SoundFiles)
#include "tst_soundfiles.moc"
