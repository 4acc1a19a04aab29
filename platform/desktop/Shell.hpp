#pragma once
// How a program shows its key window on the desktop: the command line's
// `--screenshot FILE [--after SECONDS|drawn]`, and the main run loop in a desktop
// window when there is a display, headless (with one line saying so) when not.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/StopSignals.hpp"

namespace desktop {

struct ShellOptions {
    // Draw the screen to this PNG after start-up, then stop.
    std::optional<std::filesystem::path> screenshot;
    // Seconds on the run loop after start-up before the screenshot is drawn.
    double screenshotAfter = 0;
    // `--after drawn`: instead, once the screen is fully drawn: shown in the
    // window, with nothing loading (web requests, pictures, work off the main
    // thread, tasks ready on the loop). Start-up is measured to that moment.
    bool screenshotWhenDrawn = false;
};

// Nothing, with `problem` set to a line for the user, when the command line is not understood.
std::optional<ShellOptions> parseShellOptions(int argc, const char* const* argv, std::string& problem);
// The same, telling the user on stderr what `program` did not understand and how to call it.
std::optional<ShellOptions> readShellOptions(int argc, const char* const* argv, const std::string& program);

// Outside a desktop session (no DBUS_SESSION_BUS_ADDRESS), the message bus
// library that the window's video set-up asks for the session bus would fork
// the process to run dbus-launch and wait for it: for a process of Kovi's size
// a good part of the window's opening, and on a machine that has dbus-launch
// it starts a bus of its own that outlives Kovi. No input method could answer
// on such a bus (they are on the session's), so the process says it has none.
// A session's own address is left as it is. Call first in main, before any
// other thread starts: it sets the environment.
void stayOffAPrivateSessionBus();

// SIGINT and SIGTERM quit the main run loop (base::onStopSignals): call it
// first in main, before any other thread starts, and keep what it returns
// until main ends.
[[nodiscard]] base::StopSignals takeStopSignals();

// The desktop side of a program, begun before the program launches its
// screens: connecting to the display and making the window's first pictures
// take tens of milliseconds each, and run on threads of their own while the
// program launches; run() waits for them. What stands in the way of the
// window (KOVI_SCALE, no display, a display that refuses) is said when the
// shell runs. `librariesLoaded` is called while the shell connects, as
// DesktopWindow::Settings says; not at all when it does not connect.
class Shell {
public:
    explicit Shell(const ShellOptions& options, std::function<void()> librariesLoaded = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Opens the window (or runs headless) and runs the main run loop until it
    // is quit: the window is closed, a stop signal arrives, or the screenshot
    // has been written. Answers the process's exit code. Once.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Begins and runs a shell at once.
int runShell(const ShellOptions& options);

}  // namespace desktop
