// Gulpo's sounds: the gulp, the chirp, the grumble, the sob and the snore,
// whether the player wants them (「音を鳴らす」) and how loud (「音の大きさ」),
// both kept in the settings between runs, the rule that Gulpo snores at most
// once every ten seconds, and silence while the game cannot be seen.
// Nothing is read, loaded or started before the first sound or the first look
// at the setting, so the window's start pays nothing for any of it.
#pragma once

#include "Sound.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class SoundPlayer;
struct Clip;
}

// Not a QObject: its first use, not the program's start, should pay for it.
class Sounds
{
public:
    // The sounds, as the rules name them (Sound.h).
    using Sound = ::Sound;

    // The shortest time between two snores.
    static constexpr qint64 SnoreGapMs = 10'000;

    Sounds();
    ~Sounds();

    // On unless the player turned it off. A settings file that cannot be read
    // leaves the choice to this run; one that cannot be written too, and the
    // error box says so.
    bool isOn();
    void setOn(bool on);

    // How loud the sounds play (「音の大きさ」 大・中・小, kept in the settings):
    // as made, half as loud (-6 dB) or a quarter (-12 dB).
    enum class Volume { Loud, Medium, Soft };
    Volume volume();
    void setVolume(Volume volume);
    // clip's samples at volume.
    static platform::Clip atVolume(const platform::Clip &clip, Volume volume);

    // Plays sound where sounds are on, and a snore only where none came in the
    // last SnoreGapMs.
    void play(Sound sound);

    // Where sounds go instead of the sound device, and the clock the snores
    // are timed by (milliseconds, never going back); tests give their own.
    using Output = std::function<void(Sound)>;
    void setOutput(Output output) { m_output = std::move(output); }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Whether a sound can be heard now (the game window is seen): where not,
    // play() says nothing.
    void setAudible(std::function<bool()> audible) { m_audible = std::move(audible); }

private:
    void toDevice(Sound sound);

    std::optional<bool> m_on; // read from the settings at first need
    std::optional<Volume> m_volume; // likewise
    std::optional<qint64> m_lastSnore;
    Output m_output;
    std::function<qint64()> m_clock;
    std::function<bool()> m_audible;
    std::unique_ptr<platform::SoundPlayer> m_player;
};
