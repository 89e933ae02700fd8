// Makes Gulpo's sounds and writes them as 16-bit mono PCM WAV files: a gulp
// when Gulpo eats, a happy chirp, an angry grumble, a sob and a soft snore.
//
// Usage: makesounds <output-dir>
//
// Every sound is put together here from a few tones and a little noise, in
// integer arithmetic only: a noise generator with a fixed seed, a rational
// approximation of the sine, fixed-point envelopes and filters. So the files
// come out the same byte for byte whatever the compiler or maths library, and
// a sound is changed by changing the numbers below and running the tool again.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rate = 22050; // samples per second
constexpr int Full = 32767; // full level, Q15

// A value over time: straight lines between points of (milliseconds, value),
// the first and last values held before and after.
struct Point
{
    int ms;
    int value;
};
using Curve = std::vector<Point>;

int64_t sampleAt(int ms)
{
    return int64_t(ms) * Rate / 1000;
}

int64_t valueAt(const Curve &curve, int64_t sample)
{
    if (sample <= sampleAt(curve.front().ms))
        return curve.front().value;
    for (size_t i = 1; i < curve.size(); ++i) {
        const int64_t from = sampleAt(curve[i - 1].ms);
        const int64_t to = sampleAt(curve[i].ms);
        if (sample < to) {
            const int64_t a = curve[i - 1].value;
            const int64_t b = curve[i].value;
            return a + (b - a) * (sample - from) / (to - from);
        }
    }
    return curve.back().value;
}

// The sine of a phase, a whole turn being 2^32, in Q15; Bhaskara's rational
// approximation on each half turn, within 0.2 % of the true value.
int64_t sine(uint32_t phase)
{
    const int64_t half = int64_t(1) << 15;
    const int64_t p = (phase >> 16) & 0x7fff;
    const int64_t d = p * (half - p);
    const int64_t s = 16 * d * Full / (5 * half * half - 4 * d);
    return (phase & 0x80000000u) ? -s : s;
}

// The phase step of one sample at a frequency given in millihertz.
uint32_t phaseStep(int64_t milliHertz)
{
    return uint32_t((uint64_t(milliHertz) << 32) / (uint64_t(Rate) * 1000));
}

// A slow wobble: 1 at its top, 1 - depth at its bottom, in Q15.
struct Wobble
{
    int hertz = 0;
    int depth = 0; // Q15

    int64_t gain(int64_t sample) const
    {
        if (!hertz)
            return Full;
        const uint32_t phase = uint32_t(uint64_t(sample) * phaseStep(int64_t(hertz) * 1000));
        return Full - depth * (Full - sine(phase)) / (2 * Full);
    }
};

// A tone with harmonics whose pitch (in hertz) and level follow curves.
struct Tone
{
    Curve pitch;
    Curve level;
    std::vector<int> harmonics{Full}; // level of the 1st, 2nd, ... harmonic, Q15
    Wobble vibrato;                   // on the pitch; depth as a share of it
    Wobble tremolo;                   // on the level
};

// Noise, made darker by a one-pole low-pass filter, whose level follows a curve.
struct Noise
{
    Curve level;
    int brightness = Full; // the filter's coefficient, Q15: smaller is darker
    Wobble tremolo;
    uint32_t seed = 0x2545f491u;
};

class Sound
{
public:
    explicit Sound(int ms) : m_samples(size_t(sampleAt(ms)), 0) {}

    Sound &add(const Tone &tone)
    {
        uint32_t phase = 0;
        for (size_t i = 0; i < m_samples.size(); ++i) {
            const int64_t n = int64_t(i);
            const int64_t level = valueAt(tone.level, n) * tone.tremolo.gain(n) / Full;
            int64_t value = 0;
            for (size_t h = 0; h < tone.harmonics.size(); ++h)
                value += sine(uint32_t(phase * (h + 1))) * tone.harmonics[h] / Full;
            m_samples[i] += value * level / Full;
            const int64_t vibrato = Full - tone.vibrato.gain(n) + Full; // 1 + depth at the top
            phase += phaseStep(valueAt(tone.pitch, n) * 1000 * vibrato / Full);
        }
        return *this;
    }

    Sound &add(const Noise &noise)
    {
        uint32_t state = noise.seed;
        int64_t filtered = 0;
        for (size_t i = 0; i < m_samples.size(); ++i) {
            // xorshift32
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int64_t white = int64_t(state >> 16) - 32768;
            filtered += (white - filtered) * noise.brightness / Full;
            const int64_t n = int64_t(i);
            const int64_t level = valueAt(noise.level, n) * noise.tremolo.gain(n) / Full;
            m_samples[i] += filtered * level / Full;
        }
        return *this;
    }

    // The samples scaled so that the loudest one reaches peak.
    std::vector<int16_t> scaledTo(int peak) const
    {
        int64_t loudest = 1;
        for (int64_t s : m_samples)
            loudest = std::max(loudest, std::abs(s));
        std::vector<int16_t> out;
        out.reserve(m_samples.size());
        for (int64_t s : m_samples)
            out.push_back(int16_t(s * peak / loudest));
        return out;
    }

private:
    std::vector<int64_t> m_samples;
};

// Gulpo swallows: a wet click, then two falling glugs.
std::vector<int16_t> gulp()
{
    return Sound(480)
        .add(Noise{.level = {{0, 0}, {3, 9000}, {40, 0}}, .brightness = 6000})
        .add(Tone{.pitch = {{0, 520}, {160, 160}},
                  .level = {{0, 0}, {8, Full}, {100, 20000}, {170, 0}},
                  .harmonics = {Full, 9000, 3000}})
        .add(Tone{.pitch = {{200, 380}, {420, 110}},
                  .level = {{200, 0}, {210, Full}, {330, 16000}, {440, 0}},
                  .harmonics = {Full, 12000, 4000}})
        .scaledTo(15000);
}

// Two quick rising tweets.
std::vector<int16_t> chirp()
{
    const Wobble flutter{30, 900};
    return Sound(360)
        .add(Tone{.pitch = {{0, 1400}, {120, 2600}},
                  .level = {{0, 0}, {15, Full}, {90, 26000}, {120, 0}},
                  .harmonics = {Full, 6000},
                  .vibrato = flutter})
        .add(Tone{.pitch = {{160, 1600}, {280, 3000}, {340, 2400}},
                  .level = {{160, 0}, {175, Full}, {290, 24000}, {340, 0}},
                  .harmonics = {Full, 6000},
                  .vibrato = flutter})
        .scaledTo(11000);
}

// A low, buzzing growl that rattles and sinks.
std::vector<int16_t> grumble()
{
    const Wobble rattle{16, 23000};
    return Sound(820)
        .add(Tone{.pitch = {{0, 150}, {400, 120}, {800, 95}},
                  .level = {{0, 0}, {60, Full}, {600, 30000}, {800, 0}},
                  .harmonics = {Full, 22000, 16000, 12000, 9000, 6000},
                  .vibrato = {5, 600},
                  .tremolo = rattle})
        .add(Noise{.level = {{0, 0}, {60, 6000}, {600, 5000}, {800, 0}},
                   .brightness = 2500,
                   .tremolo = rattle})
        .scaledTo(24000);
}

// Two short sobs, each followed by a gasp, and a long wail.
std::vector<int16_t> sob()
{
    const std::vector<int> voice{Full, 14000, 7000, 3000};
    return Sound(1120)
        .add(Tone{.pitch = {{0, 560}, {180, 430}},
                  .level = {{0, 0}, {20, Full}, {140, 12000}, {180, 0}},
                  .harmonics = voice})
        .add(Tone{.pitch = {{240, 540}, {420, 410}},
                  .level = {{240, 0}, {260, Full}, {380, 12000}, {420, 0}},
                  .harmonics = voice})
        .add(Tone{.pitch = {{500, 600}, {700, 520}, {1100, 360}},
                  .level = {{500, 0}, {540, 30000}, {850, 22000}, {1100, 0}},
                  .harmonics = voice,
                  .vibrato = {6, 1300}})
        .add(Noise{.level = {{180, 0}, {200, 5000}, {235, 0}, {430, 0}, {450, 5000}, {495, 0}},
                   .brightness = 12000})
        .scaledTo(15000);
}

// One slow, rattling breath. Its rattle and breath lie above 200 Hz, so that
// small speakers, which give nothing below, still let it be heard.
std::vector<int16_t> snore()
{
    return Sound(1300)
        .add(Noise{.level = {{0, 0}, {300, Full}, {1050, 30000}, {1300, 0}},
                   .brightness = 20000,
                   .tremolo = {28, 12000}})
        .add(Tone{.pitch = {{0, 120}},
                  .level = {{0, 0}, {300, 26000}, {1050, 24000}, {1300, 0}},
                  .harmonics = {12000, Full, 24000, 16000, 8000},
                  .tremolo = {28, 8000}})
        .scaledTo(16000);
}

template <typename T>
void append(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

QByteArray wav(const std::vector<int16_t> &samples)
{
    const quint32 dataSize = quint32(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    append<quint32>(out, 36 + dataSize);
    out.append("WAVE");
    out.append("fmt ");
    append<quint32>(out, 16);
    append<quint16>(out, 1); // PCM
    append<quint16>(out, 1); // mono
    append<quint32>(out, Rate);
    append<quint32>(out, Rate * 2); // bytes per second
    append<quint16>(out, 2);        // bytes per frame
    append<quint16>(out, 16);       // bits per sample
    out.append("data");
    append<quint32>(out, dataSize);
    for (int16_t s : samples)
        append<qint16>(out, s);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "makesounds: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesounds <output-dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "makesounds: cannot create %s\n", argv[1]);
        return 1;
    }
    const struct { const char *name; std::vector<int16_t> (*make)(); } sounds[] = {
        {"Gulp.wav", gulp}, {"Chirp.wav", chirp}, {"Grumble.wav", grumble},
        {"Sob.wav", sob}, {"Snore.wav", snore},
    };
    bool ok = true;
    for (const auto &sound : sounds)
        ok &= writeFile(out.filePath(QString::fromLatin1(sound.name)), wav(sound.make()));
    return ok ? 0 : 1;
}
