#include "platform/gfx/Canvas.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Blur.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/gfx/detail/ImageAccess.hpp"
#include "platform/gfx/detail/TextLayoutAccess.hpp"

namespace gfx {

struct Canvas::State {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<double> alphaStack;

    State(int width, int height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cr = cairo_create(surface);
    }
    explicit State(cairo_surface_t* target) {
        surface = cairo_surface_reference(target);
        cr = cairo_create(surface);
    }
    ~State() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    Rect r = rect.standardized();
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Whether anything drawn over `rect` (user space) can land within the clip.
// A list draws every row, the ones past its edges too: a picture there must
// cost nothing, and a shrunk copy of it would cost a whole shrink.
bool withinClip(cairo_t* cr, const Rect& rect) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const Rect r = rect.standardized();
    return r.maxX() > x0 && r.minX() < x1 && r.maxY() > y0 && r.minY() < y1;
}

// Paints `pattern` (released here) over `dst` only.
void paintWithin(cairo_t* cr, cairo_pattern_t* pattern, const Rect& dst, double alpha) {
    cairo_save(cr);
    cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

// Paints the pixel rectangle `src` of `surface` stretched over `dst` (points).
void paintSlice(cairo_t* cr, cairo_surface_t* surface, const Rect& src, const Rect& dst, double alpha) {
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    // The whole picture is painted from its own pixels: Cairo paints a part
    // from a copy of that part it makes for each paint.
    const bool whole = src.minX() == 0 && src.minY() == 0 &&
                       src.width() == cairo_image_surface_get_width(surface) &&
                       src.height() == cairo_image_surface_get_height(surface);
    cairo_surface_t* slice =
        whole ? cairo_surface_reference(surface)
              : cairo_surface_create_for_rectangle(surface, src.minX(), src.minY(), src.width(), src.height());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(slice);
    // Pad, so a stretched edge never fades into its neighbour or into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, src.width() / dst.width(), src.height() / dst.height());
    cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
    cairo_pattern_set_matrix(pattern, &m);
    paintWithin(cr, pattern, dst, alpha);
    cairo_surface_destroy(slice);
}

// What the passes of one blur share: the running sums of a row of channels
// and the rounded mean of every sum a window can hold (no division per channel).
struct BlurScratch {
    explicit BlurScratch(int radius) : window(2 * radius + 1) {
        means.resize(std::size_t(255 * window + 1));
        for (std::size_t sum = 0; sum < means.size(); ++sum) means[sum] = std::uint8_t((int(sum) + window / 2) / window);
        // The same means as a multiplication and a shift, which runs on many
        // channels at once; exact for every sum of `sumBits` bits when the
        // shift has as many bits more as the window needs (and the product
        // fits 32 bits).
        const int sumBits = std::bit_width(unsigned(255 * window + window / 2));
        shift = sumBits + std::bit_width(unsigned(window - 1));
        if (2 * sumBits + 1 <= 32) multiplier = std::uint32_t(((std::uint64_t(1) << shift) + window - 1) / window);
    }
    int window;
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> means;
    std::vector<std::uint32_t> sums;
    int shift = 0;
    std::uint32_t multiplier = 0;  // 0 when the window is too wide for it
};

// The latest blur of each place blurred lately: a translucent bar blurs
// what lies under it on every frame, and most frames change nothing there.
// The same pixels read (the strip and what bleeds into it) give the same
// strip, so a blur whose pixels are those kept is copied, not worked out.
struct KeptBlur {
    struct Place {
        int left, right, top, bottom, readLeft, readTop, width, height, radius;
        bool operator==(const Place&) const = default;
    };
    Place place{};
    std::vector<std::uint8_t> input;   // the pixels read, before blurring
    std::vector<std::uint8_t> output;  // the strip as blurred
    // The bitmap read when nothing of it was clipped out (it then held the
    // input all around the strip), by its serial; 0 after a clipped read.
    std::uintptr_t readWhole = 0;
};

// A number of its own for each bitmap blurred on, for as long as it lives: an
// address could be a later bitmap's.
std::uintptr_t bitmapSerial(cairo_surface_t* surface) {
    static const cairo_user_data_key_t key{};
    static std::atomic<std::uintptr_t> next{1};
    if (void* known = cairo_surface_get_user_data(surface, &key)) return reinterpret_cast<std::uintptr_t>(known);
    const std::uintptr_t serial = next++;
    cairo_surface_set_user_data(surface, &key, reinterpret_cast<void*>(serial), nullptr);
    return serial;
}

// A few places: the two bars of a screen, and a screen drawn at another scale.
constexpr std::size_t kKeptBlurs = 4;
thread_local std::vector<KeptBlur> keptBlurs;
thread_local std::uint64_t blursWorkedOutCount = 0;
thread_local std::uint64_t blursCutCount = 0;
// Whether a ReuseKeptBlurs lives on this thread.
thread_local bool reusingKeptBlurs = false;
// The pixels read and the passes' other half, kept between blurs: made afresh
// (and zeroed) for each, they cost more than the blur itself on a frame whose
// bars are blurred anew.
thread_local std::vector<std::uint8_t> blurPixels;
thread_local std::vector<std::uint8_t> blurPassPixels;

KeptBlur& keptBlurAt(const KeptBlur::Place& place) {
    auto it = std::find_if(keptBlurs.begin(), keptBlurs.end(), [&](const KeptBlur& k) { return k.place == place; });
    if (it == keptBlurs.end()) {
        if (keptBlurs.size() >= kKeptBlurs) keptBlurs.pop_back();
        keptBlurs.insert(keptBlurs.begin(), KeptBlur{place, {}, {}});
        return keptBlurs.front();
    }
    // The most recent first, so the one put out is the one longest unused.
    std::rotate(keptBlurs.begin(), it, it + 1);
    return keptBlurs.front();
}

// One box-blur pass down every column of a `width` x `height` block of ARGB32
// pixels (premultiplied, so the channels blur alike) at once, edge pixels
// repeated, row after row from `from` into `to`: memory is read in order, not
// a column's stride apart, and many channels are summed at once.
void boxBlurColumns(const std::uint8_t* from, std::uint8_t* to, int width, int height, int radius,
                    BlurScratch& scratch) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    auto row = [&](int y) { return from + std::size_t(std::clamp(y, 0, height - 1)) * rowBytes; };
    auto& sums = scratch.sums;
    sums.assign(rowBytes, 0);
    for (int y = -radius; y <= radius; ++y) {
        const std::uint8_t* r = row(y);
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += r[i];
    }
    const std::uint8_t* mean = scratch.means.data();
    const std::uint32_t half = std::uint32_t(scratch.window / 2), multiplier = scratch.multiplier;
    const int shift = scratch.shift;
    std::uint32_t* sum = sums.data();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = to + std::size_t(y) * rowBytes;
        const std::uint8_t* entering = row(y + radius + 1);
        const std::uint8_t* leaving = row(y - radius);
        if (multiplier != 0) {
            for (std::size_t i = 0; i < rowBytes; ++i) out[i] = std::uint8_t(((sum[i] + half) * multiplier) >> shift);
        } else {
            for (std::size_t i = 0; i < rowBytes; ++i) out[i] = mean[sum[i]];
        }
        for (std::size_t i = 0; i < rowBytes; ++i) sum[i] += std::uint32_t(entering[i]) - std::uint32_t(leaving[i]);
    }
}

// One box-blur pass along a row of `count` pixels in place, end pixels repeated.
void boxBlurRow(std::uint8_t* first, int count, int radius, BlurScratch& scratch) {
    // The row with `radius + 1` copies of each end pixel beyond it, so the
    // window never needs bounds checks.
    const int pad = radius + 1;
    auto& line = scratch.line;
    line.resize(std::size_t(count + 2 * pad) * 4);
    std::uint8_t* l = line.data();
    for (int i = 0; i < pad; ++i) std::memcpy(l + std::size_t(i) * 4, first, 4);
    std::memcpy(l + std::size_t(pad) * 4, first, std::size_t(count) * 4);
    for (int i = 0; i < pad; ++i) std::memcpy(l + std::size_t(pad + count + i) * 4, first + std::size_t(count - 1) * 4, 4);
    int sum[4] = {0, 0, 0, 0};
    for (int i = pad - radius; i <= pad + radius; ++i) {
        for (int c = 0; c < 4; ++c) sum[c] += l[std::size_t(i) * 4 + c];
    }
    const std::uint8_t* mean = scratch.means.data();
    const std::uint8_t* entering = l + std::size_t(pad + radius + 1) * 4;
    const std::uint8_t* leaving = l + std::size_t(pad - radius) * 4;
    for (int i = 0; i < count; ++i) {
        std::uint8_t* px = first + std::size_t(i) * 4;
        for (int c = 0; c < 4; ++c) {
            px[c] = mean[sum[c]];
            sum[c] += entering[c] - leaving[c];
        }
        entering += 4;
        leaving += 4;
    }
}

// A picture shrunk on the bitmap is drawn from a copy
// made at that size and place once (the filter's cost grows with the
// shrinking), when the drawing only moves and scales it. True when it was.
bool paintShownCopy(cairo_t* cr, const Image& image, const Rect& dst, double alpha) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
    // Quantised to the 65536th of a pixel pixman places samples at, so that a
    // list moved by whole pixels asks for the same copy.
    auto quantised = [](double v) { return std::round(v * 65536) / 65536; };
    const double x = quantised(m.x0 + dst.minX() * m.xx), y = quantised(m.y0 + dst.minY() * m.yy);
    Image::Access::Placement placement{quantised(dst.width() * m.xx), quantised(dst.height() * m.yy),
                                       x - std::floor(x), y - std::floor(y)};
    // Cairo's good filter convolves every pixel of a shrunk picture each time
    // it is drawn, and a picture decoded for where it is drawn is shrunk by
    // less than half: any shrinking is worth a copy.
    if (!(placement.width < image.pixelWidth() || placement.height < image.pixelHeight())) return false;
    auto copy = Image::Access::shownCopy(image, placement);
    if (!copy) return false;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(Image::Access::cairoSurface(*copy));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Pixel for pixel: the copy's first pixel on the bitmap's pixel the placement starts in.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t toCopy;
    cairo_matrix_init(&toCopy, m.xx, 0, 0, m.yy, m.x0 - std::floor(x), m.y0 - std::floor(y));
    cairo_pattern_set_matrix(pattern, &toCopy);
    paintWithin(cr, pattern, dst, alpha);
    return true;
}

}  // namespace

struct Canvas::Access {
    static cairo_t* cr(Canvas& canvas) { return canvas.state_->cr; }
};

Canvas::Canvas(Size pointSize, double scale)
    : size_(pointSize), scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0) {
    double w = std::ceil(std::max(0.0, pointSize.width) * scale_ - 1e-9);
    double h = std::ceil(std::max(0.0, pointSize.height) * scale_ - 1e-9);
    // An impossible size gives an empty canvas that draws nothing, rather than a crash.
    if (!(w * h <= double(Image::kMaxDecodedPixels) && w <= 32767 && h <= 32767)) w = h = 0;
    state_ = std::make_unique<State>(static_cast<int>(w), static_cast<int>(h));
    cairo_scale(state_->cr, scale_, scale_);
}

Canvas::Canvas(Image& target) : size_(target.size()), scale_(target.scale()) {
    state_ = std::make_unique<State>(Image::Access::surface(target));
    cairo_scale(state_->cr, scale_, scale_);
}

Canvas::~Canvas() {
    // What was drawn onto an image in place is read straight from its pixels.
    if (state_) cairo_surface_flush(state_->surface);
}

std::shared_ptr<Image> Canvas::image() const {
    int w = cairo_image_surface_get_width(state_->surface);
    int h = cairo_image_surface_get_height(state_->surface);
    auto copy = Image::Access::make(w, h, scale_);
    if (!copy) return nullptr;
    cairo_surface_flush(state_->surface);
    const std::uint8_t* src = cairo_image_surface_get_data(state_->surface);
    int srcStride = cairo_image_surface_get_stride(state_->surface);
    std::uint8_t* dst = Image::Access::mutableData(*copy);
    for (int y = 0; y < h; ++y) {
        std::memcpy(dst + std::size_t(y) * copy->stride(), src + std::size_t(y) * srcStride, std::size_t(w) * 4);
    }
    cairo_surface_mark_dirty(Image::Access::surface(*copy));
    return copy;
}

std::shared_ptr<Image> Canvas::takeImage() {
    cairo_surface_flush(state_->surface);
    cairo_surface_t* drawn = cairo_surface_reference(state_->surface);
    state_ = std::make_unique<State>(0, 0);
    return Image::Access::adopt(drawn, scale_);
}

Canvas::SaveGuard::SaveGuard(Canvas& canvas) : canvas_(canvas) {
    cairo_save(canvas_.state_->cr);
    canvas_.state_->alphaStack.push_back(canvas_.alpha_);
}

Canvas::SaveGuard::~SaveGuard() {
    cairo_restore(canvas_.state_->cr);
    canvas_.alpha_ = canvas_.state_->alphaStack.back();
    canvas_.state_->alphaStack.pop_back();
}

Canvas::Layer::Layer(Canvas& canvas, double alpha)
    : canvas_(canvas), alpha_(std::clamp(alpha, 0.0, 1.0)), savedAlpha_(canvas.alpha_) {
    cairo_push_group(canvas_.state_->cr);
    canvas_.alpha_ = 1;
}

Canvas::Layer::~Layer() {
    cairo_t* cr = canvas_.state_->cr;
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha_ * savedAlpha_);
    canvas_.alpha_ = savedAlpha_;
}

void Canvas::translate(double dx, double dy) { cairo_translate(state_->cr, dx, dy); }
void Canvas::scaleBy(double sx, double sy) { cairo_scale(state_->cr, sx, sy); }
void Canvas::rotate(double radians) { cairo_rotate(state_->cr, radians); }

void Canvas::concat(const AffineTransform& transform) {
    cairo_matrix_t m = toCairo(transform);
    cairo_transform(state_->cr, &m);
}

AffineTransform Canvas::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(state_->cr, &m);
    // In points: take the pixel scale back out.
    return {m.xx / scale_, m.yx / scale_, m.xy / scale_, m.yy / scale_, m.x0 / scale_, m.y0 / scale_};
}

Size Canvas::pixelSize(Size points) const {
    double wx = points.width, wy = 0, hx = 0, hy = points.height;
    cairo_user_to_device_distance(state_->cr, &wx, &wy);
    cairo_user_to_device_distance(state_->cr, &hx, &hy);
    return {std::hypot(wx, wy), std::hypot(hx, hy)};
}

void Canvas::setAlpha(double alpha) { alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0; }

void Canvas::clipToRect(const Rect& rect) {
    Rect r = rect.standardized();
    if (r.isNull()) r = Rect::zero();
    cairo_rectangle(state_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(state_->cr);
}

void Canvas::clipToRoundedRect(const Rect& rect, double cornerRadius) {
    if (rect.isNull()) return clipToRect(Rect::zero());
    roundedRectPath(state_->cr, rect, cornerRadius);
    cairo_clip(state_->cr);
}

void Canvas::clipToEllipse(const Rect& rect) {
    Rect r = rect.standardized();
    if (r.isEmpty()) return clipToRect(Rect::zero());
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);  // the path stays, in user space as drawn
    cairo_clip(cr);
}

void Canvas::setBlendMode(BlendMode mode) {
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    switch (mode) {
        case BlendMode::Normal: op = CAIRO_OPERATOR_OVER; break;
        case BlendMode::DestinationIn: op = CAIRO_OPERATOR_DEST_IN; break;
        case BlendMode::Overlay: op = CAIRO_OPERATOR_OVERLAY; break;
    }
    cairo_set_operator(state_->cr, op);
}

BlendMode Canvas::blendMode() const {
    switch (cairo_get_operator(state_->cr)) {
        case CAIRO_OPERATOR_DEST_IN: return BlendMode::DestinationIn;
        case CAIRO_OPERATOR_OVERLAY: return BlendMode::Overlay;
        default: return BlendMode::Normal;
    }
}

void Canvas::clear(const Rect& rect) {
    if (rect.isNull()) return;
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    Rect r = rect.standardized();
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::fillRect(const Rect& rect, const Color& color) { fillRoundedRect(rect, 0, color); }

void Canvas::fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color) {
    if (rect.isEmpty() || color.isClear()) return;
    cairo_t* cr = state_->cr;
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a() * alpha_);
    roundedRectPath(cr, rect, cornerRadius);
    cairo_fill(cr);
}

void Canvas::fillEllipse(const Rect& rect, const Color& color) {
    if (rect.isEmpty() || color.isClear()) return;
    cairo_t* cr = state_->cr;
    Rect r = rect.standardized();
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a() * alpha_);
    cairo_fill(cr);
}

void Canvas::strokeRect(const Rect& rect, const Color& color, double lineWidth) {
    strokeRoundedRect(rect, 0, color, lineWidth);
}

void Canvas::strokeRoundedRect(const Rect& rect, double cornerRadius, const Color& color, double lineWidth) {
    if (rect.isEmpty() || color.isClear() || !(lineWidth > 0)) return;
    Rect r = rect.standardized();
    lineWidth = std::min({lineWidth, r.width() / 2, r.height() / 2});
    cairo_t* cr = state_->cr;
    // The band between the outer edge and the edge inset by the width, so the
    // border stays inside, following the corners.
    roundedRectPath(cr, r, cornerRadius);
    Rect inner = r.shrunken(lineWidth, lineWidth);
    if (!inner.isEmpty()) roundedRectPath(cr, inner, std::max(0.0, cornerRadius - lineWidth));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a() * alpha_);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Canvas::strokeLine(Point from, Point to, const Color& color, double lineWidth) {
    if (color.isClear() || !(lineWidth > 0)) return;
    cairo_t* cr = state_->cr;
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a() * alpha_);
    cairo_stroke(cr);
}

void Canvas::drawImage(const Image& image, Point origin) {
    drawImage(image, Rect{origin, image.size()}, ContentMode::ScaleToFill);
}

void Canvas::drawTiledImage(const Image& image, const Rect& tile, const Rect& area) {
    // Cairo's fixed-point arithmetic cannot place tiles far outside these
    // bounds, and a failed fill would leave the canvas unable to draw again.
    constexpr double kMinTile = 1.0 / 256, kMaxTile = 1e6, kMaxOffset = 1e7;
    auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    if (area.isEmpty() || alpha_ <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0 ||
        !within(tile.width(), kMinTile, kMaxTile) || !within(tile.height(), kMinTile, kMaxTile) ||
        !within(tile.minX(), -kMaxOffset, kMaxOffset) || !within(tile.minY(), -kMaxOffset, kMaxOffset)) {
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, image.pixelWidth() / tile.width(), image.pixelHeight() / tile.height());
    cairo_matrix_translate(&m, -tile.minX(), -tile.minY());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(Image::Access::surface(image));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_matrix(pattern, &m);
    paintWithin(state_->cr, pattern, area, alpha_);
}

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode) {
    if (rect.isEmpty() || alpha_ <= 0) return;
    cairo_t* cr = state_->cr;
    cairo_surface_t* surface = Image::Access::surface(image);
    double s = image.scale();
    double pw = image.pixelWidth(), ph = image.pixelHeight();

    if (!image.isStretchable() || mode != ContentMode::ScaleToFill) {
        Rect dst = contentRect(mode, image.size(), rect);
        if (!withinClip(cr, dst)) return;
        if (paintShownCopy(cr, image, dst, alpha_)) return;
        paintSlice(cr, surface, {0, 0, pw, ph}, dst, alpha_);
        return;
    }

    // Nine slices: corners keep their size, edges stretch one way, the middle both.
    Rect r = rect.standardized();
    if (!withinClip(cr, r)) return;
    const EdgeInsets& caps = image.capInsets();
    double kx = std::min(1.0, caps.left + caps.right > 0 ? r.width() / (caps.left + caps.right) : 1.0);
    double ky = std::min(1.0, caps.top + caps.bottom > 0 ? r.height() / (caps.top + caps.bottom) : 1.0);
    double srcX[4] = {0, caps.left * s, pw - caps.right * s, pw};
    double srcY[4] = {0, caps.top * s, ph - caps.bottom * s, ph};
    double dstX[4] = {r.minX(), r.minX() + caps.left * kx, r.maxX() - caps.right * kx, r.maxX()};
    double dstY[4] = {r.minY(), r.minY() + caps.top * ky, r.maxY() - caps.bottom * ky, r.maxY()};
    cairo_save(cr);
    // Slices tile the pixels exactly without anti-aliased seams between them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            paintSlice(cr, surface, {srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]},
                       {dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]}, alpha_);
        }
    }
    cairo_restore(cr);
}

void blurBehind(Canvas& canvas, const Rect& rect, double radius) {
    if (rect.isEmpty() || !(radius > 0)) return;
    cairo_t* cr = Canvas::Access::cr(canvas);
    // Inside a transparency layer, what is drawn so far is the layer's own.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(target);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    Rect r = rect.standardized();
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const int pixels = std::max(1, static_cast<int>(std::lround(radius * std::hypot(dx, dy))));
    // The strip to blur, and around it what bleeds into it.
    const int left = std::clamp(static_cast<int>(std::floor(std::min(x0, x1) + ox)), 0, width);
    const int right = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1) + ox)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(std::min(y0, y1) + oy)), 0, height);
    const int bottom = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1) + oy)), 0, height);
    if (left >= right || top >= bottom) return;
    constexpr int kPasses = 3;
    const int reach = kPasses * pixels;
    const int readLeft = std::max(0, left - reach), readRight = std::min(width, right + reach);
    const int readTop = std::max(0, top - reach), readBottom = std::min(height, bottom + reach);
    // Like any drawing, the blur changes only what the clip lets through; a
    // strip the clip keeps wholly out costs nothing.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_user_to_device(cr, &cx0, &cy0);
    cairo_user_to_device(cr, &cx1, &cy1);
    const int shownLeft = std::clamp(static_cast<int>(std::floor(std::min(cx0, cx1) + ox)), 0, width);
    const int shownRight = std::clamp(static_cast<int>(std::ceil(std::max(cx0, cx1) + ox)), 0, width);
    const int shownTop = std::clamp(static_cast<int>(std::floor(std::min(cy0, cy1) + oy)), 0, height);
    const int shownBottom = std::clamp(static_cast<int>(std::ceil(std::max(cy0, cy1) + oy)), 0, height);
    const int clipLeft = std::clamp(shownLeft, left, right), clipRight = std::clamp(shownRight, left, right);
    const int clipTop = std::clamp(shownTop, top, bottom), clipBottom = std::clamp(shownBottom, top, bottom);
    if (clipLeft >= clipRight || clipTop >= clipBottom) return;
    const int w = readRight - readLeft, h = readBottom - readTop;
    const int stride = cairo_image_surface_get_stride(target);
    std::uint8_t* data = cairo_image_surface_get_data(target);
    const KeptBlur::Place place{left, right, top, bottom, readLeft, readTop, w, h, pixels};
    const std::size_t rowBytes = std::size_t(right - left) * 4;
    const std::size_t clippedBytes = std::size_t(clipRight - clipLeft) * 4;
    auto paint = [&](const KeptBlur& blurred) {
        for (int y = clipTop; y < clipBottom; ++y) {
            std::memcpy(data + std::size_t(y) * stride + std::size_t(clipLeft) * 4,
                        &blurred.output[std::size_t(y - top) * rowBytes + std::size_t(clipLeft - left) * 4],
                        clippedBytes);
        }
        cairo_surface_mark_dirty(target);
    };
    // Pixels it reads that the clip kept from being drawn again are an
    // earlier picture's, not what lies under it now.
    const bool cut = shownLeft > readLeft || shownRight < readRight || shownTop > readTop || shownBottom < readBottom;
    if (cut && reusingKeptBlurs) {
        // Outside the clip the bitmap holds the picture the last whole blur
        // here was part of: when what the clip lets through of its input is
        // as it was then, nothing under the strip changed.
        auto last = std::find_if(keptBlurs.begin(), keptBlurs.end(),
                                 [&, serial = bitmapSerial(target)](const KeptBlur& k) {
                                     return k.place == place && k.readWhole == serial;
                                 });
        const int fromX = std::max(shownLeft, readLeft), toX = std::min(shownRight, readRight);
        const int fromY = std::max(shownTop, readTop), toY = std::min(shownBottom, readBottom);
        bool same = last != keptBlurs.end();
        for (int y = fromY; same && y < toY && fromX < toX; ++y) {
            same = std::memcmp(data + std::size_t(y) * stride + std::size_t(fromX) * 4,
                               &last->input[(std::size_t(y - readTop) * w + std::size_t(fromX - readLeft)) * 4],
                               std::size_t(toX - fromX) * 4) == 0;
        }
        if (same) return paint(*last);
    }
    if (cut) ++blursCutCount;
    // Blurred in a copy, so the pixels around the strip are read but never
    // changed. Every byte of it is written before it is read.
    std::vector<std::uint8_t>& copy = blurPixels;
    copy.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&copy[std::size_t(y) * w * 4], data + std::size_t(readTop + y) * stride + std::size_t(readLeft) * 4,
                    std::size_t(w) * 4);
    }
    KeptBlur& kept = keptBlurAt(place);
    kept.readWhole = cut ? 0 : bitmapSerial(target);
    if (kept.input != copy) {
        kept.input = copy;
        BlurScratch scratch(pixels);
        std::vector<std::uint8_t>& other = blurPassPixels;
        other.resize(copy.size());
        for (int pass = 0; pass < kPasses; ++pass) {
            for (int y = 0; y < h; ++y) boxBlurRow(&copy[std::size_t(y) * w * 4], w, pixels, scratch);
            boxBlurColumns(copy.data(), other.data(), w, h, pixels, scratch);
            copy.swap(other);
        }
        // Only the strip itself is kept of the result.
        kept.output.resize(rowBytes * std::size_t(bottom - top));
        for (int y = top; y < bottom; ++y) {
            std::memcpy(&kept.output[std::size_t(y - top) * rowBytes],
                        &copy[(std::size_t(y - readTop) * w + std::size_t(left - readLeft)) * 4], rowBytes);
        }
        ++blursWorkedOutCount;
    }
    paint(kept);
}

std::uint64_t blursWorkedOut() { return blursWorkedOutCount; }

std::uint64_t blursCutByTheClip() { return blursCutCount; }

ReuseKeptBlurs::ReuseKeptBlurs() : outer_(reusingKeptBlurs) { reusingKeptBlurs = true; }

ReuseKeptBlurs::~ReuseKeptBlurs() { reusingKeptBlurs = outer_; }

void Canvas::drawText(const TextLayout& layout, Point origin, const Color& color) {
    if (alpha_ <= 0) return;
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    bool group = alpha_ < 1;
    if (group) cairo_push_group(cr);
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a());
    TextLayout::Access::draw(layout, cr, origin);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha_);
    }
    cairo_restore(cr);
}

}  // namespace gfx
