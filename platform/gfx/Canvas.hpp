#pragma once
// Drawing in points onto a bitmap of a pixel scale, over Cairo. State (transform,
// clip, alpha) is saved and restored by scope guards; keep no Canvas beyond the
// drawing pass that made it.

#include <memory>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"

namespace gfx {

class TextLayout;

// The drawing modes of the platform that drawings use (CGBlendMode): Normal
// draws over; DestinationIn keeps what is there only as far as the new drawing
// is opaque; Overlay lays the new colour over what is there, keeping its
// light and shade.
enum class BlendMode { Normal, DestinationIn, Overlay };

class Canvas {
public:
    // A transparent bitmap of `pointSize` at `scale` pixels per point.
    explicit Canvas(Size pointSize, double scale = 1.0);
    // Draws onto `target` in place, at its scale. Only for a picture its owner
    // draws again and again (a window's frame) while nobody else reads it:
    // every other image stays as it was made.
    explicit Canvas(Image& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    // A copy of what is drawn so far; later drawing does not change it.
    std::shared_ptr<Image> image() const;
    // What is drawn, handed over without copying a pixel (a screen's worth is
    // megabytes); the canvas is empty afterwards and draws nothing.
    std::shared_ptr<Image> takeImage();

    // Restores transform, clip and alpha at the end of its scope.
    class [[nodiscard]] SaveGuard {
    public:
        explicit SaveGuard(Canvas& canvas);
        ~SaveGuard();
        SaveGuard(const SaveGuard&) = delete;
        SaveGuard& operator=(const SaveGuard&) = delete;

    private:
        Canvas& canvas_;
    };
    SaveGuard save() { return SaveGuard(*this); }

    // Everything drawn in its scope is composited at the end with `alpha`, as a
    // view's alpha applies to it and its subviews together. Also saves state.
    class [[nodiscard]] Layer {
    public:
        Layer(Canvas& canvas, double alpha);
        ~Layer();
        Layer(const Layer&) = delete;
        Layer& operator=(const Layer&) = delete;

    private:
        Canvas& canvas_;
        double alpha_;
        double savedAlpha_;
    };
    Layer transparencyLayer(double alpha) { return Layer(*this, alpha); }

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    // Applies `transform` before the current one (CGContextConcatCTM).
    void concat(const AffineTransform& transform);
    AffineTransform transform() const;
    // The bitmap's pixels a box of `points` covers under the current
    // transform, along each of its sides.
    Size pixelSize(Size points) const;

    // Multiplies every later drawing's opacity (until restored).
    // How what is drawn next combines with what is there; kept by save().
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;

    void setAlpha(double alpha);
    double alpha() const { return alpha_; }

    void clipToRect(const Rect& rect);
    // The ellipse inscribed in `rect`.
    void clipToEllipse(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, double cornerRadius);

    void clear(const Rect& rect);
    void fillRect(const Rect& rect, const Color& color);
    void fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color);
    void fillEllipse(const Rect& rect, const Color& color);
    // Borders lie inside the rectangle, like a layer's border.
    void strokeRect(const Rect& rect, const Color& color, double lineWidth);
    void strokeRoundedRect(const Rect& rect, double cornerRadius, const Color& color, double lineWidth);
    void strokeLine(Point from, Point to, const Color& color, double lineWidth);

    // The image fills `rect` by `mode`; AspectFill overflows `rect` unless clipped,
    // as an image view does without clipsToBounds. A stretchable image drawn
    // ScaleToFill keeps its caps unscaled.
    void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::ScaleToFill);
    void drawImage(const Image& image, Point origin);
    // Copies of the image side by side and stacked over `area`, one of them
    // filling `tile`: a page's repeated background, in one fill however many
    // copies it takes.
    void drawTiledImage(const Image& image, const Rect& tile, const Rect& area);

    // Text with its top left at `origin`; runs without a colour use `color`.
    void drawText(const TextLayout& layout, Point origin, const Color& color = Color::black());

    struct Access;  // the Cairo context, for the implementation

private:
    struct State;
    std::unique_ptr<State> state_;
    Size size_;
    double scale_;
    double alpha_ = 1;
    friend struct Access;
};

}  // namespace gfx
