#pragma once
// Shows the phone's screen on the desktop (SDL2), in a window of 320 x 568
// points at the chosen scale, and turns the desktop's input into the phone's:
// mouse press, drag and release are one finger's touches through the key
// window's door, the wheel scrolls the scroll view under the pointer, and
// typed or input-method text goes to the first responder, with return and
// backspace; while text is typed, the phone's keyboard shows where it would
// stand, under the screen moved up for it, and its keys type when clicked. It
// is the main run loop's event source: the loop waits on its own timers and
// the desktop's events together, and the picture is drawn again only after
// something that shows changed (ui::drawingGeneration) or, frame after frame
// on a 16.7 ms grid, while an animation moves what it shows (the views'
// presentation), and only its changed rows go to the screen.

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/RunLoop.hpp"

namespace desktop {

class DesktopWindow {
public:
    struct Impl;

    struct Settings {
        // Pixels per point: 2 like the phone, 1 for small displays.
        double scale = 2;
        std::string title = "Kovi";
        // Called on connecting, once the libraries the window system opens
        // itself are loaded, as the connection proper (tens of milliseconds,
        // mostly the input method's tables) begins on its own thread: from
        // then on another thread can load a library without holding it up.
        std::function<void()> librariesLoaded;
    };

    // Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
    static bool displayAvailable();
    // KOVI_SCALE: "1" or "2"; unset gives 2. Anything else sets `problem` and gives nothing.
    static std::optional<double> scaleSetting(std::string& problem);

    // What opening a window does before the window itself: the connection to
    // the display (the window system's libraries, its input method) and the
    // window's first pictures, made on other threads. Tens of milliseconds
    // each, so a program with other work to do before its window can show
    // anything begins them first, and does that work while they run: until
    // open() the caller calls nothing else of the window system. Null with
    // `error` set when the window system's events cannot be set up; a display
    // that refuses the connection says so when the window opens.
    class Connection {
    public:
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

    private:
        friend class DesktopWindow;
        Connection(std::unique_ptr<Impl> impl, Settings settings, std::future<std::optional<std::string>> video);
        std::unique_ptr<Impl> impl_;
        Settings settings_;
        // The video's set-up under way: what the display said when it refused.
        std::future<std::optional<std::string>> video_;
    };
    static std::unique_ptr<Connection> connect(const Settings& settings, std::string& error);

    // Opens the window on the connection and becomes the main run loop's event
    // source; null with `error` set when the desktop refuses. One at a time.
    static std::unique_ptr<DesktopWindow> open(std::unique_ptr<Connection> connection, std::string& error);
    // Both steps at once.
    static std::unique_ptr<DesktopWindow> open(const Settings& settings, std::string& error);
    ~DesktopWindow();
    // Whether the window shows everything that changed so far (what an
    // animation moves there may still be on its way).
    bool upToDate() const;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

private:
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
