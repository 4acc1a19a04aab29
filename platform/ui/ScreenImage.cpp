#include "platform/ui/ScreenImage.hpp"

#include "platform/base/DateFormatter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Blur.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AlertQueue.hpp"
#include "platform/ui/detail/FadingAway.hpp"

namespace ui {

namespace {

constexpr double kMargin = 6;
constexpr double kBatteryWidth = 24;
constexpr double kBatteryHeight = 10.5;

void drawText(gfx::Canvas& canvas, const std::string& text, const gfx::Font& font, double x, bool rightAligned,
              const gfx::Color& color) {
    gfx::TextLayout layout(text, font);
    auto size = layout.size();
    double left = rightAligned ? x - size.width : x;
    canvas.drawText(layout, {left, (Screen::kStatusBarHeight - size.height) / 2}, color);
}

gfx::Rect inset(const gfx::Rect& r, double by) {
    return {r.minX() + by, r.minY() + by, r.width() - 2 * by, r.height() - 2 * by};
}

// Five dots of signal, all full.
double drawSignal(gfx::Canvas& canvas, const gfx::Color& color) {
    double x = kMargin;
    constexpr double dot = 5.5;
    for (int i = 0; i < 5; ++i) {
        canvas.fillEllipse({x, (Screen::kStatusBarHeight - dot) / 2, dot, dot}, color);
        x += dot + 1;
    }
    return x + 3;
}

// A full battery with its cap and the percentage before it.
void drawBattery(gfx::Canvas& canvas, double width, const gfx::Font& font, const gfx::Color& color) {
    double right = width - kMargin;
    double top = (Screen::kStatusBarHeight - kBatteryHeight) / 2;
    canvas.fillRect({right - 1.5, top + 3, 1.5, kBatteryHeight - 6}, color);
    gfx::Rect body{right - 1.5 - kBatteryWidth, top, kBatteryWidth, kBatteryHeight};
    canvas.strokeRoundedRect(inset(body, 0.5), 2.5, color, 1);
    canvas.fillRoundedRect(inset(body, 2), 1.5, color);
    drawText(canvas, "100%", font, body.minX() - 3, true, color);
}

}  // namespace

std::string statusBarTime(base::Date now) {
    // The device's own zone and locale, 24-hour like the phone's default.
    static const base::DateFormatter clock("HH:mm");
    return clock.format(now);
}

void drawStatusBar(gfx::Canvas& canvas, double width, const std::string& clock, StatusBarStyle style) {
    const gfx::Color color = style == StatusBarStyle::LightContent ? gfx::Color::white() : gfx::Color::black();
    const gfx::Font font = gfx::Font::system(12);
    double x = drawSignal(canvas, color);
    drawText(canvas, "Kovi", font, x, false, color);
    gfx::TextLayout time(clock, gfx::Font::boldSystem(12));
    auto size = time.size();
    canvas.drawText(time, {(width - size.width) / 2, (Screen::kStatusBarHeight - size.height) / 2}, color);
    drawBattery(canvas, width, font, color);
}

bool drawScreen(gfx::Canvas& canvas, const std::string& time, DrawnValues values) {
    const gfx::Rect bounds = Screen::mainScreen().bounds();
    canvas.fillRect(bounds, gfx::Color::white());
    bool moving = false;
    if (auto window = Window::keyWindow(); window && !window->isHidden()) {
        auto guard = canvas.save();
        const gfx::Point origin =
            values == DrawnValues::Presentation ? window->presentation().frame().origin : window->frame().origin;
        canvas.translate(origin.x, origin.y);
        moving = render(*window, canvas, values);
        if (values == DrawnValues::Presentation) moving = detail::drawFadingAway(canvas, *window) || moving;
    }
    auto& app = Application::sharedApplication();
    if (!app.isStatusBarHidden()) drawStatusBar(canvas, bounds.width(), time, app.statusBarStyle());
    return moving;
}

std::optional<gfx::Rect> drawScreenArea(gfx::Canvas& canvas, const gfx::Rect& area, const std::string& time) {
    const double scale = canvas.scale();
    // A pixel the clip cut across would blend the old picture with the new.
    const gfx::Rect pixels =
        gfx::Rect{area.minX() * scale, area.minY() * scale, area.width() * scale, area.height() * scale}
            .integral();
    const gfx::Rect drawn = gfx::Rect{pixels.minX() / scale, pixels.minY() / scale, pixels.width() / scale,
                                      pixels.height() / scale}
                                .intersected(Screen::mainScreen().bounds());
    if (drawn.isNull()) return drawn;
    const auto cutBlurs = gfx::blursCutByTheClip();
    {
        // A bar's blur over the area reads around it, where the canvas holds
        // the picture shown: it is that picture's blur while nothing under it changed.
        const gfx::ReuseKeptBlurs fromThePictureShown;
        auto guard = canvas.save();
        canvas.clipToRect(drawn);
        drawScreen(canvas, time);
    }
    if (gfx::blursCutByTheClip() != cutBlurs) return std::nullopt;
    return drawn;
}

std::shared_ptr<gfx::Image> renderScreen(double scale, const std::string& time) {
    gfx::Canvas canvas(Screen::mainScreen().bounds().size, scale);
    drawScreen(canvas, time);
    return canvas.takeImage();
}

bool nothingUnderWay() {
    if (!base::WorkQueue::allIdle() || !net::HttpClient::shared().settled()) return false;
    return !base::RunLoop::main().hasReadyTasks() && !ImageDownloader::shared().loading();
}

std::vector<std::string> hudTextsIn(const View& root) {
    std::vector<std::string> texts;
    auto collect = [&texts](const View& view, const auto& self) -> void {
        if (view.isHidden()) return;
        if (auto* hud = dynamic_cast<const ProgressHUD*>(&view); hud && hud->isShowing()) {
            if (!hud->labelText().empty()) texts.push_back(hud->labelText());
            if (!hud->detailsLabelText().empty()) texts.push_back(hud->detailsLabelText());
        }
        for (const auto& subview : view.subviews()) self(*subview, self);
    };
    collect(root, collect);
    return texts;
}

std::vector<std::string> messagesShowing() {
    std::vector<std::string> messages;
    if (auto window = Window::keyWindow()) messages = hudTextsIn(*window);
    for (const auto& alert : detail::AlertQueue::shown()) {
        for (auto text : {alert->alertTitle(), alert->alertMessage()}) {
            if (!text.empty()) messages.push_back(std::move(text));
        }
    }
    return messages;
}

}  // namespace ui
