#include "platform/media/AudioSource.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/media/Wav.hpp"

namespace media {
namespace {

class Silence : public AudioSource {
public:
    void read(std::span<std::int16_t> out, int) override { std::fill(out.begin(), out.end(), 0); }
};

class Tone : public AudioSource {
public:
    Tone(double frequency, double amplitude) : frequency_(frequency), amplitude_(std::clamp(amplitude, 0.0, 1.0)) {}
    void read(std::span<std::int16_t> out, int sampleRate) override {
        const double step = 2 * std::numbers::pi * frequency_ / sampleRate;
        for (auto& s : out) {
            s = static_cast<std::int16_t>(std::lround(amplitude_ * 32767.0 * std::sin(phase_)));
            phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
        }
    }

private:
    double frequency_;
    double amplitude_;
    double phase_ = 0;
};

class FileSource : public AudioSource {
public:
    explicit FileSource(const std::filesystem::path& path) {
        WavInfo info;
        if (auto samples = readWavSamples(path, &info)) {
            samples_ = std::move(*samples);
            rate_ = info.format.sampleRate;
        }
    }
    void read(std::span<std::int16_t> out, int sampleRate) override {
        for (auto& s : out) {
            auto index = static_cast<std::size_t>(double(position_++) * rate_ / sampleRate);
            s = index < samples_.size() ? samples_[index] : 0;
        }
    }

private:
    std::vector<std::int16_t> samples_;
    int rate_ = 8000;
    std::uint64_t position_ = 0;
};

}  // namespace

std::shared_ptr<AudioSource> AudioSource::silence() { return std::make_shared<Silence>(); }
std::shared_ptr<AudioSource> AudioSource::tone(double frequency, double amplitude) {
    return std::make_shared<Tone>(frequency, amplitude);
}
std::shared_ptr<AudioSource> AudioSource::file(const std::filesystem::path& wavPath) {
    return std::make_shared<FileSource>(wavPath);
}

}  // namespace media
