/*
 * Decides whether a requested sound is heard and passes it to the output that was set, or else to
 * a sound device player made on first use. play() asks the audible check and the on setting before
 * the snore gap, so a snore that is refused does not start the gap anew. The on and volume
 * settings are read once and cached, and their setters change cache and settings together.
 */
#include "Sounds.h"

#include "GameSettings.h"
#include "SoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

namespace {

const QString SoundKey = QStringLiteral("sound/on");
const QString VolumeKey = QStringLiteral("sound/volume");
// In the order of Sounds::Volume: the name kept in the settings, the share of
// the full level in percent.
const char *const VolumeNames[] = {"loud", "medium", "soft"};
const int VolumePercent[] = {100, 50, 25};

// In the order of Sound (Sound.h).
const char *const FileNames[] = {"Gulp", "Chirp", "Grumble", "Sob", "Snore"};

} // namespace

Sounds::Sounds()
{
    // The timer is shared by all objects that keep this clock and starts at its first call. That
    // call gives about 0, which is why m_lastSnore is an optional and not a 0.
    m_clock = [] {
        static QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    };
}

Sounds::~Sounds() = default;

bool Sounds::isOn()
{
    if (!m_on)
        m_on = gameSettings().value(SoundKey, true).toBool();
    return *m_on;
}

void Sounds::setOn(bool on)
{
    m_on = on;
    keepGameSetting(SoundKey, on);
}

Sounds::Volume Sounds::volume()
{
    if (!m_volume) {
        const QString name = gameSettings().value(VolumeKey).toString();
        // Set first, so that a missing or unknown name gives full volume.
        m_volume = Volume::Loud;
        for (int i = 0; i < 3; ++i)
            if (name == QLatin1String(VolumeNames[i]))
                m_volume = Volume(i);
    }
    return *m_volume;
}

void Sounds::setVolume(Volume volume)
{
    m_volume = volume;
    keepGameSetting(VolumeKey, QLatin1String(VolumeNames[int(volume)]));
}

platform::Clip Sounds::atVolume(const platform::Clip &clip, Volume volume)
{
    platform::Clip scaled = clip;
    const int percent = VolumePercent[int(volume)];
    auto *samples = reinterpret_cast<uchar *>(scaled.samples.data());
    // Samples are 16-bit, so a single byte left at the end is not touched. Division cuts towards
    // zero: -5 at 50 percent becomes -2.
    for (qsizetype i = 0; i + 1 < scaled.samples.size(); i += 2) {
        const qint16 sample = qFromLittleEndian<qint16>(samples + i);
        qToLittleEndian<qint16>(qint16(sample * percent / 100), samples + i);
    }
    return scaled;
}

void Sounds::play(Sound sound)
{
    if ((m_audible && !m_audible()) || !isOn())
        return;
    if (sound == Sound::Snore) {
        const qint64 now = m_clock();
        if (m_lastSnore && now - *m_lastSnore < SnoreGapMs)
            return;
        m_lastSnore = now;
    }
    if (m_output)
        m_output(sound);
    else
        toDevice(sound);
}

void Sounds::toDevice(Sound sound)
{
    if (!m_player)
        m_player = std::make_unique<platform::SoundPlayer>();
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(FileNames[int(sound)])));
    if (file.open(QIODevice::ReadOnly))
        m_player->play(atVolume(platform::Clip::fromWav(file.readAll()), volume()));
}
