// Writes the program's error sound, Error.wav: two short falling alarm tones, synthesised here
// so that the program ships no recorded sound. 16-bit mono PCM at 22050 Hz.
//
//   kalvo-make-error-sound <output.wav>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPeak = 0.8;  // of full scale, leaving room for the harmonics

struct Tone {
    double hertz;
    double seconds;
    double pauseAfter;
};

// A high tone, then a lower and longer one: an alert, not a melody.
constexpr Tone kTones[] = {
    {1046.5, 0.12, 0.045},
    {784.0, 0.22, 0.0},
};

// Rises in 4 ms and decays exponentially, so neither end clicks.
double Envelope(double t, double length) {
    constexpr double kAttack = 0.004;
    const double rise = t < kAttack ? t / kAttack : 1.0;
    const double release = std::min(1.0, (length - t) / 0.01);
    return rise * std::exp(-3.0 * t / length) * std::max(0.0, release);
}

std::vector<std::int16_t> Synthesise() {
    std::vector<std::int16_t> samples;
    for (const Tone& tone : kTones) {
        const int count = static_cast<int>(tone.seconds * kSampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double phase = 2.0 * std::numbers::pi * tone.hertz * t;
            // A square-ish timbre from the fundamental and two odd harmonics.
            const double wave =
                std::sin(phase) + std::sin(3 * phase) / 5.0 + std::sin(5 * phase) / 12.0;
            const double value = kPeak * Envelope(t, tone.seconds) * wave / 1.28;
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
        }
        samples.insert(samples.end(), static_cast<std::size_t>(tone.pauseAfter * kSampleRate), 0);
    }
    return samples;
}

void Put16(std::ofstream& out, std::uint16_t value) {
    const char bytes[] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    const std::vector<std::int16_t> samples = Synthesise();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    // RIFF header, "fmt " chunk (PCM, 1 channel, 16 bits), "data" chunk; little-endian.
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (const std::int16_t sample : samples) {
        Put16(out, static_cast<std::uint16_t>(sample));
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
