#pragma once
// Drives a view tree headless the way a person would: every touch goes in by
// the window's door at the visible centre of its target, so whatever covers
// the target takes it, and typing goes key by key to the first responder.
// After each gesture the run loop runs what became ready (no clock moves,
// except for the held finger of a long press).

#include <memory>
#include <string>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui::testing {

// False when the view is in no window (nothing could touch it).
bool tap(const View& view);
bool tap(Window& window, gfx::Point locationInWindow);
bool doubleTap(const View& view);
// Holds the finger still for `seconds` on the run loop's clock, then lifts it.
bool longPress(const View& view, double seconds = 0.6);
// Holds the finger still on `from` for `seconds`, then moves it to `to` in a
// few steps and lifts it there; both points in the view's coordinates.
bool longPressAndDrag(const View& view, gfx::Point from, gfx::Point to, double seconds = 0.6, int steps = 5);
// From one point to another, both in the view's coordinates, in a few moves.
bool drag(const View& view, gfx::Point from, gfx::Point to, int steps = 5);

// Focuses the input (as a tap would) and types `text` one character at a time,
// each offered to the delegate as a keyboard would. False when the input
// cannot become first responder.
bool typeText(TextField& field, const std::string& text);
bool typeText(TextView& view, const std::string& text);
// Backspace and return go to the first responder; false when there is none.
bool pressBackspace();
bool pressReturn();

// Depth first from `root`, the first label showing `text`, or null.
std::shared_ptr<Label> findLabel(View& root, const std::string& text);
// The first button whose current title is `title`, or null.
std::shared_ptr<Button> findButton(View& root, const std::string& title);
// Not hidden, not transparent, with some of it inside every clipping
// ancestor and the root's bounds.
bool isVisible(const View& view);

}  // namespace ui::testing
