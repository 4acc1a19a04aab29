#pragma once
// A bitmap with a size in points and a scale (pixels per point), shared by
// std::shared_ptr like the platform's images and immutable once made. Pixels are
// premultiplied ARGB in native 32-bit words (Cairo's ARGB32). Absence is quiet: a
// missing name, unreadable bytes or an oversized picture give a null pointer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"

namespace gfx {

// How a picture fills a box (UIViewContentMode).
enum class ContentMode {
    ScaleToFill,
    AspectFit,
    AspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` lands in `bounds`; AspectFill may overflow them.
Rect contentRect(ContentMode mode, Size contentSize, const Rect& bounds);

// Where a picture is drawn, in the pixels of the screen: a box of `pixels`
// that it fills by `mode`. An empty box (a view not laid out yet) asks for the
// whole picture.
struct DrawnSize {
    Size pixels;
    ContentMode mode = ContentMode::ScaleToFill;

    // The share of each side of a picture of `source` pixels that drawing it
    // there shows, at most 1: a picture drawn at a quarter of its size needs
    // a quarter of its pixels on each side.
    double fractionOf(Size source) const;
    bool operator==(const DrawnSize&) const = default;
};

// How hard the PNG encoder works: Default for pictures that are kept or sent,
// Fast (several times faster, somewhat larger) for snapshots and screenshots.
enum class PngCompression { Default, Fast };

class Image {
    struct Key {};  // keeps construction to the factories below

public:
    // Decoders refuse pictures with more pixels than this, before allocating them.
    static constexpr std::int64_t kMaxDecodedPixels = 50'000'000;

    // A transparent bitmap of `pointSize` x scale pixels (rounded up). Absent for
    // empty or oversized requests.
    static std::shared_ptr<Image> create(Size pointSize, double scale = 1.0);

    // The app's pictures from the main bundle (base::Bundle): "name", "name.png",
    // "one.jpg". A "name@2x" file is preferred and has scale 2. Each file is
    // decoded once and shared, like imageNamed:.
    static std::shared_ptr<Image> named(std::string_view name);
    // The bundle's folder; tests point it at their own, an empty path goes back to the default.
    static void setResourceDirectory(const std::filesystem::path& directory);
    static std::filesystem::path resourceDirectory();

    // Pictures from the web are refused past this (2048 x 4096): over twice the
    // pixels of the largest phone screen, more than any screen could use.
    static constexpr std::int64_t kMaxDownloadedPixels = 2048 * 4096;

    // PNG or JPEG bytes (sniffed). JPEG orientation from EXIF is applied, so the
    // pixels stand upright. A picture whose header claims more than `maxPixels`
    // (at most kMaxDecodedPixels) is refused before anything is decoded.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1.0,
                                           std::int64_t maxPixels = kMaxDecodedPixels);
    // The same, a JPEG decoded by the decoder's own scaling at the smallest
    // size that still gives `drawn` a pixel for each of its own (other
    // pictures whole): a photo shown as a thumbnail takes a fraction of the
    // time and memory. Its size in points stays the whole picture's.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale, std::int64_t maxPixels,
                                           const DrawnSize& drawn);
    // The same for a picture drawn in several places: large enough for each.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale, std::int64_t maxPixels,
                                           std::span<const DrawnSize> drawn);
    // A file name ending in "@2x" before its extension gives scale 2.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);

    Image(Key, int pixelWidth, int pixelHeight, double scale);
    struct Surface;
    Image(Key, std::shared_ptr<Surface> pixels, double scale, const EdgeInsets& caps);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The picture's own pixels (upright), more than pixelWidth() x
    // pixelHeight() when it was decoded smaller for where it is drawn.
    int sourcePixelWidth() const { return sourceWidth_; }
    int sourcePixelHeight() const { return sourceHeight_; }
    // Whether it has the pixels to be drawn at `drawn` sharply: a picture
    // decoded smaller and now shown larger does not.
    bool isSharpAt(const DrawnSize& drawn) const;
    int stride() const;
    const std::uint8_t* data() const;

    // Un-premultiplied colour of one pixel; clear outside the bitmap.
    Color pixelAt(int x, int y) const;
    // No pixel lets anything behind it through.
    bool isOpaque() const;

    // Stretchable caps in points, drawn unscaled while the middle stretches.
    const EdgeInsets& capInsets() const { return caps_; }
    bool isStretchable() const { return !caps_.isZero(); }
    // stretchableImageWithLeftCapWidth:topCapHeight: the one point after each cap
    // stretches; a zero cap stretches that whole direction. Shares the pixels.
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
    double leftCapWidth() const { return caps_.left; }
    double topCapHeight() const { return caps_.top; }
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;

    // Redrawn at `pointSize` (stretched) into a new bitmap of `scale`.
    std::shared_ptr<Image> scaledTo(Size pointSize, double scale = 1.0) const;

    // Encoders; absent when the encoder fails. JPEG drops alpha (clear becomes black);
    // quality runs from 0 (smallest) to 1 (best).
    std::optional<std::string> pngData(PngCompression compression = PngCompression::Default) const;
    std::optional<std::string> jpegData(double quality) const;
    // Written fast by default: files written whole are snapshots and screenshots.
    bool writePNG(const std::filesystem::path& path, PngCompression compression = PngCompression::Fast) const;

    // For Canvas: the pixels as a Cairo surface (cairo_surface_t*), and the one
    // place that may write them while the image is being made.
    struct Access;

private:
    // Copies redrawn at the pixel sizes the picture is shown at (see Canvas::drawImage).
    struct ShownCopies;
    std::shared_ptr<Surface> surface_;
    std::unique_ptr<ShownCopies> shown_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    double scale_ = 1;
    Size size_;
    EdgeInsets caps_;
    friend struct Access;
};

}  // namespace gfx
