#include "platform/ui/detail/FadingAway.hpp"

#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/ViewAnimations.hpp"

namespace ui::detail {

namespace {

struct Fading {
    // The view's picture as it last showed, and where.
    std::shared_ptr<gfx::Image> picture;
    gfx::Rect inWindow;
    std::weak_ptr<Window> window;
    double start = 0;
    double seconds = 0;
};

std::vector<Fading>& fadingAway() {
    static std::vector<Fading> all;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::FadingAway", [] { all.clear(); }), true);
    return all;
}

}  // namespace

void fadeAwayOnScreen(View& view, double seconds, std::optional<gfx::Rect> part) {
    auto window = view.window();
    if (!window || seconds <= 0 || !isOnScreen(view)) return;
    const gfx::Rect shown = part ? *part : view.bounds();
    if (shown.isEmpty()) return;
    Fading fading;
    gfx::Canvas canvas(shown.size, Screen::mainScreen().scale());
    canvas.translate(view.bounds().minX() - shown.minX(), view.bounds().minY() - shown.minY());
    render(view, canvas);
    fading.picture = canvas.takeImage();
    fading.inWindow = view.convertRect_toView(shown, nullptr);
    fading.window = window;
    fading.start = base::RunLoop::main().now();
    fading.seconds = seconds;
    fadingAway().push_back(std::move(fading));
}

bool drawFadingAway(gfx::Canvas& canvas, const Window& window) {
    auto& all = fadingAway();
    const double now = base::RunLoop::main().now();
    std::erase_if(all, [now](const Fading& f) { return f.window.expired() || now >= f.start + f.seconds; });
    bool any = false;
    for (const auto& fading : all) {
        if (fading.window.lock().get() != &window || !fading.picture) continue;
        any = true;
        const double shown = 1 - paced(AnimationCurve::EaseInOut, (now - fading.start) / fading.seconds);
        auto layer = canvas.transparencyLayer(shown);
        canvas.drawImage(*fading.picture, fading.inWindow);
    }
    return any;
}

}  // namespace ui::detail
