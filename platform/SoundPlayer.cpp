#include "SoundPlayer.h"

#include <QLibrary>
#include <QtEndian>

#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

namespace {

quint32 dword(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Where ALSA's error messages go instead of stderr: a game without a sound
// device is no error.
void quiet(const char *, int, const char *, int, const char *, ...) {}

// The ALSA calls the player makes, looked up in the library when the first
// sound comes rather than linked, so that loading it costs the program's start
// nothing.
struct Alsa
{
    decltype(&::snd_lib_error_set_handler) lib_error_set_handler = nullptr;
    decltype(&::snd_pcm_open) pcm_open = nullptr;
    decltype(&::snd_pcm_set_params) pcm_set_params = nullptr;
    decltype(&::snd_pcm_writei) pcm_writei = nullptr;
    decltype(&::snd_pcm_recover) pcm_recover = nullptr;
    decltype(&::snd_pcm_wait) pcm_wait = nullptr;
    decltype(&::snd_pcm_state) pcm_state = nullptr;
    decltype(&::snd_pcm_start) pcm_start = nullptr;
    decltype(&::snd_pcm_delay) pcm_delay = nullptr;
    decltype(&::snd_pcm_close) pcm_close = nullptr;

    bool load()
    {
        // Never unloaded: the library keeps its configuration for the
        // program's lifetime.
        QLibrary library(QStringLiteral("asound"), 2);
        if (!library.load())
            return false;
        bool ok = true;
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            ok = ok && function;
        };
        resolve(lib_error_set_handler, "snd_lib_error_set_handler");
        resolve(pcm_open, "snd_pcm_open");
        resolve(pcm_set_params, "snd_pcm_set_params");
        resolve(pcm_writei, "snd_pcm_writei");
        resolve(pcm_recover, "snd_pcm_recover");
        resolve(pcm_wait, "snd_pcm_wait");
        resolve(pcm_state, "snd_pcm_state");
        resolve(pcm_start, "snd_pcm_start");
        resolve(pcm_delay, "snd_pcm_delay");
        resolve(pcm_close, "snd_pcm_close");
        if (ok)
            lib_error_set_handler(quiet);
        return ok;
    }
};

} // namespace

Clip Clip::fromWav(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return {};
    int rate = 0;
    bool pcm16Mono = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = dword(file, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= file.size()) {
            pcm16Mono = word(file, body) == 1 && word(file, body + 2) == 1 && word(file, body + 14) == 16;
            rate = int(dword(file, body + 4));
        } else if (id == "data") {
            if (!pcm16Mono || rate <= 0 || size > quint32(file.size() - body) || size % 2)
                return {};
            return {file.mid(body, size), rate};
        }
        at = body + qsizetype(size) + (size & 1); // chunks are padded to even sizes
    }
    return {};
}

// The thread that plays, and the one clip waiting for its turn. The thread
// shares the worker's ownership, so that a thread the player leaves behind,
// stuck in a device that blocks, still has everything it touches.
class SoundPlayer::Worker
{
public:
    static std::shared_ptr<Worker> start()
    {
        auto worker = std::make_shared<Worker>();
        worker->m_thread = std::thread([worker] { worker->run(); });
        return worker;
    }

    // Asks the thread to end and waits for it at most EndWait; a thread still
    // stuck in the sound library then is left to itself (the process ends
    // without it).
    void stop()
    {
        std::unique_lock lock(m_mutex);
        m_quit = true;
        m_wake.notify_all();
        const bool ended = m_wake.wait_for(lock, EndWait, [this] { return m_ended; });
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
    }

    bool isIdle()
    {
        const std::lock_guard lock(m_mutex);
        return !m_waiting && !m_playing;
    }

    void post(const Clip &clip)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting = clip;
        }
        m_wake.notify_all();
    }

private:
    // How long to wait at most for the device to take samples before giving up
    // on a sound, and how often to look whether the player is going away.
    static constexpr std::chrono::milliseconds Stuck{2000};
    static constexpr int PollMs = 20;
    // How long the player waits for the thread as it goes.
    static constexpr std::chrono::milliseconds EndWait{200};

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_waiting; });
            if (m_quit) {
                m_ended = true;
                m_wake.notify_all();
                return;
            }
            const Clip clip = std::move(*m_waiting);
            m_waiting.reset();
            m_playing = true;
            lock.unlock();
            playNow(clip);
            lock.lock();
            m_playing = false;
        }
    }

    bool quitting()
    {
        const std::lock_guard lock(m_mutex);
        return m_quit;
    }

    // Sleeps for ms or until the player goes away; false when it does.
    bool pause(int ms)
    {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_quit; });
    }

    void playNow(const Clip &clip)
    {
        if (!m_loaded) {
            m_loaded = true;
            m_alsa = Alsa();
            if (!m_alsa->load())
                m_alsa.reset();
        }
        if (!m_alsa)
            return;
        const Alsa &alsa = *m_alsa;

        // Opened for each sound, so that the device is free between sounds and
        // one that appears while the game runs is found.
        snd_pcm_t *pcm = nullptr;
        if (alsa.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
            return;
        if (alsa.pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                unsigned(clip.rate), 1, 100'000) == 0)
            write(alsa, pcm, clip);
        alsa.pcm_close(pcm);
    }

    void write(const Alsa &alsa, snd_pcm_t *pcm, const Clip &clip)
    {
        const auto *frames = reinterpret_cast<const qint16 *>(clip.samples.constData());
        const snd_pcm_uframes_t total = snd_pcm_uframes_t(clip.samples.size() / 2);
        snd_pcm_uframes_t done = 0;
        auto lastProgress = std::chrono::steady_clock::now();
        while (done < total) {
            if (quitting() || std::chrono::steady_clock::now() - lastProgress > Stuck)
                return;
            const snd_pcm_sframes_t written = alsa.pcm_writei(pcm, frames + done, total - done);
            if (written > 0) {
                done += snd_pcm_uframes_t(written);
                lastProgress = std::chrono::steady_clock::now();
            } else if (written == 0 || written == -EAGAIN) {
                alsa.pcm_wait(pcm, PollMs);
            } else if (alsa.pcm_recover(pcm, int(written), 1) < 0) {
                return;
            }
        }
        // A sound shorter than the device's buffer has not started by itself.
        if (alsa.pcm_state(pcm) == SND_PCM_STATE_PREPARED && alsa.pcm_start(pcm) < 0)
            return;
        // Closing drops what is still buffered: let it play out first.
        const auto playedOut = std::chrono::steady_clock::now() + Stuck;
        while (alsa.pcm_state(pcm) == SND_PCM_STATE_RUNNING && std::chrono::steady_clock::now() < playedOut) {
            snd_pcm_sframes_t delay = 0;
            if (alsa.pcm_delay(pcm, &delay) < 0 || delay <= 0)
                return;
            if (!pause(int(qMin<qint64>(PollMs, delay * 1000 / clip.rate + 1))))
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Clip> m_waiting;
    bool m_playing = false;
    bool m_quit = false;
    bool m_ended = false;
    // Touched by the thread only.
    bool m_loaded = false;
    std::optional<Alsa> m_alsa;
    std::thread m_thread;
};

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    if (m_worker)
        m_worker->stop();
}

bool SoundPlayer::isIdle() const
{
    return !m_worker || m_worker->isIdle();
}

void SoundPlayer::play(const Clip &clip) noexcept
{
    if (clip.isEmpty())
        return;
    try {
        if (!m_worker)
            m_worker = Worker::start();
        m_worker->post(clip);
    } catch (...) {
        // No thread to be had: the game goes on without this sound.
    }
}

} // namespace platform
