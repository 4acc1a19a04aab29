#include "platform/desktop/DesktopWindow.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Heap.hpp"
#include "platform/desktop/FramePacing.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/MouseWheel.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/Window.hpp"

namespace desktop {

namespace {

// Points one notch of the wheel scrolls.
constexpr double kWheelStep = 40;

// The event the run loop's wake() pushes. Kept outside any window so that a
// thread waking the loop while a window goes away touches nothing freed.
std::atomic<Uint32> wakeEventType{static_cast<Uint32>(-1)};
std::atomic<bool> wakePending{false};

// The loop's event source for the life of the process; it forwards the waits
// to the open window.
class Pump final : public base::RunLoop::EventSource {
public:
    static Pump& shared() {
        static Pump pump;
        return pump;
    }
    void waitAndDispatch(double seconds) override;
    void wake() override {
        Uint32 type = wakeEventType.load();
        if (type == static_cast<Uint32>(-1) || wakePending.exchange(true)) return;
        SDL_Event event{};
        event.type = type;
        // Thread-safe, and harmless once the event queue is gone.
        if (SDL_PushEvent(&event) != 1) wakePending = false;
    }
    DesktopWindow::Impl* window = nullptr;
};

std::shared_ptr<ui::View> viewOf(const std::shared_ptr<ui::Responder>& responder) {
    return std::dynamic_pointer_cast<ui::View>(responder);
}

}  // namespace

struct DesktopWindow::Impl {
    double scale = 2;
    SDL_Window* window = nullptr;
    // The window's own pixels (SDL's, valid until the window's size changes):
    // frames are drawn on the CPU, so they go straight there, and only their
    // changed rows go on to the display. A GPU renderer would add nothing but
    // its start-up, which on a display without a GPU costs most of a second.
    SDL_Surface* surface = nullptr;
    // Two full-screen pictures kept for the life of the window: the one on
    // screen and the one drawn next, compared to show only what changed.
    // Making them afresh each frame cost more than drawing them.
    std::shared_ptr<gfx::Image> shown;
    std::shared_ptr<gfx::Image> back;
    // The two, made and first written on another thread while the window
    // opens: writing fresh memory the first time costs the main thread more
    // than drawing the frame does, at the moment the member waits for it.
    std::future<std::vector<std::shared_ptr<gfx::Image>>> madeAhead;
    std::vector<std::shared_ptr<gfx::Image>> spares;
    // The window's pixels are fresh shared memory too: their pages are faulted
    // in on another thread while the first frame is drawn, and that thread is
    // done before anything is written there or SDL lets them go.
    std::jthread surfaceFaultedIn;
    FramePacing pacing;
    // The drawing generation the shown picture was drawn at, and whether
    // input the picture shows (the text being composed) changed since.
    std::uint64_t drawn = 0;
    bool inputChanged = true;
    // Whether the shown picture caught an animation under way: the next frame shows it further on.
    bool moving = false;
    bool pressed = false;
    bool textInput = false;
    std::string composition;
    SDL_Rect inputRect{};
    base::Timer clock;

    ~Impl() {
        surfaceReady();
        clock.invalidate();
        if (textInput) SDL_StopTextInput();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    gfx::Point pointAt(int x, int y) const { return {x / scale, y / scale}; }

    bool upToDate() const { return drawn == ui::drawingGeneration() && !inputChanged; }

    void dispatch(double seconds) {
        followFirstResponder();
        // Nothing that shows changed since the last picture and nothing moves:
        // nothing to draw, and the loop sleeps until its next task or event.
        if (!upToDate() || moving) {
            auto& loop = base::RunLoop::main();
            if (pacing.untilNextFrame(loop.now()) <= 0) {
                pacing.frameBegins(loop.now());
                draw();
            }
            // Something ran too soon after the last picture, or an animation
            // goes on: the next picture once this frame is over, the drawing
            // of this one taken off the wait.
            if (!upToDate() || moving) seconds = std::clamp(pacing.untilNextFrame(loop.now()), 0.0, seconds);
        }
        SDL_Event event;
        int ms = std::isinf(seconds) ? -1 : static_cast<int>(std::ceil(seconds * 1000));
        if (!SDL_WaitEventTimeout(&event, ms)) return;
        handle(event);
        while (SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event) {
        if (event.type == wakeEventType.load()) {
            wakePending = false;
            return;
        }
        if (event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING || event.type == SDL_TEXTEDITING_EXT) {
            inputChanged = true;
        }
        auto key = ui::Window::keyWindow();
        switch (event.type) {
            case SDL_QUIT:
                base::RunLoop::main().quit();
                return;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    surfaceReady();
                    surface = nullptr;  // SDL makes the window's pixels anew
                    shown.reset();
                    ui::noteDrawingChange();
                }
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed) {
                    pressed = false;
                    if (key) key->sendTouch(ui::TouchPhase::Cancelled, {});
                }
                return;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID || !key) return;
                pressed = true;
                key->sendTouch(ui::TouchPhase::Began, pointAt(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (!pressed || !key) return;
                key->sendTouch(ui::TouchPhase::Moved, pointAt(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !pressed) return;
                pressed = false;
                if (key) key->sendTouch(ui::TouchPhase::Ended, pointAt(event.button.x, event.button.y));
                break;
            case SDL_MOUSEWHEEL:
                scroll(event.wheel);
                break;
            case SDL_TEXTINPUT:
                composition.clear();
                if (key) key->sendText(event.text.text);
                break;
            case SDL_TEXTEDITING:
                composition = event.edit.text;
                break;
            case SDL_TEXTEDITING_EXT:
                composition = event.editExt.text ? event.editExt.text : "";
                SDL_free(event.editExt.text);
                break;
            case SDL_KEYDOWN:
                // While composing, these keys belong to the input method.
                if (!composition.empty() || !key) return;
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                    key->sendReturn();
                } else if (event.key.keysym.sym == SDLK_BACKSPACE) {
                    key->sendBackspace();
                }
                break;
            default:
                return;
        }
    }

    // The wheel moves the nearest scroll view under the pointer that can still
    // move that way; one that cannot passes it on to the one around it.
    void scroll(const SDL_MouseWheelEvent& wheel) {
        auto key = ui::Window::keyWindow();
        if (!key) return;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        key->layoutAndDisplayIfNeeded();
        double flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        gfx::Point delta{-wheel.preciseX * flip * kWheelStep, -wheel.preciseY * flip * kWheelStep};
        ui::scrollWithWheel(key->hitTest(pointAt(x, y)), delta);
    }

    // Text input is on while something is first responder, and the input
    // method's window opens beside it.
    void followFirstResponder() {
        auto view = viewOf(ui::Responder::firstResponder());
        if (!view || !view->window()) {
            if (textInput) SDL_StopTextInput();
            textInput = false;
            composition.clear();
            return;
        }
        gfx::Rect frame = view->convertRect_toView(view->bounds(), nullptr);
        SDL_Rect rect{static_cast<int>(frame.minX() * scale), static_cast<int>(frame.minY() * scale),
                      static_cast<int>(frame.width() * scale), static_cast<int>(frame.height() * scale)};
        if (textInput && SDL_RectEquals(&rect, &inputRect)) return;
        inputRect = rect;
        SDL_SetTextInputRect(&rect);
        if (!textInput) SDL_StartTextInput();
        textInput = true;
    }

    // The text being composed, under the first responder, as the phone's
    // keyboard shows marked text.
    void drawComposition(gfx::Canvas& canvas) {
        auto view = viewOf(ui::Responder::firstResponder());
        if (composition.empty() || !view || !view->window()) return;
        gfx::Rect frame = view->convertRect_toView(view->bounds(), nullptr);
        gfx::TextLayout layout(composition, gfx::Font::system(15));
        auto size = layout.size();
        double width = std::min(size.width + 12, ui::Screen::mainScreen().bounds().width());
        double x = std::clamp(frame.minX(), 0.0, ui::Screen::mainScreen().bounds().width() - width);
        gfx::Rect box{x, frame.maxY() + 2, width, size.height + 8};
        canvas.fillRoundedRect(box, 4, gfx::Color::white());
        canvas.strokeRoundedRect(box, 4, gfx::Color::fromWhite(0.6), 1);
        canvas.drawText(layout, {box.minX() + 6, box.minY() + 4}, gfx::Color::black());
        canvas.strokeLine({box.minX() + 6, box.maxY() - 3}, {box.minX() + 6 + size.width, box.maxY() - 3},
                          gfx::Color::black(), 1);
    }

    static std::future<std::vector<std::shared_ptr<gfx::Image>>> makeAhead(gfx::Size size, double scale) {
        return std::async(std::launch::async, [size, scale] {
            // The status bar's clock reads the zone and the locale's calendar
            // the first time, milliseconds of the first frame otherwise. The
            // first frame waits for this thread before it draws, so the clock
            // is never used on two threads at once.
            ui::statusBarTime();
            std::vector<std::shared_ptr<gfx::Image>> made;
            for (int i = 0; i < 2; ++i) {
                auto picture = gfx::Image::create(size, scale);
                if (!picture) break;
                gfx::Canvas(*picture).fillRect({{0, 0}, size}, gfx::Color::white());
                made.push_back(std::move(picture));
            }
            return made;
        });
    }

    std::shared_ptr<gfx::Image> freshPicture() {
        const auto size = ui::Screen::mainScreen().bounds().size;
        if (madeAhead.valid()) spares = madeAhead.get();
        while (!spares.empty()) {
            auto picture = std::move(spares.back());
            spares.pop_back();
            if (picture->size() == size && picture->scale() == scale) return picture;
        }
        return gfx::Image::create(size, scale);
    }

    void draw() {
        if (drawArea()) return;
        if (!back) back = freshPicture();
        if (!back) return;
        {
            gfx::Canvas canvas(*back);
            moving = ui::drawScreen(canvas, ui::statusBarTime(), ui::DrawnValues::Presentation);
            if (!composition.empty()) drawComposition(canvas);
        }
        // Layout while drawing counts too, and is in this picture.
        drawn = ui::drawingGeneration();
        inputChanged = false;
        // Only the rows between the first and the last that changed go to the screen.
        const int stride = back->stride();
        const int height = back->pixelHeight();
        const auto* now = back->data();
        const auto* before = shown ? shown->data() : nullptr;
        auto rowSame = [&](int y) {
            return before && std::memcmp(now + std::size_t(y) * stride, before + std::size_t(y) * stride,
                                         std::size_t(stride)) == 0;
        };
        int top = 0;
        while (top < height && rowSame(top)) ++top;
        if (top == height) return;
        int bottom = height;
        while (bottom > top && rowSame(bottom - 1)) --bottom;
        std::swap(shown, back);
        if (!show(top, bottom)) shown.reset();  // all of the next picture goes, on a surface that works again
    }

    // What changed since the picture on screen lies in an area (a caret's
    // blink): that area alone is drawn again over it and shown. False when
    // the whole screen must be drawn, as it must be every frame while
    // something moves.
    bool drawArea() {
        if (!shown || inputChanged || moving) return false;
        const std::uint64_t before = ui::drawingGeneration();
        const auto area = ui::drawingChangesSince(drawn);
        if (!area) return false;
        std::optional<gfx::Rect> drawnArea = gfx::Rect::null();
        if (!area->isNull()) {
            gfx::Canvas canvas(*shown);
            drawnArea = ui::drawScreenArea(canvas, *area);
            if (drawnArea && !composition.empty()) drawComposition(canvas);
        }
        // What it drew over needs the whole picture drawn again.
        if (!drawnArea) return false;
        // Layout while drawing that may show anywhere leaves the picture for a whole one.
        drawn = ui::drawingChangesSince(before) ? ui::drawingGeneration() : before;
        if (drawnArea->isNull()) return true;
        if (!show(static_cast<int>(std::lround(drawnArea->minY() * scale)),
                  static_cast<int>(std::lround(drawnArea->maxY() * scale)))) {
            shown.reset();
        }
        return true;
    }

    void surfaceReady() {
        if (surfaceFaultedIn.joinable()) surfaceFaultedIn.join();
    }

    // Rows [top, bottom) of the shown picture onto the window's pixels and the display.
    bool show(int top, int bottom) {
        if (!shown) return false;
        surfaceReady();
        if (!surface) surface = SDL_GetWindowSurface(window);
        if (!surface) return false;
        top = std::max(top, 0);
        bottom = std::min({bottom, shown->pixelHeight(), surface->h});
        const int width = std::min(shown->pixelWidth(), surface->w);
        if (bottom <= top || width <= 0) return true;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(top) * std::size_t(surface->pitch);
        const auto* from = shown->data() + std::size_t(top) * std::size_t(shown->stride());
        // Cairo's ARGB32 is SDL's ARGB8888 in native byte order; a display of
        // another depth gets the band converted.
        int converted = SDL_ConvertPixels(width, bottom - top, SDL_PIXELFORMAT_ARGB8888, from, shown->stride(),
                                          surface->format->format, to, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (converted != 0) return false;
        SDL_Rect band{0, top, width, bottom - top};
        return SDL_UpdateWindowSurfaceRects(window, &band, 1) == 0;
    }

    // The whole picture again, as after the display lost it. The window's
    // pixels still hold it (every picture shown went there first), so the
    // display is only sent them again: the first expose, which comes right
    // after the first frame, costs no copy of the whole screen.
    void present() {
        if (!shown) return;
        surfaceReady();
        const bool sent = surface ? SDL_UpdateWindowSurface(window) == 0 : show(0, shown->pixelHeight());
        if (!sent) shown.reset();
    }

    // The status bar's clock turns at each full minute.
    void tickAtNextMinute() {
        double now = base::Date::now().timeIntervalSince1970();
        double next = (std::floor(now / 60) + 1) * 60 - now;
        clock = base::Timer::scheduled(next + 0.01, false, [this] {
            ui::noteDrawingChange();
            tickAtNextMinute();
        });
    }
};

void Pump::waitAndDispatch(double seconds) {
    if (window) window->dispatch(seconds);
}

bool DesktopWindow::displayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::optional<double> DesktopWindow::scaleSetting(std::string& problem) {
    const char* value = std::getenv("KOVI_SCALE");
    if (!value || !*value) return 2.0;
    std::string text = value;
    if (text == "1") return 1.0;
    if (text == "2") return 2.0;
    problem = "KOVI_SCALE must be 1 or 2, not \"" + text + "\"";
    return std::nullopt;
}

DesktopWindow::Connection::Connection(std::unique_ptr<Impl> impl, Settings settings,
                                      std::future<std::optional<std::string>> video)
    : impl_(std::move(impl)), settings_(std::move(settings)), video_(std::move(video)) {}

// A connection never opened still waits for its video's set-up (the future's own end does).
DesktopWindow::Connection::~Connection() = default;

std::unique_ptr<DesktopWindow::Connection> DesktopWindow::connect(const Settings& settings, std::string& error) {
    if (Pump::shared().window) {
        error = "a desktop window is already open";
        return nullptr;
    }
    // Interrupts are the application's to handle; input methods draw their own
    // candidate window, and long compositions arrive whole.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's pixels are the display server's own (shared memory on X11),
    // not a texture of a GPU renderer made for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto pictures = Impl::makeAhead(ui::Screen::mainScreen().bounds().size, settings.scale);
    // On X11 the events' set-up opens the one library SDL loads by name (the
    // message bus's), and the video's, the long part, opens none.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The video's set-up runs beside the caller, who launches its screens
    // meanwhile; open() waits for it before anything else of SDL is called,
    // and from then on the window lives on the caller's thread alone. Its
    // thread starts before `librariesLoaded`: starting a thread waits for a
    // library being loaded.
    auto video = std::async(std::launch::async, []() -> std::optional<std::string> {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::string refused = SDL_GetError();  // kept per thread
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
            return refused;
        }
        // SDL counts set-ups: the early one is given back, so that the window's end quits both.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return std::nullopt;
    });
    if (settings.librariesLoaded) settings.librariesLoaded();
    auto impl = std::make_unique<Impl>();
    impl->scale = settings.scale;
    impl->madeAhead = std::move(pictures);
    return std::unique_ptr<Connection>(new Connection(std::move(impl), settings, std::move(video)));
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Settings& settings, std::string& error) {
    auto connection = connect(settings, error);
    return connection ? open(std::move(connection), error) : nullptr;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(std::unique_ptr<Connection> connection, std::string& error) {
    auto& pump = Pump::shared();
    if (!connection) {
        error = "no connection to the display";
        return nullptr;
    }
    if (pump.window) {
        error = "a desktop window is already open";
        return nullptr;
    }
    if (connection->video_.valid()) {
        if (auto refused = connection->video_.get()) {
            error = *refused;
            return nullptr;
        }
    }
    // Opening takes a good part of a second; what the application started
    // meanwhile (its first request's reply, the pictures that reply names) is
    // handled between the steps rather than after them.
    auto turn = [] { base::RunLoop::main().runUntilIdle(); };
    turn();
    auto impl = std::move(connection->impl_);
    const Settings& settings = connection->settings_;
    auto size = ui::Screen::mainScreen().bounds().size;
    int width = static_cast<int>(std::lround(size.width * settings.scale));
    int height = static_cast<int>(std::lround(size.height * settings.scale));
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_SHOWN);
    turn();
    if (impl->window) impl->surface = SDL_GetWindowSurface(impl->window);
    if (!impl->surface) {
        error = SDL_GetError();
        return nullptr;
    }
    // Faulted in while the first frame is drawn; where the system cannot, its copy does it.
    impl->surfaceFaultedIn = base::faultInPagesAhead(
        impl->surface->pixels, std::size_t(impl->surface->pitch) * std::size_t(impl->surface->h));
    // Typing starts when something becomes first responder.
    SDL_StopTextInput();
    if (wakeEventType.load() == static_cast<Uint32>(-1)) wakeEventType = SDL_RegisterEvents(1);
    impl->tickAtNextMinute();
    // The screen moves up for the keyboard, so its place shows it, as on the phone.
    ui::Keyboard::shared().setShowsArea(true);
    pump.window = impl.get();
    base::RunLoop::main().setEventSource(&pump);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool DesktopWindow::upToDate() const {
    return impl_->upToDate();
}

DesktopWindow::~DesktopWindow() {
    ui::Keyboard::shared().setShowsArea(false);
    base::RunLoop::main().setEventSource(nullptr);
    Pump::shared().window = nullptr;
}

}  // namespace desktop
