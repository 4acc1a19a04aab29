// The desktop window under a real X server (Xvfb), driven through it with
// xdotool as a person with a mouse and keyboard would; Kovi's own
// `--screenshot` with and without a display; and the libraries the program
// leaves for itself to open.

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "platform/gfx/Image.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

// A private X server on a display number it picks itself.
class XServer {
public:
    XServer() : process_({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x700x24", "-nolisten", "tcp"}) {
        auto number = process_.waitFor(std::regex(R"(^(\d+)$)"), 30);
        if (number) display_ = ":" + (*number)[1].str();
    }
    const std::string& display() const { return display_; }
    // Stops answering (SIGSTOP) until resume(): a display slow to set a client up.
    bool pause() { return process_.signal(SIGSTOP); }
    bool resume() { return process_.signal(SIGCONT); }

private:
    ChildProcess process_;
    std::string display_;
};

// xdotool against `display`; its output lines.
std::vector<std::string> xdotool(const std::string& display, std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    ChildProcess run(args, {{"DISPLAY", display}});
    EXPECT_EQ(run.wait(30), 0) << "xdotool " << args[1];
    while (run.readLine(0.1)) {
    }
    return run.lines();
}

bool near(const gfx::Color& c, int r, int g, int b) {
    auto close = [](double v, int want) { return std::abs(v * 255 - want) <= 3; };
    return close(c.r(), r) && close(c.g(), g) && close(c.b(), b);
}

// Under `make sanitize`, a program with a window ends with a few allocations
// of the X client libraries that SDL loads and unloads itself: LeakSanitizer
// cannot name their module, so it cannot be told to skip them. Leak checks
// stay on for the headless runs.
constexpr const char* kNoLeakCheckWithAWindow = "detect_leaks=0";

// A Kovi home whose defaults say the first-start guide was shown.
void markGuideShown(const std::filesystem::path& home) {
    auto preferences = home / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences / "defaults.json") << R"({"firstStart": true})";
}

// The shared libraries `program` names for the dynamic loader to map before its
// main (the DT_NEEDED entries of its dynamic section); empty when it has none
// or is no 64-bit ELF file.
std::vector<std::string> neededLibraries(const std::filesystem::path& program) {
    std::ifstream file(program, std::ios::binary);
    const auto read = [&](auto& into, std::uint64_t at) {
        file.clear();
        file.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(file.read(reinterpret_cast<char*>(&into), sizeof(into)));
    };
    Elf64_Ehdr header{};
    if (!read(header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return {};
    }
    const auto section = [&](std::uint64_t index) {
        Elf64_Shdr found{};
        if (!read(found, header.e_shoff + index * header.e_shentsize)) found.sh_type = SHT_NULL;
        return found;
    };
    std::vector<std::string> needed;
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr names = section(dynamic.sh_link);
        for (std::uint64_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (!read(entry, at) || entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= names.sh_size) continue;
            file.clear();
            file.seekg(static_cast<std::streamoff>(names.sh_offset + entry.d_un.d_val));
            std::string name;
            if (std::getline(file, name, '\0')) needed.push_back(name);
        }
    }
    return needed;
}

// The codec and network libraries are opened by Kovi itself, the network's on
// a thread of its own at start (platform/base/LazyLibrary.hpp): were the
// program to name one, the loader would map it, and all it brings, on the main
// thread before main, and the start would be that much slower.
TEST(KoviProgramTest, NamesNoCodecOrNetworkLibraryForTheLoaderToMapBeforeMain) {
    const auto needed = neededLibraries(KOVI_PROGRAM);
    ASSERT_TRUE(std::find(needed.begin(), needed.end(), "libc.so.6") != needed.end())
        << "the dynamic section was not read";
    for (const auto& library : needed) {
        for (const char* late : {"libcurl", "libavformat", "libavcodec", "libavutil", "libswscale", "libopencore-amrnb",
                                 "libqrencode", "libzbar"}) {
            EXPECT_EQ(library.find(late), std::string::npos) << library;
        }
    }
}

class DesktopWindowTest : public AppTest {
protected:
    std::filesystem::path shot = env.home() / "screen.png";
};

TEST_F(DesktopWindowTest, MouseWheelAndKeysThroughTheXServerReachTheScreenAndTheScreenshotShowsIt) {
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    // The screenshot comes well after the clicks below, however slow the machine.
    ChildProcess probe({KOVI_DESKTOP_PROBE, "--screenshot", shot.string(), "--after", "20"},
                       {{"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", ""}, {"KOVI_SCALE", "1"},
                        {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}});
    ASSERT_TRUE(probe.waitFor(std::regex("probe: ready"), 30));
    auto windows = xdotool(x.display(), {"search", "--sync", "--onlyvisible", "--name", "^Kovi$"});
    ASSERT_FALSE(windows.empty());
    const std::string window = windows.front();

    // The list in the middle of the first tab scrolls a notch down. The window
    // may take a moment after it shows before it takes input.
    bool scrolled = false;
    for (int attempt = 0; attempt < 10 && !scrolled; ++attempt) {
        xdotool(x.display(), {"mousemove", "--window", window, "160", "300", "click", "5"});
        scrolled = probe.waitFor(std::regex(R"(probe: scrolled to \d+)"), 2).has_value();
    }
    ASSERT_TRUE(scrolled) << "the wheel did not reach the list";
    // A click in the field focuses it; typing goes to it key by key.
    xdotool(x.display(), {"mousemove", "--window", window, "160", "148", "click", "1"});
    xdotool(x.display(), {"type", "--window", window, "kovi"});
    EXPECT_TRUE(probe.waitFor(std::regex("probe: text kovi"), 10));
    // While typing, the keyboard covers the tab bar, as on the phone; return ends it.
    xdotool(x.display(), {"key", "--window", window, "Return"});
    EXPECT_TRUE(probe.waitFor(std::regex("probe: typing ended"), 10));
    // A click on the second tab at the bottom right.
    xdotool(x.display(), {"mousemove", "--window", window, "240", "543", "click", "1"});
    EXPECT_TRUE(probe.waitFor(std::regex("probe: tab 1"), 10)) << "the click did not reach the tab bar";

    EXPECT_TRUE(probe.waitFor(std::regex("screenshot written"), 60));
    EXPECT_EQ(probe.wait(30), 0);
    // Waiting for the screenshot was idle time: the window drew only when something changed.
    EXPECT_LT(probe.cpuSeconds(), 5.0);
    auto picture = gfx::Image::fromFile(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 320);
    EXPECT_EQ(picture->pixelHeight(), 568);
    EXPECT_TRUE(near(picture->pixelAt(10, 300), 210, 230, 250)) << "the second tab's page shows";
}

TEST_F(DesktopWindowTest, KoviDrawsItsScreenWithoutADisplayAndSaysItRunsHeadless) {
    markGuideShown(env.home());
    ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string()},
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"KOVI_HOME", env.home().string()}});
    EXPECT_TRUE(kovi.waitFor(std::regex("no display .* running headless"), 30));
    EXPECT_EQ(kovi.wait(30), 0);
    auto picture = gfx::Image::fromFile(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    // The status bar's clock is dark ink at the top centre; below it the screen is white.
    bool ink = false;
    for (int x = 280; x < 360 && !ink; ++x) {
        for (int y = 8; y < 32 && !ink; ++y) ink = picture->pixelAt(x, y).r() < 0.5;
    }
    EXPECT_TRUE(ink);
    // (Clear of the centre, where the home page says it found no server.)
    EXPECT_TRUE(near(picture->pixelAt(320, 720), 255, 255, 255));
}

TEST_F(DesktopWindowTest, KoviOpensItsWindowOnADisplayAndDrawsTheSameScreenAtScaleOne) {
    XServer x;
    ASSERT_FALSE(x.display().empty());
    ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string(), "--after", "0.5"},
                      {{"DISPLAY", x.display()}, {"KOVI_SCALE", "1"}, {"KOVI_HOME", env.home().string()},
                       {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}});
    EXPECT_EQ(kovi.wait(60), 0);
    for (const auto& line : kovi.lines()) EXPECT_EQ(line.find("headless"), std::string::npos) << line;
    auto picture = gfx::Image::fromFile(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 320);
}

// Kovi against the sandbox marketplace, past its first-start guide (a home
// whose defaults say it was shown).
class KoviWindowTest : public DesktopWindowTest {
protected:
    KoviWindowTest()
        : sandbox_({KOVI_SANDBOX_PROGRAM, "--port", "0", "--data", (env.home() / "sandbox").string()},
                   {{"KOVI_SANDBOX_PASSWORD", ""}}) {
        auto listening = sandbox_.waitFor(std::regex(R"(listening on (http://127\.0\.0\.1:\d+))"), 30);
        if (listening) origin_ = (*listening)[1].str();
        markGuideShown(env.home() / "kovi");
    }

    // Kovi on `display`, drawing its screen after `after` seconds.
    std::unique_ptr<ChildProcess> kovi(const std::string& display, const std::filesystem::path& picture,
                                       const std::string& after) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{KOVI_PROGRAM, "--screenshot", picture.string(), "--after", after},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"KOVI_SCALE", "1"},
                                               {"KOVI_HOME", (env.home() / "kovi").string()},
                                               {"KOVI_API_BASE", origin_},
                                               {"KOVI_WEB_HOST", origin_},
                                               {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}});
    }

    // The home tab as it starts (drawn after `settled`: seconds or "drawn"),
    // then the screen 20 s after another start, once `act` had the window (its
    // display and id) for its input. Nulls when either was not drawn (the test
    // has failed then).
    std::pair<std::shared_ptr<gfx::Image>, std::shared_ptr<gfx::Image>> homeThenAfter(
        const std::string& settled, const std::function<void(const std::string&, const std::string&)>& act) {
        EXPECT_FALSE(origin_.empty()) << "the sandbox did not start";
        XServer x;
        EXPECT_FALSE(x.display().empty());
        if (origin_.empty() || x.display().empty()) return {};
        auto before = env.home() / "before.png";
        EXPECT_EQ(kovi(x.display(), before, settled)->wait(60), 0);
        auto second = kovi(x.display(), shot, "20");
        auto windows = xdotool(x.display(), {"search", "--sync", "--onlyvisible", "--name", "^Kovi$"});
        EXPECT_FALSE(windows.empty());
        if (windows.empty()) return {};
        act(x.display(), windows.front());
        EXPECT_TRUE(second->waitFor(std::regex("screenshot written"), 60));
        EXPECT_EQ(second->wait(30), 0);
        return {gfx::Image::fromFile(before), gfx::Image::fromFile(shot)};
    }

    ChildProcess sandbox_;
    std::string origin_;
};

// How far two pictures differ over a band of rows: the share of pixels that changed.
double changedShare(const gfx::Image& a, const gfx::Image& b, int top, int bottom) {
    int changed = 0, all = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x, ++all) {
            auto p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            if (std::abs(p.r() - q.r()) + std::abs(p.g() - q.g()) + std::abs(p.b() - q.b()) > 0.1) ++changed;
        }
    }
    return all ? static_cast<double>(changed) / all : 0;
}

TEST_F(KoviWindowTest, AClickOnATabReachesKoviAsATouchAndTheScreenshotShowsTheNewScreen) {
    // The "朋友圈" tab needs a member: the click brings up the login over the tabs.
    const auto [home, after] = homeThenAfter("1", [](const std::string& display, const std::string& window) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool(display, {"mousemove", "--window", window, "224", "548", "click", "1"});
        }
    });
    ASSERT_TRUE(home && after);
    ASSERT_EQ(after->pixelWidth(), 320);
    // The tab bar showed at the bottom; the login screen covers it now.
    EXPECT_GT(changedShare(*home, *after, 519, 568), 0.02) << "the tab bar is still there";
}

// The home page scrolls when dragged with the mouse, as it does under the
// wheel: the drag begins on the goods under the exhibitions' banner, a strip
// that moves only sideways, and goes up.
TEST_F(KoviWindowTest, AMouseDragScrollsTheHomePage) {
    const auto [top, after] = homeThenAfter("drawn", [](const std::string& display, const std::string& window) {
        // The window may take a moment after it shows before it takes input: a
        // second drag only scrolls further.
        for (int attempt = 0; attempt < 2; ++attempt) {
            xdotool(display, {"mousemove", "--window", window, "160", "450", "mousedown", "1",
                              "mousemove", "--window", window, "160", "420", "sleep", "0.1",
                              "mousemove", "--window", window, "160", "330", "sleep", "0.1",
                              "mousemove", "--window", window, "160", "240", "mouseup", "1"});
        }
    });
    ASSERT_TRUE(top && after);
    ASSERT_EQ(after->pixelWidth(), 320);
    // Below the banner (which turns by itself) and above the tab bar.
    EXPECT_GT(changedShare(*top, *after, 380, 510), 0.2) << "the page did not move";
    EXPECT_LT(changedShare(*top, *after, 525, 568), 0.02) << "the tab bar stays";
}

// Start-up is measured to this moment: the screenshot waits for the home
// page's reply and its pictures, not for a guess of seconds.
TEST_F(KoviWindowTest, AScreenshotAfterDrawnWaitsForTheHomePagesPictures) {
    ASSERT_FALSE(origin_.empty()) << "the sandbox did not start";
    XServer x;
    ASSERT_FALSE(x.display().empty());
    auto started = kovi(x.display(), shot, "drawn");
    EXPECT_TRUE(started->waitFor(std::regex("kovi: fully drawn"), 60));
    ASSERT_EQ(started->wait(30), 0);
    for (const auto& line : started->lines()) EXPECT_EQ(line.find("kovi: showing"), std::string::npos) << line;
    auto picture = gfx::Image::fromFile(shot);
    ASSERT_TRUE(picture);
    // The exhibitions' banner is white until its picture has come.
    int painted = 0;
    for (int x = 20; x < 300; x += 20) {
        auto p = picture->pixelAt(x, 250);
        if (p.r() + p.g() + p.b() < 2.7) ++painted;
    }
    EXPECT_GT(painted, 10) << "the banner's picture is not there";
}

// The launch runs beside the display's set-up: a display that has not yet
// answered the connection holds up the window, not the screens and their
// first requests.
TEST_F(DesktopWindowTest, KoviLaunchesItsScreensWhileTheDisplayHasNotAnswered) {
    FakeMarketServer server;
    server.on("home_page", "home_page", R"({"state":1,"datas":{}})");
    markGuideShown(env.home() / "kovi");
    XServer x;
    ASSERT_FALSE(x.display().empty());
    ASSERT_TRUE(x.pause());
    ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string(), "--after", "0.5"},
                      {{"DISPLAY", x.display()},
                       {"WAYLAND_DISPLAY", ""},
                       {"KOVI_SCALE", "1"},
                       {"KOVI_HOME", (env.home() / "kovi").string()},
                       {"KOVI_API_BASE", server.baseUrl()},
                       {"KOVI_WEB_HOST", server.baseUrl()},
                       {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}});
    const bool asked = server.waitForRequests(1, 30 * kRealTimeAllowance);
    ASSERT_TRUE(x.resume());
    EXPECT_TRUE(asked) << "the launch waited for the display";
    EXPECT_EQ(kovi.wait(60), 0);
    for (const auto& line : kovi.lines()) EXPECT_EQ(line.find("headless"), std::string::npos) << line;
    auto picture = gfx::Image::fromFile(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 320);
}

// The screens go before the services their ends speak to: a chat screen left
// for the statics' end waited for ever on the chat manager's lock.
TEST_F(DesktopWindowTest, KoviWithAChatOpenEndsPromptlyWhenAskedToStop) {
    markGuideShown(env.home());
    ChildProcess kovi({KOVI_CHAT_PROBE}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"KOVI_HOME", env.home().string()}});
    ASSERT_TRUE(kovi.waitFor(std::regex("probe: chat open"), 30));
    ASSERT_TRUE(kovi.signal(SIGTERM));
    EXPECT_EQ(kovi.wait(2), 0) << "did not end cleanly within 2 s of SIGTERM (-1: still running)";
}

// The stop thread outlives main: a stop signal during the program's end must
// not reach the run loop once the statics have gone.
TEST_F(DesktopWindowTest, KoviEndsWithZeroHoweverManyStopSignalsCome) {
    markGuideShown(env.home());
    ChildProcess kovi({KOVI_CHAT_PROBE}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"KOVI_HOME", env.home().string()}});
    ASSERT_TRUE(kovi.waitFor(std::regex("probe: chat open"), 30));
    EXPECT_EQ(endUnderStopSignals(kovi), 0);
}

// The start-up measurement reads this line to tell the home page from a
// failure drawn as fast: a server nobody answers on shows "网络超时，请检查网络".
TEST_F(DesktopWindowTest, FullyDrawnIsPrecededByTheFailureTheScreenShows) {
    markGuideShown(env.home());
    ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string(), "--after", "drawn"},
                      {{"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"KOVI_HOME", env.home().string()},
                       {"KOVI_API_BASE", "http://127.0.0.1:1"},
                       {"KOVI_WEB_HOST", "http://127.0.0.1:1"}});
    EXPECT_TRUE(kovi.waitFor(std::regex("kovi: showing 网络超时，请检查网络"), 60));
    EXPECT_TRUE(kovi.waitFor(std::regex("kovi: fully drawn"), 30));
    EXPECT_EQ(kovi.wait(30), 0);
}

// Started outside a desktop session, with no bus address to go by, the window's
// set-up made the bus library fork Kovi to run dbus-launch and wait for it.
TEST_F(DesktopWindowTest, KoviOutsideADesktopSessionRunsNoBusLauncher) {
    XServer x;
    ASSERT_FALSE(x.display().empty());
    markGuideShown(env.home());
    // A dbus-launch of our own, first on the path, says whether it was run.
    const auto bin = env.home() / "bin";
    const auto ran = env.home() / "dbus-launch-ran";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "dbus-launch") << "#!/bin/sh\necho \"$@\" > '" << ran.string() << "'\nexit 1\n";
    std::filesystem::permissions(bin / "dbus-launch", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string(), "--after", "drawn"},
                      {{"DISPLAY", x.display()},
                       {"WAYLAND_DISPLAY", ""},
                       {"DBUS_SESSION_BUS_ADDRESS", ""},
                       {"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                       {"KOVI_SCALE", "1"},
                       {"KOVI_HOME", env.home().string()},
                       {"KOVI_API_BASE", "http://127.0.0.1:1"},
                       {"KOVI_WEB_HOST", "http://127.0.0.1:1"},
                       {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}});
    EXPECT_TRUE(kovi.waitFor(std::regex("kovi: fully drawn"), 60));
    EXPECT_EQ(kovi.wait(30), 0);
    EXPECT_FALSE(std::filesystem::exists(ran)) << "dbus-launch was run";
}

// The display is connected to before Kovi launches its screens; what stood in
// the way of the window is said when the shell runs, and the screen is still
// drawn headless, unless a setting the shell cannot use stops the start.
TEST_F(DesktopWindowTest, WhatStandsInTheWayOfTheWindowIsSaidWhenTheShellRuns) {
    XServer x;
    ASSERT_FALSE(x.display().empty());
    markGuideShown(env.home());
    struct Case {
        std::map<std::string, std::string> environment;
        std::string says;
        int status;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {{{"SDL_VIDEODRIVER", "kovi-none"}}, R"(kovi: cannot open a window \(.*kovi-none.*\), running headless)", 0, true},
        {{{"KOVI_SCALE", "3"}}, R"(kovi: KOVI_SCALE must be 1 or 2, not "3")", 2, false},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> environment = {{"DISPLAY", x.display()},
                                                           {"WAYLAND_DISPLAY", ""},
                                                           {"KOVI_HOME", env.home().string()},
                                                           {"KOVI_API_BASE", "http://127.0.0.1:1"},
                                                           {"KOVI_WEB_HOST", "http://127.0.0.1:1"},
                                                           {"ASAN_OPTIONS", kNoLeakCheckWithAWindow}};
        for (const auto& [name, value] : c.environment) environment[name] = value;
        std::filesystem::remove(shot);
        ChildProcess kovi({KOVI_PROGRAM, "--screenshot", shot.string(), "--after", "0.2"}, environment);
        EXPECT_TRUE(kovi.waitFor(std::regex(c.says), 60)) << c.says;
        EXPECT_EQ(kovi.wait(30), c.status) << c.says;
        EXPECT_EQ(std::filesystem::exists(shot), c.drawn) << c.says;
    }
}

TEST_F(DesktopWindowTest, KoviRefusesACommandLineItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--after", "2"}, "--after goes with --screenshot"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", "a.png", "--after", "soon"}, "--after needs a number of seconds or \"drawn\""},
        {{"--after", "drawn"}, "--after goes with --screenshot"},
        {{"--fullscreen", "1"}, "unknown argument --fullscreen"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {KOVI_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess kovi(argv, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_TRUE(kovi.waitFor(std::regex(c.says), 10)) << c.says;
        EXPECT_EQ(kovi.wait(10), 2);
    }
}

}  // namespace
}  // namespace kovi::testing
