#pragma once
// Blurring what a canvas has drawn so far, as a translucent bar shows the
// content scrolled under it.

#include <cstdint>

#include "platform/gfx/Geometry.hpp"

namespace gfx {

class Canvas;

// Blurs what is drawn so far inside `rect` (a box blur, three passes, of
// `radius` points), reading what lies around it up to the bitmap's edge. The
// rectangle goes through the current transform's translation and scale;
// inside a transparency layer, the layer's own drawing is blurred. Only what
// the clip lets through changes, as with any drawing.
// A blur of the same pixels at the same place as one of the latest few
// copies that one's result instead of working it out again.
void blurBehind(Canvas& canvas, const Rect& rect, double radius);

// How many blurs this thread has worked out rather than copied: a benchmark
// tells from it which of the two it measured.
std::uint64_t blursWorkedOut();

// How many blurs on this thread read pixels the clip left out: those hold an
// earlier picture, not what lies under the strip now, so a drawing of an area
// alone that counts one is off there.
std::uint64_t blursCutByTheClip();

// While one lives on this thread, a blur the clip cuts takes the strip as it
// was blurred last at its place on the same bitmap, with nothing clipped out,
// when the pixels it reads that the clip lets through are the ones it read
// then: outside the clip that bitmap still holds the picture that blur was
// part of, so nothing under the strip changed. It then counts as no cut. A
// window drawing an area alone (a caret's blink in a bar) draws with one; a
// change under the strip (a caret beneath a bar) still counts as a cut.
class ReuseKeptBlurs {
public:
    ReuseKeptBlurs();
    ~ReuseKeptBlurs();
    ReuseKeptBlurs(const ReuseKeptBlurs&) = delete;
    ReuseKeptBlurs& operator=(const ReuseKeptBlurs&) = delete;

private:
    bool outer_;
};

}  // namespace gfx
