#include "Sounds.h"

#include "ErrorBox.h"
#include "Settings.h"
#include "SoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// ~/.config/tenro-gulpo/gulpo.ini (under XDG_CONFIG_HOME where that is set).
platform::Settings settings()
{
    return platform::Settings(QStringLiteral("gulpo"));
}

const QString SoundKey = QStringLiteral("sound/on");

// In the order of Sounds::Sound.
const char *const FileNames[] = {"Gulp", "Chirp", "Grumble", "Sob", "Snore"};

} // namespace

Sounds::Sounds()
{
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
        m_on = settings().value(SoundKey, true).toBool();
    return *m_on;
}

void Sounds::setOn(bool on)
{
    m_on = on;
    platform::Settings file = settings();
    if (const platform::WriteResult saved = file.setValue(SoundKey, on); !saved.ok())
        platform::showError(platform::writeFailureMessage(QStringLiteral("保存"), file.fileName(), saved.failure));
}

void Sounds::play(Sound sound)
{
    if (!isOn())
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
        m_player->play(platform::Clip::fromWav(file.readAll()));
}
