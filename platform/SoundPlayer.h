// Short sounds for our games, played without ever making the caller wait. The
// sound library (ALSA, which reaches PipeWire and PulseAudio through its
// default device) is loaded, the device opened and the samples written on a
// thread of the player's own that the first sound starts, so a program that
// plays nothing never loads it. Where there is no library, no device or no
// sound server, sounds are dropped without a word: a game plays on silently.
#pragma once

#include <QByteArray>

#include <memory>

namespace platform {

// A sound as 16-bit signed mono samples, little-endian, at `rate` per second.
struct Clip
{
    QByteArray samples;
    int rate = 0;

    bool isEmpty() const { return samples.isEmpty() || rate <= 0; }

    // The samples of a WAV file holding 16-bit mono PCM; anything else, or a
    // damaged file, gives an empty clip.
    static Clip fromWav(const QByteArray &file);
};

class SoundPlayer
{
public:
    SoundPlayer();
    // Stops the sound that plays and waits for the thread at most 0.2 s: one
    // stuck in a sound device that blocks is left behind, never waited for.
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // Plays clip after the one that plays now; a clip still waiting for its
    // turn gives way to the new one. Empty clips are ignored, and so is a clip
    // that finds no thread to play it.
    void play(const Clip &clip) noexcept;

    // True when no clip plays or waits: each has been played, or found no
    // device and was dropped.
    bool isIdle() const;

private:
    class Worker;
    std::shared_ptr<Worker> m_worker;
};

} // namespace platform
