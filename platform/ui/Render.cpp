#include "platform/ui/Render.hpp"

#include <utility>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "platform/ui/View.hpp"

namespace ui {

namespace {

// Only the main thread changes views.
std::uint64_t drawingChanges = 0;
// The last change that may show anywhere, and the changes of an area since.
std::uint64_t lastWholeChange = 0;
std::vector<std::pair<std::uint64_t, gfx::Rect>> areaChanges;
// More areas than this between two pictures count as a change anywhere.
constexpr std::size_t kKeptAreas = 32;

// One picture's drawing: which values it shows, and whether anything it drew
// was still moving.
struct Pass {
    DrawnValues values;
    bool moving = false;

    ViewPresentation shown(const View& view) {
        if (values == DrawnValues::Model) {
            return {view.center(), view.bounds(), view.transform(), view.alpha(), view.backgroundColor(), false};
        }
        auto presented = view.presentation();
        moving = moving || presented.moving;
        return presented;
    }
};

void drawContents(const View& view, const ViewPresentation& shown, gfx::Canvas& canvas, Pass& pass);

// Places a subview: into its superview's coordinates by center, transform and
// bounds origin, then its alpha for it and its subviews together.
void drawSubview(const View& view, gfx::Canvas& canvas, Pass& pass) {
    if (view.isHidden()) return;
    const ViewPresentation shown = pass.shown(view);
    if (shown.alpha < kInvisibleAlpha) return;
    auto guard = canvas.save();
    const gfx::Rect& b = shown.bounds;
    canvas.concat(gfx::AffineTransform::makeTranslation(-b.origin.x - b.size.width / 2,
                                                        -b.origin.y - b.size.height / 2)
                      .concatenated(shown.transform)
                      .concatenated(gfx::AffineTransform::makeTranslation(shown.center.x, shown.center.y)));
    if (shown.alpha < 1) {
        auto layer = canvas.transparencyLayer(shown.alpha);
        drawContents(view, shown, canvas, pass);
    } else {
        drawContents(view, shown, canvas, pass);
    }
}

// The view's own drawing, made for its model bounds: while its size is
// between two, the drawing is stretched over the size shown, as a layer's
// contents are.
void drawOwnContents(const View& view, const gfx::Rect& shownBounds, gfx::Canvas& canvas) {
    auto drawing = canvas.save();
    const gfx::Size& model = view.bounds().size;
    if (shownBounds.size != model && model.width > 0 && model.height > 0) {
        const gfx::Point o = shownBounds.origin;
        canvas.concat(gfx::AffineTransform::makeTranslation(-o.x, -o.y)
                          .concatenated(gfx::AffineTransform::makeScale(shownBounds.width() / model.width,
                                                                        shownBounds.height() / model.height))
                          .concatenated(gfx::AffineTransform::makeTranslation(o.x, o.y)));
    }
    view.drawRect(canvas, view.bounds());
}

void drawContents(const View& view, const ViewPresentation& shown, gfx::Canvas& canvas, Pass& pass) {
    const gfx::Rect& b = shown.bounds;
    const Layer& layer = *view.layer();
    double radius = std::min(layer.cornerRadius(), std::min(b.width(), b.height()) / 2);
    if (const auto& color = shown.backgroundColor; color && !color->isClear()) {
        if (radius > 0) {
            canvas.fillRoundedRect(b, radius, *color);
        } else {
            canvas.fillRect(b, *color);
        }
    }
    {
        auto guard = canvas.save();
        if (view.clipsToBounds()) {
            if (radius > 0) {
                canvas.clipToRoundedRect(b, radius);
            } else {
                canvas.clipToRect(b);
            }
        }
        drawOwnContents(view, b, canvas);
        for (const auto& child : view.subviews()) drawSubview(*child, canvas, pass);
    }
    // The border lies over the content and the subviews, as a layer's does.
    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        if (radius > 0) {
            canvas.strokeRoundedRect(b, radius, layer.borderColor(), layer.borderWidth());
        } else {
            canvas.strokeRect(b, layer.borderColor(), layer.borderWidth());
        }
    }
}

}  // namespace

std::uint64_t drawingGeneration() { return drawingChanges; }

void noteDrawingChange() {
    lastWholeChange = ++drawingChanges;
    areaChanges.clear();
}

void noteDrawingChangeIn(const gfx::Rect& area) {
    if (areaChanges.size() >= kKeptAreas) return noteDrawingChange();
    areaChanges.emplace_back(++drawingChanges, area);
}

std::optional<gfx::Rect> drawingChangesSince(std::uint64_t generation) {
    if (lastWholeChange > generation) return std::nullopt;
    gfx::Rect area = gfx::Rect::null();
    for (const auto& [at, rect] : areaChanges) {
        if (at > generation) area.unite(rect);
    }
    return area;
}

bool render(View& view, gfx::Canvas& canvas, DrawnValues values) {
    view.layoutAndDisplayIfNeeded();
    if (view.isHidden()) return false;
    Pass pass{values};
    const ViewPresentation shown = pass.shown(view);
    if (shown.alpha < kInvisibleAlpha) return pass.moving;
    auto guard = canvas.save();
    canvas.clipToRect({{0, 0}, shown.bounds.size});
    canvas.translate(-shown.bounds.origin.x, -shown.bounds.origin.y);
    if (shown.alpha < 1) {
        auto layer = canvas.transparencyLayer(shown.alpha);
        drawContents(view, shown, canvas, pass);
    } else {
        drawContents(view, shown, canvas, pass);
    }
    return pass.moving;
}

std::shared_ptr<gfx::Image> render(View& view, double scale, DrawnValues values) {
    view.layoutAndDisplayIfNeeded();
    gfx::Canvas canvas(view.bounds().size, scale);
    render(view, canvas, values);
    return canvas.takeImage();
}

bool writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return image.writePNG(path);
}

}  // namespace ui
