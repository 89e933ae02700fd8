// The sound player: which WAV files it takes, and that without any sound
// device it drops its sounds without a word on stderr.
#include "SoundPlayer.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Clip;
using platform::SoundPlayer;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out = QByteArray(id) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        out.append('\0');
    return out;
}

QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 frame = quint16(channels * bits / 8);
    return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits));
}

QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

const QByteArray Samples = QByteArray::fromHex("0100ff7f0080feff");

} // namespace

class tst_SoundPlayer : public QObject
{
    Q_OBJECT
private slots:
    void fromWav_data();
    void fromWav();
    void silentWithoutDevice();
    void endsWhileTheDeviceBlocks();
};

void tst_SoundPlayer::fromWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("samples"); // empty: no clip
    QTest::addColumn<int>("rate");

    const QByteArray mono16 = fmt(1, 1, 22050, 16);
    QTest::newRow("16-bit mono") << riff(mono16 + chunk("data", Samples)) << Samples << 22050;
    QTest::newRow("other chunks first") << riff(chunk("LIST", "INFOx") + mono16 + chunk("fact", "abcd")
                                                + chunk("data", Samples))
                                        << Samples << 22050;
    QTest::newRow("extended format chunk") << riff(chunk("fmt ", fmt(1, 1, 8000, 16).mid(8) + le16(0))
                                                   + chunk("data", Samples))
                                           << Samples << 8000;
    QTest::newRow("no samples") << riff(mono16 + chunk("data", "")) << QByteArray() << 0;

    QTest::newRow("empty file") << QByteArray() << QByteArray() << 0;
    QTest::newRow("not RIFF") << QByteArray("RIFX" + riff(mono16 + chunk("data", Samples)).mid(4))
                              << QByteArray() << 0;
    QTest::newRow("not WAVE") << QByteArray(riff(mono16 + chunk("data", Samples)).replace("WAVE", "AVI "))
                              << QByteArray() << 0;
    QTest::newRow("stereo") << riff(fmt(1, 2, 22050, 16) + chunk("data", Samples)) << QByteArray() << 0;
    QTest::newRow("8-bit") << riff(fmt(1, 1, 22050, 8) + chunk("data", Samples)) << QByteArray() << 0;
    QTest::newRow("floating point") << riff(fmt(3, 1, 22050, 16) + chunk("data", Samples)) << QByteArray() << 0;
    QTest::newRow("no rate") << riff(fmt(1, 1, 0, 16) + chunk("data", Samples)) << QByteArray() << 0;
    QTest::newRow("samples before the format") << riff(chunk("data", Samples) + mono16) << QByteArray() << 0;
    QTest::newRow("no format") << riff(chunk("data", Samples)) << QByteArray() << 0;
    QTest::newRow("no samples chunk") << riff(mono16) << QByteArray() << 0;
    QTest::newRow("cut short") << riff(mono16 + chunk("data", Samples)).chopped(2) << QByteArray() << 0;
    QTest::newRow("half a sample") << riff(mono16 + chunk("data", Samples.left(3))) << QByteArray() << 0;
    QTest::newRow("format chunk cut short") << riff(mono16.left(20)) << QByteArray() << 0;
    QTest::newRow("chunk size past the end") << riff(chunk("LIST", "INFO").replace(4, 4, le32(0xfffffff0u)) + mono16
                                                     + chunk("data", Samples))
                                             << QByteArray() << 0;
}

void tst_SoundPlayer::fromWav()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, samples);
    QFETCH(int, rate);

    const Clip clip = Clip::fromWav(file);
    QCOMPARE(clip.isEmpty(), samples.isEmpty());
    if (!samples.isEmpty()) {
        QCOMPARE(clip.samples, samples);
        QCOMPARE(clip.rate, rate);
    }
}

void tst_SoundPlayer::silentWithoutDevice()
{
    // No sound server to reach and, on a machine without a sound card as in CI,
    // no device at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    QTemporaryFile captured;
    QVERIFY(captured.open());
    fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    QVERIFY(savedStderr >= 0);
    dup2(captured.handle(), STDERR_FILENO);
    {
        SoundPlayer player;
        QVERIFY(player.isIdle());
        // Silence, so that a machine with a device plays nothing audible.
        const Clip quiet{QByteArray(2 * 2205, '\0'), 22050};
        for (int i = 0; i < 3; ++i) {
            player.play(quiet);
            QTRY_VERIFY_WITH_TIMEOUT(player.isIdle(), 10000);
        }
        player.play(quiet); // still waiting or playing as the player goes
    }
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    // The descriptor shared its offset with stderr: read the file afresh.
    QFile written(captured.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

// A sound device that takes a few samples and then blocks for good, as a
// stuck sound server does: ALSA's file device writing into a FIFO whose
// reader never reads. The player goes at once all the same.
void tst_SoundPlayer::endsWhileTheDeviceBlocks()
{
    QTemporaryDir dir;
    const QByteArray fifoPath = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    QCOMPARE(mkfifo(fifoPath.constData(), 0600), 0);
    const int reader = open(fifoPath.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const int pipeSize = fcntl(reader, F_SETPIPE_SZ, 4096);
    QVERIFY(pipeSize > 0);
    // The configuration in the test's folder is the only one ALSA reads.
    const QString config = dir.filePath(QStringLiteral("asound.conf"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pcm.!default { type file slave { pcm { type null } } file \"" + fifoPath
                   + "\" format raw }\n");
    }
    const QByteArray previousConfig = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));
    const auto restore = qScopeGuard([&] {
        if (previousConfig.isEmpty())
            qunsetenv("ALSA_CONFIG_PATH");
        else
            qputenv("ALSA_CONFIG_PATH", previousConfig);
    });

    auto player = std::make_unique<SoundPlayer>();
    player->play(Clip{QByteArray(2 * 22050, '\0'), 22050}); // a second: more than the FIFO holds
    // Stuck: the FIFO is full and the player's thread waits in a write.
    const auto filled = [&] {
        int queued = 0;
        return ioctl(reader, FIONREAD, &queued) == 0 && queued >= pipeSize;
    };
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 10000);
    QVERIFY(!player->isIdle());

    // Gone on another thread, so that a player that waits forever fails the
    // test instead of hanging it.
    std::mutex mutex;
    std::condition_variable done;
    bool gone = false;
    std::thread ending([&] {
        player.reset();
        const std::lock_guard lock(mutex);
        gone = true;
        done.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(5), [&] { return gone; });
    }
    const bool wentAtOnce = gone;

    // Let the thread left behind play out and close the device: read the
    // FIFO until its writer goes.
    fcntl(reader, F_SETFL, 0);
    char buffer[4096];
    pollfd readable{reader, POLLIN, 0};
    while (poll(&readable, 1, 10000) > 0 && read(reader, buffer, sizeof buffer) > 0) {
    }
    close(reader);
    ending.join();
    QVERIFY(wentAtOnce);
}

QTEST_GUILESS_MAIN(tst_SoundPlayer)
#include "tst_soundplayer.moc"
