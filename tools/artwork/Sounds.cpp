#include "tools/artwork/Sounds.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/media/Caf.hpp"

namespace {

constexpr int kRate = 22050;
constexpr double kLength = 0.7;

struct Note {
    double start;      // seconds
    double frequency;  // of the fundamental, Hz
    double level;
};

// A struck bell: a few milliseconds of attack, then a ring that dies away,
// its upper partials sooner than its fundamental.
double bell(const Note& note, double t) {
    if (t < note.start) return 0;
    const double s = t - note.start;
    const double attack = 1 - std::exp(-s / 0.003);
    const double w = 2 * std::numbers::pi * note.frequency * s;
    const double ring = std::sin(w) * std::exp(-s / 0.22) + 0.35 * std::sin(2 * w) * std::exp(-s / 0.09) +
                        0.12 * std::sin(3 * w) * std::exp(-s / 0.05);
    return note.level * attack * ring;
}

}  // namespace

media::PcmSound newMessageChime() {
    // C6 then E6.
    const Note notes[] = {{0.0, 1046.5, 1.0}, {0.12, 1318.5, 0.85}};
    std::vector<double> wave(std::size_t(kLength * kRate));
    double peak = 0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kRate;
        for (const auto& note : notes) wave[i] += bell(note, t);
        peak = std::max(peak, std::abs(wave[i]));
    }
    media::PcmSound sound{kRate, 1, std::vector<std::int16_t>(wave.size())};
    // Loud enough to notice, with room below full scale; the last 20 ms fade
    // to nothing so the end makes no click.
    const double gain = peak > 0 ? 0.6 / peak : 0;
    const std::size_t fade = kRate / 50;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double tail = std::min(1.0, double(wave.size() - 1 - i) / double(fade));
        sound.samples[i] = static_cast<std::int16_t>(std::lround(wave[i] * gain * tail * 32767));
    }
    return sound;
}

bool writeSounds(const std::filesystem::path& dir) { return media::writeCafSound(dir / "in.caf", newMessageChime()); }
