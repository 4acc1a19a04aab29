#pragma once
// A fresh app state with the silent sound sink, plus small helpers to make
// wave files with known samples.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/Wav.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {

class MediaTest : public UiTest {
protected:
    MediaTest() { media::AudioOutput::setMode(media::AudioOutput::Mode::Silent); }

    static base::RunLoop& loop() { return base::RunLoop::main(); }

    // <home>/Library/appdata/chatbuffer/<name>, its folder made.
    static std::filesystem::path voicePath(const std::string& name) {
        auto folder = base::Files::library() / "appdata" / "chatbuffer";
        base::Files::makeDirectories(folder);
        return folder / name;
    }

    static std::vector<std::int16_t> tone(std::size_t count, double frequency = 440, double amplitude = 0.5,
                                          int rate = 8000) {
        std::vector<std::int16_t> samples(count);
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate)));
        }
        return samples;
    }

    static void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                         media::PcmFormat format = {}) {
        auto writer = media::WavWriter::create(path, format);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->append(samples));
        ASSERT_TRUE(writer->finish());
    }

    static std::string readBytes(const std::filesystem::path& path) { return base::Files::read(path).value_or(""); }

    static std::uintmax_t fileSize(const std::filesystem::path& path) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        return ec ? 0 : size;
    }
};

// A root screen in the key window to present pickers and players from.
class MediaScreenTest : public MediaTest {
protected:
    MediaScreenTest() {
        ui::testing::resetControllerState();
        root = std::make_shared<ui::ViewController>();
        root->init();
        window->setRootViewController(root);
        runLoop();
    }
    ~MediaScreenTest() override { ui::testing::resetControllerState(); }

    void present(const std::shared_ptr<ui::ViewController>& screen) {
        root->presentViewController(screen, true);
        runLoop();
    }
    // The screen compared with its stored picture media/<name>.
    static void snapshot(const std::string& name) {
        EXPECT_TRUE(screenMatchesSnapshot("media/" + name));
    }

    std::shared_ptr<ui::ViewController> root;
};

}  // namespace kovi::testing
