/*
 * Runs a real nginx and checks the whole path of a live show: a push session publishes to it, a
 * player reads the same stream back by its play address, and the host's stop reaches the player as
 * a packet time-out. The order is server, publisher, viewer, since each needs the one before it.
 * Two shorter tests cover starts with a missing file and the signals the spawned process may not
 * have blocked. Failed starts and waits print nginx's log or the error's message.
 */
#include "services/live/NginxRtmpServer.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Render.hpp"
#include "tests/services/live/LiveTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::LiveTest;
using live::PlayerStatus;

// The one test on real time: nginx, the network and the codecs run at their
// own pace, so it waits with generous bounds (wider under a sanitizer),
// polling, never sleeping.
class NginxIngestTest : public LiveTest {
protected:
    NginxIngestTest() { useRealClock(); }
};

TEST_F(NginxIngestTest, APushToNginxPlaysOnTheViewersPlayerUntilTheHostStops) {
    auto started = live::NginxRtmpServer::start();
    ASSERT_TRUE(started) << started.error().message();
    auto server = std::move(started).value();
    // Checked while the server lives, so that the folder's absence at the end shows that stop()
    // removed it.
    ASSERT_TRUE(std::filesystem::exists(server->directory()));

    auto session = live::PushSession::create({}, live::AudioConfig::defaults(), description(server->host()));
    session->setDelegate(recorder);
    ASSERT_TRUE(start(*session)) << server->log();
    EXPECT_EQ(session->streamState(), live::StreamState::Connected);
    EXPECT_EQ(server->publishingStreams(), (std::set<std::string>{"live_15_820"})) << "nginx's statistics name the push";

    live::PlayerOptions options;
    // Scaled by the same allowance as `patience` below, which therefore stays twenty times the
    // time-out (60 against 3) however slow the build.
    options.packetTimeout = 3 * kovi::testing::kRealTimeAllowance;
    auto player = live::Player::create(server->playURL("live_15_820"), options);
    auto viewer = std::make_shared<kovi::testing::PlayerRecorder>();
    player->setDelegate(viewer);
    auto view = player->playerView();
    player->play();
    const double patience = 60 * kovi::testing::kRealTimeAllowance;
    // Once the player has given up, waiting longer shows nothing; its error says why.
    auto playingOrFailed = [&] {
        return player->status() == PlayerStatus::Playing || !viewer->errors.empty();
    };
    ASSERT_TRUE(loop().runUntil(playingOrFailed, patience)) << server->log();
    // The wait above also ends on an error, so this line tells the two outcomes apart.
    ASSERT_TRUE(viewer->errors.empty()) << viewer->errors[0].message() << "\n" << server->log();
    EXPECT_EQ(player->status(), PlayerStatus::Playing);
    ASSERT_TRUE(player->currentFrame());
    kovi::testing::expectColourBars(*player->currentFrame());
    auto picture = ui::render(*view, 1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesSnapshot(*kovi::testing::colourBarsPart(*picture, 44, 330), "live/nginx-player-frame",
                                kovi::testing::SnapshotFolders::fromEnvironment(),
                                kovi::testing::kDecodedFrameTolerance));

    // Taken before stop(), so the time stop() itself needs counts towards `waited`.
    auto stopped = std::chrono::steady_clock::now();
    session->stop();
    ASSERT_TRUE(loop().runUntil([&] { return !viewer->errors.empty(); }, patience));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    // The half second leaves room for a time-out that began at a last packet shortly before the
    // stop: with an allowance of 1, at least 2.5 s must pass.
    EXPECT_GE(waited, options.packetTimeout - 0.5) << "the player waits out its time-out";
    EXPECT_EQ(viewer->errors[0].code, live::kLiveErrorTimedOut);
    EXPECT_EQ(player->status(), PlayerStatus::Error);
    // An empty set, not nullopt: nginx still answers, with nothing published.
    EXPECT_EQ(server->publishingStreams(), std::set<std::string>{}) << "a stopped push is published no more";

    // A copy, since the path is needed after stop() has removed the folder.
    auto folder = server->directory();
    server->stop();
    EXPECT_FALSE(server->isRunning());
    EXPECT_EQ(server->publishingStreams(), std::nullopt) << "no statistics from a stopped nginx";
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(NginxIngestTest, AStartWithoutNginxNamesWhatIsMissing) {
    live::NginxRtmpServer::Options options;
    options.nginx = "/nonexistent/nginx";
    auto started = live::NginxRtmpServer::start(options);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().message().find("nginx-light"), std::string::npos);
    // Puts the nginx path back to its default, so that only the module is wrong in the second
    // start.
    options = {};
    options.module = "/nonexistent/ngx_rtmp_module.so";
    started = live::NginxRtmpServer::start(options);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().message().find("libnginx-mod-rtmp"), std::string::npos);
}

// Programs that wait for their stop signals with sigwait (the sandbox) keep
// them blocked; nginx must not inherit that, or it never hears a TERM.
TEST_F(NginxIngestTest, NginxHearsStopSignalsThatItsStarterBlocks) {
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stops, &previous), 0);
    auto started = live::NginxRtmpServer::start();
    // A child process inherits its starter's mask, so the signals are blocked just around start().
    // The mask is restored before the assertion, which could otherwise leave the test thread with
    // both signals blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(started) << started.error().message();

    // nginx listens before it writes its pid file, so the file may still be
    // empty here; the starter knows the pid it spawned.
    auto server = std::move(started).value();
    pid_t pid = server->pid();
    ASSERT_GT(pid, 0);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // All bits set, so that a status file that cannot be read, or has no such line, fails the
    // check below.
    unsigned long long blocked = ~0ull;
    while (std::getline(status, line)) {
        // Seven characters are the label "SigBlk:"; stoull skips the white space after it and
        // reads the mask as hexadecimal.
        if (line.starts_with("SigBlk:")) blocked = std::stoull(line.substr(7), nullptr, 16);
    }
    // Signal n is bit n - 1 of the mask: SIGINT (2) is 0x2 and SIGTERM (15) is 0x4000, so 0x4002
    // must be clear.
    EXPECT_EQ(blocked & ((1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1))), 0u) << std::hex << blocked;
}

}  // namespace
