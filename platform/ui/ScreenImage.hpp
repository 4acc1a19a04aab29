#pragma once
// The phone's screen as a person sees it: the key window over the screen's
// white, and the system's status bar on top (carrier, the time, the battery)
// while the application shows it. The desktop window shows this picture and
// `--screenshot` writes it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Date.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/ViewPresentation.hpp"

namespace gfx {
class Canvas;
}

namespace ui {

// The clock as the status bar shows it: the device's local time, "HH:mm".
std::string statusBarTime(base::Date now = base::Date::now());

// The main screen at `scale` pixels per point, the status bar showing `time`.
std::shared_ptr<gfx::Image> renderScreen(double scale, const std::string& time = statusBarTime());

// The same onto a canvas as large as the screen, every pixel drawn again: a
// window keeps one full-screen picture and draws each frame over it, showing
// the presentation. Answers whether anything drawn is moving.
bool drawScreen(gfx::Canvas& canvas, const std::string& time = statusBarTime(),
                DrawnValues values = DrawnValues::Model);
// Only what lies inside `area` (screen points, widened to whole pixels of the
// canvas) drawn again over the picture the canvas holds, which keeps its
// pixels outside it: a change noted with its area (a caret's blink) costs that
// area, not the screen, a bar's blur over it included while nothing under the
// bar changed. Answers the area drawn, within the screen (null when none of
// it is); absent when the area cannot be drawn on its own (what changed lies
// under a bar, whose blur spreads it beyond the area), and the whole screen
// must be drawn instead.
std::optional<gfx::Rect> drawScreenArea(gfx::Canvas& canvas, const gfx::Rect& area,
                                        const std::string& time = statusBarTime());

// The status bar's contents in the top Screen::kStatusBarHeight points of a
// canvas as wide as the screen: dark for the default style, white for light content.
void drawStatusBar(gfx::Canvas& canvas, double width, const std::string& time, StatusBarStyle style);

// Whether nothing the screen waits for is still under way: no work on the
// queues, no request without its outcome, no picture loading, nothing ready
// on the main loop. Asked on the main loop's thread. Work queues and the
// network post what they bring to the loop before they count as done, so they
// are asked first: a result moving on between two of the questions is then
// still seen by a later one.
bool nothingUnderWay();

// The title and detail lines of every progress HUD showing under `root`
// (hidden branches left out), in drawing order.
std::vector<std::string> hudTextsIn(const View& root);

// What the screen tells the person in words over whatever it shows: the texts
// of the progress HUDs showing in the key window, then the titles and messages
// of the alerts and sheets shown, oldest first. A screen at rest says nothing.
std::vector<std::string> messagesShowing();

}  // namespace ui
