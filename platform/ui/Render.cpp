#include "platform/ui/Render.hpp"

#include <utility>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Layer.hpp"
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

void drawContents(const View& view, gfx::Canvas& canvas);

// Places a subview: into its superview's coordinates by center, transform and
// bounds origin, then its alpha for it and its subviews together.
void drawSubview(const View& view, gfx::Canvas& canvas) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    auto guard = canvas.save();
    const gfx::Rect& b = view.bounds();
    canvas.concat(gfx::AffineTransform::makeTranslation(-b.origin.x - b.size.width / 2,
                                                        -b.origin.y - b.size.height / 2)
                      .concatenated(view.transform())
                      .concatenated(gfx::AffineTransform::makeTranslation(view.center().x, view.center().y)));
    if (view.alpha() < 1) {
        auto layer = canvas.transparencyLayer(view.alpha());
        drawContents(view, canvas);
    } else {
        drawContents(view, canvas);
    }
}

void drawContents(const View& view, gfx::Canvas& canvas) {
    const gfx::Rect& b = view.bounds();
    const Layer& layer = *view.layer();
    double radius = std::min(layer.cornerRadius(), std::min(b.width(), b.height()) / 2);
    if (const auto& color = view.backgroundColor(); color && !color->isClear()) {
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
        {
            auto drawing = canvas.save();
            view.drawRect(canvas, b);
        }
        for (const auto& child : view.subviews()) drawSubview(*child, canvas);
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

void render(View& view, gfx::Canvas& canvas) {
    view.layoutAndDisplayIfNeeded();
    if (view.isHidden() || view.alpha() < 0.01) return;
    auto guard = canvas.save();
    canvas.clipToRect({{0, 0}, view.bounds().size});
    canvas.translate(-view.bounds().origin.x, -view.bounds().origin.y);
    if (view.alpha() < 1) {
        auto layer = canvas.transparencyLayer(view.alpha());
        drawContents(view, canvas);
    } else {
        drawContents(view, canvas);
    }
}

std::shared_ptr<gfx::Image> render(View& view, double scale) {
    view.layoutAndDisplayIfNeeded();
    gfx::Canvas canvas(view.bounds().size, scale);
    render(view, canvas);
    return canvas.takeImage();
}

bool writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return image.writePNG(path);
}

}  // namespace ui
