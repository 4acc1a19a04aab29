#include "platform/desktop/Shell.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/RunLoop.hpp"
#include "platform/base/StopSignals.hpp"
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScreenImage.hpp"

namespace desktop {
namespace {

bool fullyDrawn(const DesktopWindow* window) {
    return ui::nothingUnderWay() && (!window || window->upToDate());
}

}  // namespace

void stayOffAPrivateSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // "disabled:" is the bus library's own way of saying there is no bus.
    if (!address || !*address) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

base::StopSignals takeStopSignals() {
    return base::onStopSignals([] { base::RunLoop::main().quit(); });
}

std::optional<ShellOptions> parseShellOptions(int argc, const char* const* argv, std::string& problem) {
    ShellOptions options;
    bool afterGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            problem = arg == "--screenshot" || arg == "--after" ? arg + " needs a value" : "unknown argument " + arg;
            return std::nullopt;
        }
        std::string value = argv[++i];
        if (arg == "--screenshot") {
            if (value.empty()) {
                problem = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshot = value;
        } else if (arg == "--after" && value == "drawn") {
            options.screenshotWhenDrawn = true;
            afterGiven = true;
        } else if (arg == "--after") {
            char* end = nullptr;
            errno = 0;
            double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0) {
                problem = "--after needs a number of seconds or \"drawn\", not \"" + value + "\"";
                return std::nullopt;
            }
            options.screenshotAfter = seconds;
            afterGiven = true;
        } else {
            problem = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    if (afterGiven && !options.screenshot) {
        problem = "--after goes with --screenshot";
        return std::nullopt;
    }
    return options;
}

std::optional<ShellOptions> readShellOptions(int argc, const char* const* argv, const std::string& program) {
    std::string problem;
    auto options = parseShellOptions(argc, argv, problem);
    if (!options) {
        std::cerr << program << ": " << problem << "\nusage: " << program << " [--screenshot FILE [--after SECONDS|drawn]]"
                  << std::endl;
    }
    return options;
}

struct Shell::Impl {
    ShellOptions options;
    std::optional<double> scale;
    // What the start found, said when the shell runs, in the order a start
    // that opened the window then would have said it.
    std::string problem;
    bool display = false;
    std::string refusal;
    std::unique_ptr<DesktopWindow::Connection> connection;
};

Shell::Shell(const ShellOptions& options, std::function<void()> librariesLoaded) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->scale = DesktopWindow::scaleSetting(impl_->problem);
    impl_->display = DesktopWindow::displayAvailable();
    if (!impl_->scale || !impl_->display) return;
    impl_->connection = DesktopWindow::connect({*impl_->scale, "Kovi", std::move(librariesLoaded)}, impl_->refusal);
}

Shell::~Shell() = default;

int Shell::run() {
    auto& loop = base::RunLoop::main();
    const ShellOptions& options = impl_->options;
    if (!impl_->scale) {
        std::cerr << "kovi: " << impl_->problem << std::endl;
        return 2;
    }
    const double scale = *impl_->scale;
    std::unique_ptr<DesktopWindow> window;
    if (!impl_->display) {
        std::cerr << "kovi: no display (DISPLAY and WAYLAND_DISPLAY are unset), running headless" << std::endl;
    } else {
        std::string error = impl_->refusal;
        if (impl_->connection) window = DesktopWindow::open(std::move(impl_->connection), error);
        if (!window) std::cerr << "kovi: cannot open a window (" << error << "), running headless" << std::endl;
    }
    int status = 0;
    auto screenshot = [&] {
        auto picture = ui::renderScreen(scale);
        if (ui::writePNG(*picture, *options.screenshot)) {
            std::cout << "kovi: screenshot written to " << options.screenshot->string() << std::endl;
        } else {
            std::cerr << "kovi: cannot write " << options.screenshot->string() << std::endl;
            status = 1;
        }
        loop.quit();
    };
    // Looked at every few milliseconds: waking on each change would need a
    // hook in every layer for a moment only measurements ask for.
    std::function<void()> whenDrawn = [&] {
        if (fullyDrawn(window.get())) {
            // Said before the picture is written, which is no part of starting.
            // A failure the screen shows is said first: a measurement that
            // reached an error instead of the page it meant can tell.
            for (const auto& message : ui::messagesShowing()) std::cout << "kovi: showing " << message << std::endl;
            std::cout << "kovi: fully drawn" << std::endl;
            screenshot();
        } else {
            loop.postAfter(0.002, whenDrawn);
        }
    };
    if (options.screenshot) {
        if (options.screenshotWhenDrawn) {
            loop.post(whenDrawn);
        } else {
            loop.postAfter(options.screenshotAfter, screenshot);
        }
    }
    loop.run();
    window.reset();
    return status;
}

int runShell(const ShellOptions& options) { return Shell(options).run(); }

}  // namespace desktop
