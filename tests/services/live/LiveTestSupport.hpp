#pragma once
// A push session on the in-process ingest, delegates that record what they
// are told, and a check that a picture shows the test pattern's colour bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "services/live/Ingest.hpp"
#include "services/live/MemoryIngest.hpp"
#include "services/live/Player.hpp"
#include "services/live/PushSession.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

// A tag of an FLV recording: 8 sound, 9 video; an AAC frame carries 1024
// samples (the tag holding the codec's header carries none).
struct FlvTag {
    int type = 0;
    std::uint32_t ms = 0;
    bool aacFrame = false;
};

// The whole tags of an FLV recording, read from its bytes.
inline std::vector<FlvTag> readFlvTags(const std::filesystem::path& file) {
    const std::string bytes = base::Files::read(file).value_or("");
    auto at = [&](std::size_t i) { return std::uint32_t(static_cast<std::uint8_t>(bytes[i])); };
    std::vector<FlvTag> tags;
    if (bytes.size() < 9) return tags;
    // The header says where the first tag's back-pointer is.
    std::size_t tag = (at(5) << 24 | at(6) << 16 | at(7) << 8 | at(8)) + 4;
    while (tag + 11 <= bytes.size()) {
        const std::size_t size = at(tag + 1) << 16 | at(tag + 2) << 8 | at(tag + 3);
        if (tag + 11 + size > bytes.size()) break;
        FlvTag read;
        read.type = static_cast<int>(at(tag));
        read.ms = at(tag + 4) << 16 | at(tag + 5) << 8 | at(tag + 6) | at(tag + 7) << 24;
        read.aacFrame = read.type == 8 && size >= 2 && at(tag + 11) >> 4 == 10 && at(tag + 12) == 1;
        tags.push_back(read);
        tag += 11 + size + 4;
    }
    return tags;
}

class PushRecorder : public live::PushSessionDelegate, public live::SendingBufferDelegate {
public:
    void streamStateDidChange(live::PushSession&, live::StreamState state) override { states.push_back(state); }
    void didDisconnectWithError(live::PushSession&, const base::Error& error) override {
        disconnects.push_back(error);
    }
    void streamStatusDidUpdate(live::PushSession&, const live::StreamStatus& status) override {
        statuses.push_back(status);
    }
    void sendingBufferDidFull(live::PushSession&) override { ++bufferFulls; }
    void sendingBufferDidDropItems(live::PushSession&, int count) override { dropped += count; }

    std::vector<live::StreamState> states;
    std::vector<base::Error> disconnects;
    std::vector<live::StreamStatus> statuses;
    int bufferFulls = 0;
    int dropped = 0;
};

class PlayerRecorder : public live::PlayerDelegate {
public:
    void playerStatusDidChange(live::Player&, live::PlayerStatus status) override { statuses.push_back(status); }
    void playerStoppedWithError(live::Player&, const base::Error& error) override { errors.push_back(error); }

    std::vector<live::PlayerStatus> statuses;
    std::vector<base::Error> errors;
};

// The start's outcome, told on the session's thread.
struct StartOutcome {
    std::atomic<int> calls{0};
    std::atomic<bool> success{false};

    base::Callback<void(bool)> callback() {
        return [this](bool ok) {
            success = ok;
            ++calls;
        };
    }
};

class LiveTest : public UiTest {
protected:
    static constexpr const char* kStreamId = "z1.kovi.live_15_820";

    static base::RunLoop& loop() { return base::RunLoop::main(); }

    static live::StreamDescription description(const std::string& host = "127.0.0.1") {
        return live::StreamDescription(base::Value{{"id", kStreamId},
                                                   {"hub", "live"},
                                                   {"title", "live_15_820"},
                                                   {"hosts", {{"publish", {{"rtmp", host}}}}}});
    }

    std::shared_ptr<live::PushSession> makeSession(std::shared_ptr<live::Ingest> target,
                                                   live::VideoConfig video = {}) {
        auto session = live::PushSession::create(video, live::AudioConfig::defaults(), description());
        session->setIngest(std::move(target));
        session->setDelegate(recorder);
        session->setSendingBufferDelegate(recorder);
        return session;
    }

    // Runs the loop until `done`, within `seconds` of real time, more under a
    // sanitizer: encoding, sending and decoding take real time whatever the clock.
    static bool waitFor(const std::function<bool()>& done, double seconds = 30) {
        return loop().runUntil(done, seconds * kRealTimeAllowance);
    }

    // Starts and waits for the outcome and the events it posted; on the test's
    // clock also for the first frame. On real time frames keep coming, and an
    // encoder slower than the camera (under a sanitizer) is never idle.
    bool start(live::PushSession& session) {
        StartOutcome outcome;
        session.startWithCompletion(outcome.callback());
        EXPECT_TRUE(waitFor([&] { return outcome.calls == 1 && (realTime_ || session.isIdle()); }));
        loop().runUntilIdle();
        return outcome.success;
    }

    // Moves the camera's clock on by whole seconds, a second at a time, and
    // waits until the session has encoded every frame of them.
    static void stream(live::PushSession& session, double seconds) {
        for (double done = 0; done < seconds; done += 1) {
            loop().advance(std::min(1.0, seconds - done));
            ASSERT_TRUE(waitFor([&] { return session.isIdle(); }));
        }
        loop().runUntilIdle();
    }

    // A show recorded to `file` for `seconds` of the camera's clock, whole.
    // Ending a session drops what its sender has not written yet (a live
    // stream must not lag behind), so the session ends once the last picture
    // and sound encoded are in the file: a loaded machine would otherwise
    // record a little less each time.
    std::filesystem::path recordToFile(std::filesystem::path file, double seconds) {
        auto session = makeSession(std::make_shared<live::FlvFileIngest>(file));
        EXPECT_TRUE(start(*session));
        stream(*session, seconds);
        auto lastStamps = [&] {
            std::uint32_t video = 0, sound = 0;
            for (const auto& tag : readFlvTags(file)) {
                if (tag.type == 9) video = std::max(video, tag.ms);
                if (tag.aacFrame) sound = std::max(sound, tag.ms);
            }
            return std::pair{video, sound};
        };
        // The last picture is stamped at the clock's end; the last whole
        // AAC frame (1024 samples at 44.1 kHz) starts within two of it.
        const auto endMs = static_cast<std::uint32_t>(seconds * 1000);
        const std::uint32_t soundFrom = endMs - 2 * 1024 * 1000 / 44100;
        EXPECT_TRUE(waitFor([&] {
            auto [video, sound] = lastStamps();
            return video >= endMs && sound >= soundFrom;
        })) << "the recording's last stamps: " << lastStamps().first << " ms of picture, " << lastStamps().second
            << " ms of sound";
        session->destroy();
        return file;
    }

    static int countTags(const live::MemoryIngest& ingest, int type) {
        int n = 0;
        for (const auto& tag : ingest.tags(kStreamId)) n += tag.type == type ? 1 : 0;
        return n;
    }

    // The camera and the player's time-outs on real time, for a test against outside servers.
    void useRealClock() {
        loop().useRealClock();
        realTime_ = true;
    }

    std::shared_ptr<PushRecorder> recorder = std::make_shared<PushRecorder>();

private:
    bool realTime_ = false;
};

// The colour bars across the picture's upper part, left to right, as the
// lossy codec leaves them.
// The part of a drawn frame from `top` down `height` points (a picture drawn
// at scale 1): the colour bars, without the moving block and the frame
// counter under them, which differ with the moment the frame was taken.
// A picture that went through the video codec: which frame of the stream is
// showing rounds the bars' edges a little differently (18 seen).
inline constexpr int kDecodedFrameTolerance = 32;

inline std::shared_ptr<gfx::Image> colourBarsPart(const gfx::Image& picture, double top, double height) {
    gfx::Canvas canvas({static_cast<double>(picture.pixelWidth()), height});
    canvas.drawImage(picture, gfx::Point{0, -top});
    return canvas.takeImage();
}

inline void expectColourBars(const gfx::Image& picture) {
    const gfx::Color bars[] = {gfx::Color::white(), gfx::Color::yellow(), gfx::Color::cyan(), gfx::Color::green(),
                               gfx::Color::magenta(), gfx::Color::red(), gfx::Color::blue()};
    const int w = picture.pixelWidth();
    const int h = picture.pixelHeight();
    ASSERT_GT(w, 0);
    for (int i = 0; i < 7; ++i) {
        gfx::Color seen = picture.pixelAt(int((i + 0.5) * w / 7), int(h * 0.35));
        EXPECT_NEAR(seen.r(), bars[i].r(), 0.2) << "bar " << i;
        EXPECT_NEAR(seen.g(), bars[i].g(), 0.2) << "bar " << i;
        EXPECT_NEAR(seen.b(), bars[i].b(), 0.2) << "bar " << i;
    }
}

}  // namespace kovi::testing
