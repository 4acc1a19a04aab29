/*
 * Builds, loads, measures and encodes bitmaps held in Cairo surfaces. New bitmaps pass through the
 * size limits in Access::make, and existing surfaces are taken over by Access::adopt under the
 * same limits. Encoded bytes are recognised by their content in fromData and passed to a decoder,
 * with fromFile and named layered on top of it. Surfaces are reference counted, so a resizable
 * variant can use the pixels of the picture it came from. Two caches with their own mutexes hold
 * state that changes later: decoded bundle files for the whole process, and a few redrawn copies
 * per picture.
 */
#include "platform/gfx/Image.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/gfx/ImagePixels.hpp"
#include "platform/gfx/detail/Codecs.hpp"
#include "platform/gfx/detail/ImageAccess.hpp"

namespace gfx {

// Owns one Cairo reference and gives it up on destruction. Pictures and callers share it through
// std::shared_ptr, so the pixels live until the last holder lets go.
struct Image::Surface {
    cairo_surface_t* surface;
    explicit Surface(cairo_surface_t* s) : surface(s) {}
    ~Surface() { cairo_surface_destroy(surface); }
    // A copied wrapper would destroy the same reference twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Per-picture cache used by Access::shownCopy. The mutex guards both the list and `last`, since a
// picture may be drawn from several threads.
struct Image::ShownCopies {
    struct Copy {
        Access::Placement placement;
        std::shared_ptr<Surface> pixels;
    };
    // A picture shown in two places at two sizes keeps both.
    static constexpr std::size_t kKept = 2;
    std::mutex mutex;
    std::vector<Copy> copies;  // most recently shown first
    // The placement of the latest request that found no copy. A second miss at the same placement
    // is what makes a copy worth drawing.
    Access::Placement last;
};

namespace {

constexpr int kMaxSide = 32767;  // Cairo's limit for image surfaces

// The sides are checked before the product, and the product is taken in 64 bits, so it can't
// overflow. For example 10000 x 5000 is exactly 50,000,000 and passes, while 10000 x 5001 is
// refused although both sides are in range.
bool acceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= Image::kMaxDecodedPixels;
}

// Sizes in points are pixels divided by the scale, so zero, negative, infinite and NaN scales all
// become 1 before they reach a division.
double sanitizedScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

// Decoded pictures by file, so each is read once, like imageNamed:.
struct NamedImages {
    // Guards both containers below; hold it for every read or write of them.
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Image>> cache;
    // Names asked for that the bundle lacks, each logged once.
    std::unordered_set<std::string> missing;
};

NamedImages& namedImages() {
    static NamedImages images;
    // The static flag makes the registration run once, on the first call, however often this is
    // called; the comma expression only gives it a value. The reset forgets the logged names, so a
    // later test sees its warning again, but keeps the decoded pictures.
    [[maybe_unused]] static const bool resets = (base::registerTestReset("gfx::Image::named", [] {
                                                     std::lock_guard lock(images.mutex);
                                                     images.missing.clear();
                                                 }),
                                                 true);
    return images;
}

// Names are the code's own, but never let one climb out of the folder.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::filesystem::path p(name);
    // Whole path components are compared, so "a/../b" is refused while "a..b" is an ordinary name.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

double scaleFromFileName(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    if (stem.ends_with("@3x")) return 3;
    if (stem.ends_with("@2x")) return 2;
    return 1;
}

}  // namespace

// Cairo reports a failed allocation through the surface's status and not by a null pointer, so
// Access::make checks the status after construction. The members initialise in the order they are
// declared, and size_ needs scale_ to be set before it.
Image::Image(Key, int pixelWidth, int pixelHeight, double scale)
    : surface_(std::make_shared<Surface>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight))),
      shown_(std::make_unique<ShownCopies>()),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      sourceWidth_(pixelWidth),
      sourceHeight_(pixelHeight),
      scale_(sanitizedScale(scale)),
      size_{pixelWidth / scale_, pixelHeight / scale_} {}

// The dimensions are read through surface_, because `pixels` has already been moved from. This
// relies on surface_ being declared before the pixel sizes.
Image::Image(Key, std::shared_ptr<Surface> pixels, double scale, const EdgeInsets& caps)
    : surface_(std::move(pixels)),
      shown_(std::make_unique<ShownCopies>()),
      pixelWidth_(cairo_image_surface_get_width(surface_->surface)),
      pixelHeight_(cairo_image_surface_get_height(surface_->surface)),
      sourceWidth_(pixelWidth_),
      sourceHeight_(pixelHeight_),
      scale_(sanitizedScale(scale)),
      size_{pixelWidth_ / scale_, pixelHeight_ / scale_},
      caps_(caps) {}

// Defined here because the header only forward-declares ShownCopies, and std::unique_ptr needs the
// complete type to delete it.
Image::~Image() = default;

std::shared_ptr<Image> Image::Access::make(int pixelWidth, int pixelHeight, double scale) {
    if (!acceptable(pixelWidth, pixelHeight)) return nullptr;
    auto image = std::make_shared<Image>(Key{}, pixelWidth, pixelHeight, scale);
    if (cairo_surface_status(image->surface_->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return image;
}

std::shared_ptr<Image> Image::Access::adopt(cairo_surface_t* surface, double scale) {
    // Ownership is taken before the checks, so a refused surface is destroyed on return. The
    // caller gives up its reference whether or not a picture comes back.
    auto pixels = std::make_shared<Surface>(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        !acceptable(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface))) {
        return nullptr;
    }
    return std::make_shared<Image>(Key{}, std::move(pixels), scale, EdgeInsets{});
}

// Records that the bitmap holds fewer pixels than its source, keeping the size in points of the
// whole picture. With a 4000 pixel wide source at scale 2 decoded to 1000 pixels, the size stays
// 2000 points and the scale becomes 1000 / 2000 = 0.5. size_ must be computed first, while scale_
// still describes the source.
void Image::Access::decodedSmallerFrom(Image& image, int sourceWidth, int sourceHeight) {
    if (sourceWidth <= image.pixelWidth_ && sourceHeight <= image.pixelHeight_) return;
    image.sourceWidth_ = sourceWidth;
    image.sourceHeight_ = sourceHeight;
    image.size_ = {sourceWidth / image.scale_, sourceHeight / image.scale_};
    image.scale_ = image.pixelWidth_ / image.size_.width;
}

// The surface is borrowed: it still belongs to the picture, so callers must not destroy it.
cairo_surface_t* Image::Access::surface(const Image& image) { return image.surface_->surface; }

cairo_surface_t* Image::Access::cairoSurface(const Image::Surface& surface) { return surface.surface; }

// Returns a copy of the picture already resampled for this placement, or null when there is none,
// in which case the caller has to draw from the picture itself. The first miss at a placement only
// records it, and a second miss in a row at the same placement draws the copy. A size that changes
// on every frame, as in an animation, therefore never pays for copies.
std::shared_ptr<Image::Surface> Image::Access::shownCopy(const Image& image, const Placement& placement) {
    const Placement& p = placement;
    // Copies are made only at or below the picture's own pixel size. The tests are written as
    // negated conditions so that a NaN, which fails every comparison, is refused as well.
    if (!(p.width > 0 && p.height > 0 && p.width <= image.pixelWidth_ && p.height <= image.pixelHeight_) ||
        !(p.phaseX >= 0 && p.phaseX < 1 && p.phaseY >= 0 && p.phaseY < 1)) {
        return nullptr;
    }
    ShownCopies& shown = *image.shown_;
    // Held while the copy is drawn too, so a second thread asking for the same placement waits and
    // then finds it.
    std::lock_guard lock(shown.mutex);
    auto& copies = shown.copies;
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (!(it->placement == p)) continue;
        // Moves the hit to the front and shifts those before it back by one, keeping the list
        // ordered by last use.
        std::rotate(copies.begin(), it, it + 1);
        return copies.front().pixels;
    }
    const bool again = shown.last == p;
    shown.last = p;
    if (!again) return nullptr;
    // The phase is the fraction of a pixel at which the picture starts, so it can add a column. A
    // width of 10.5 at phase 0.75 ends at 11.25 and needs 12 columns.
    const int width = static_cast<int>(std::ceil(p.phaseX + p.width));
    const int height = static_cast<int>(std::ceil(p.phaseY + p.height));
    auto pixels = std::make_shared<Surface>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(pixels->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* cr = cairo_create(pixels->surface);
    // The same sampling of the picture a drawing at the placement makes
    // (see Canvas::drawImage), every pixel of the copy filled.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface_->surface);
    // Border pixels of the copy can sample outside the picture. Padding repeats its edge there,
    // where the default would blend in transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t m;
    // A pattern matrix maps from the copy to the picture, the reverse of a drawing transform, and
    // the translation applies before the scale. For a picture 100 pixels wide shown 50 wide at
    // phase 0.5, x = 0.5 in the copy reads 0 and x = 50.5 reads 100.
    cairo_matrix_init_scale(&m, image.pixelWidth_ / p.width, image.pixelHeight_ / p.height);
    cairo_matrix_translate(&m, -p.phaseX, -p.phaseY);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(pixels->surface);
    // Drops the copy shown longest ago before inserting, so the list never exceeds kKept. A caller
    // still holding the dropped copy keeps it alive.
    if (copies.size() >= ShownCopies::kKept) copies.pop_back();
    copies.insert(copies.begin(), {p, pixels});
    return pixels;
}

// The flush finishes pending Cairo drawing before memory is touched directly. After writing, the
// caller must mark the surface dirty, as imageFromPixels does. Write only while the picture is
// being made: copies kept by shownCopy are not redrawn.
std::uint8_t* Image::Access::mutableData(Image& image) {
    cairo_surface_flush(image.surface_->surface);
    return cairo_image_surface_get_data(image.surface_->surface);
}

// Allocates, lets `fill` write the rows, then tells Cairo that the memory changed. An empty
// `fill`, or one that returns false, discards the bitmap and gives null.
std::shared_ptr<Image> imageFromPixels(int width, int height, const PixelFill& fill, double scale) {
    auto image = Image::Access::make(width, height, sanitizedScale(scale));
    if (!image || !fill || !fill(Image::Access::mutableData(*image), image->stride())) return nullptr;
    cairo_surface_mark_dirty(Image::Access::surface(*image));
    return image;
}

std::shared_ptr<Image> imageFromRGBA(const std::uint8_t* pixels, int width, int height, int stride, double scale) {
    // Dividing the stride avoids overflow in width * 4. A width of 100 needs 400 bytes a row; 399
    // / 4 is 99 and is refused, as is any negative stride.
    if (!pixels || width <= 0 || height <= 0 || stride / 4 < width) return nullptr;
    // Rounded as Cairo's PNG reader premultiplies, so a picture is the same
    // pixels whichever way it came.
    auto premultiplied = [](std::uint32_t colour, std::uint32_t alpha) {
        // Divides by 255 with rounding, using shifts alone. Colour 200 at alpha 128 gives t =
        // 25728, then (25728 + 100) >> 8 = 100, matching 200 * 128 / 255 = 100.39 rounded.
        std::uint32_t t = colour * alpha + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    return imageFromPixels(
        width, height,
        [&](std::uint8_t* data, int rowBytes) {
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* in = pixels + std::size_t(y) * std::size_t(stride);
                auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(rowBytes));
                for (int x = 0; x < width; ++x, in += 4) {
                    std::uint32_t r = in[0], g = in[1], b = in[2], a = in[3];
                    // An alpha of 255 would leave the colours unchanged, so opaque pixels skip the
                    // arithmetic.
                    if (a != 0xff) {
                        r = premultiplied(r, a);
                        g = premultiplied(g, a);
                        b = premultiplied(b, a);
                    }
                    // The input is bytes in R, G, B, A order, the output one native word with
                    // alpha on top. Opaque red becomes 0xFFFF0000 on any byte order.
                    out[x] = a << 24 | r << 16 | g << 8 | b;
                }
            }
            return true;
        },
        scale);
}

std::shared_ptr<Image> Image::create(Size pointSize, double scale) {
    scale = sanitizedScale(scale);
    // The small subtraction absorbs floating point error: a product of 20.0000000001 gives 20
    // pixels and not 21, while 20.1 still rounds up to 21.
    double w = std::ceil(pointSize.width * scale - 1e-9);
    double h = std::ceil(pointSize.height * scale - 1e-9);
    // Checked as doubles because converting NaN or an out-of-range value to int is undefined. The
    // limit on total pixels is left to Access::make.
    if (!(w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide)) return nullptr;
    return Access::make(static_cast<int>(w), static_cast<int>(h), scale);
}

int Image::stride() const { return cairo_image_surface_get_stride(surface_->surface); }

const std::uint8_t* Image::data() const {
    // Drawing still pending in Cairo must reach memory before the bytes are read.
    cairo_surface_flush(surface_->surface);
    return cairo_image_surface_get_data(surface_->surface);
}

// Stops at the first pixel that isn't fully opaque, so an opaque picture costs a full scan. The
// answer isn't kept, so callers that ask often should remember it.
bool Image::isOpaque() const {
    if (cairo_image_surface_get_format(surface_->surface) == CAIRO_FORMAT_RGB24) return true;
    const auto* pixels = data();
    if (!pixels) return false;
    const int rowStride = stride();
    for (int y = 0; y < pixelHeight_; ++y) {
        // ARGB32 in native byte order: alpha is the top byte of each word.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * std::size_t(rowStride));
        for (int x = 0; x < pixelWidth_; ++x) {
            if ((row[x] >> 24) != 0xff) return false;
        }
    }
    return true;
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clear();
    std::uint32_t word;
    std::memcpy(&word, data() + y * stride() + x * 4, 4);
    double a = (word >> 24) & 0xFF;
    // Must come before the division by alpha below.
    if (a == 0) return Color::clear();
    // Undoes the premultiplication: the word 0x80400000 has alpha 128 and red 64, giving red 64 /
    // 128 = 0.5 at an alpha of about 0.5.
    auto channel = [&](int shift) { return ((word >> shift) & 0xFF) / a; };
    return {channel(16), channel(8), channel(0), a / 255.0};
}

// Makes a new picture over the same surface, with each cap limited to the picture's size. It
// starts with no shown copies of its own.
std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets) const {
    Size s = size();
    EdgeInsets caps{std::clamp(capInsets.top, 0.0, s.height), std::clamp(capInsets.left, 0.0, s.width),
                    std::clamp(capInsets.bottom, 0.0, s.height), std::clamp(capInsets.right, 0.0, s.width)};
    auto image = std::make_shared<Image>(Key{}, surface_, scale_, caps);
    // The constructor derives these from the bitmap alone, which would lose the source size of a
    // picture decoded smaller.
    image->sourceWidth_ = sourceWidth_;
    image->sourceHeight_ = sourceHeight_;
    image->size_ = size_;
    return image;
}

// Turns the left and top caps into four insets. At a width of 21 points a left cap of 10 gives a
// right cap of 21 - 10 - 1 = 10, leaving one point to stretch. A cap reaching the far edge gives
// an opposite cap of 0, not a negative one.
std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
    Size s = size();
    double left = std::max(0.0, leftCapWidth), top = std::max(0.0, topCapHeight);
    // The platform stretches the single point after each cap.
    double right = left > 0 ? std::max(0.0, s.width - left - 1) : 0;
    double bottom = top > 0 ? std::max(0.0, s.height - top - 1) : 0;
    return resizable({top, left, bottom, right});
}

// Null when `create` refuses the requested size. The caps are not carried over to the result.
std::shared_ptr<Image> Image::scaledTo(Size pointSize, double scale) const {
    auto result = create(pointSize, scale);
    if (!result) return nullptr;
    cairo_t* cr = cairo_create(result->surface_->surface);
    // After this, drawing is in source pixels, so the rectangle below covers the whole result. The
    // factors come from the rounded pixel sizes and not from the points, so no strip at the edge
    // is left uncovered.
    cairo_scale(cr, double(result->pixelWidth_) / pixelWidth_, double(result->pixelHeight_) / pixelHeight_);
    cairo_set_source_surface(cr, surface_->surface, 0, 0);
    // Keeps the borders from fading into transparency when the filter reads past the edge.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, pixelWidth_, pixelHeight_);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(result->surface_->surface);
    return result;
}

std::optional<std::string> Image::pngData(PngCompression compression) const {
    return detail::encodePng(*this, compression);
}

std::optional<std::string> Image::jpegData(double quality) const { return detail::encodeJpeg(*this, quality); }

// Encoding comes first, so a failure returns before the path is touched. A bare file name has no
// parent, and so no directory to create.
bool Image::writePNG(const std::filesystem::path& path, PngCompression compression) const {
    auto bytes = pngData(compression);
    if (!bytes) return false;
    if (path.has_parent_path()) base::Files::makeDirectories(path.parent_path());
    return base::Files::writeAtomic(path, *bytes);
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, std::int64_t maxPixels) {
    // An empty box asks for the whole picture, so this overload never requests a reduced decode.
    return fromData(bytes, scale, maxPixels, DrawnSize{});
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, std::int64_t maxPixels,
                                       const DrawnSize& drawn) {
    return fromData(bytes, scale, maxPixels, std::span(&drawn, 1));
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, std::int64_t maxPixels,
                                       std::span<const DrawnSize> drawn) {
    scale = sanitizedScale(scale);
    // Callers can lower the limit but not raise it above kMaxDecodedPixels.
    maxPixels = std::min(maxPixels, kMaxDecodedPixels);
    // Only the JPEG decoder receives `drawn`. Bytes that match neither format give null.
    if (detail::looksLikePng(bytes)) return detail::decodePng(bytes, scale, maxPixels);
    if (detail::looksLikeJpeg(bytes)) return detail::decodeJpeg(bytes, scale, maxPixels, drawn);
    return nullptr;
}

bool Image::isSharpAt(const DrawnSize& drawn) const {
    // A picture with all its source pixels counts as sharp even when enlarged, since decoding it
    // again would add nothing.
    if (pixelWidth_ >= sourceWidth_ && pixelHeight_ >= sourceHeight_) return true;
    const double fraction = drawn.fractionOf({double(sourceWidth_), double(sourceHeight_)});
    return pixelWidth_ >= detail::shareOfSide(sourceWidth_, fraction) &&
           pixelHeight_ >= detail::shareOfSide(sourceHeight_, fraction);
}

double DrawnSize::fractionOf(Size source) const {
    // Sides that are negative, infinite or NaN count as 0, meaning unknown.
    const double width = std::isfinite(pixels.width) ? std::max(0.0, pixels.width) : 0;
    const double height = std::isfinite(pixels.height) ? std::max(0.0, pixels.height) : 0;
    if ((width <= 0 && height <= 0) || source.isEmpty()) return 1;
    const double fx = width / source.width, fy = height / source.height;
    double fraction = 1;
    switch (mode) {
        // Both cover the box: the side that scales up least decides. A box
        // known on one side only (a strip of pictures as tall as it is, each as
        // wide as its picture) is decided by that side.
        case ContentMode::ScaleToFill:
        case ContentMode::AspectFill: fraction = std::max(fx, fy); break;
        // For a 4000 x 3000 source in a 1000 x 1000 box, fx is 0.25 and fy 0.333: fitting needs
        // 0.25, covering needs 0.333. With one side unknown its ratio is 0, so the minimum would
        // ask for nothing and the known side is used instead.
        case ContentMode::AspectFit: fraction = width > 0 && height > 0 ? std::min(fx, fy) : std::max(fx, fy); break;
        // The others draw the picture at its own size.
        default: return 1;
    }
    // A box larger than the picture still needs no more than all of its pixels.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 1.0;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    auto bytes = base::Files::read(path);
    if (!bytes) return nullptr;
    return fromData(*bytes, scaleFromFileName(path));
}

void Image::setResourceDirectory(const std::filesystem::path& directory) {
    // An empty path selects the default folder. Both name caches are then emptied, since their
    // entries describe the previous folder; pictures already handed out stay valid through their
    // shared pointers.
    base::Bundle::main().setResourcesDirectory(directory.empty() ? base::Bundle::defaultResourcesDirectory()
                                                                 : directory);
    NamedImages& named = namedImages();
    std::lock_guard lock(named.mutex);
    named.cache.clear();
    named.missing.clear();
}

std::filesystem::path Image::resourceDirectory() { return base::Bundle::main().resourcesDirectory(); }

// Tries file names in order of preference and returns the first that exists and decodes. The cache
// is keyed by the resolved path, so "icon" and "icon.png" share one picture when they lead to the
// same file.
std::shared_ptr<Image> Image::named(std::string_view name) {
    if (!isPlainName(name)) return nullptr;
    std::string key(name);
    std::filesystem::path given(key);
    std::vector<std::string> candidates;
    std::string ext = given.extension().string();
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        candidates = {given.stem().string() + "@2x" + ext, key};
    } else {
        // Without a known extension, both PNG names come before the JPEG ones, and the name
        // exactly as given is the last resort.
        candidates = {key + "@2x.png", key + ".png", key + "@2x.jpg", key + ".jpg", key};
    }
    NamedImages& named = namedImages();
    for (const std::string& candidate : candidates) {
        auto path = base::Bundle::main().pathForResource(candidate);
        if (!path) continue;
        // Held through the decode, so threads asking for the same file decode it once. Its scope
        // is one pass of the loop; it must be released before the lock after the loop, because
        // std::mutex can't be locked twice by one thread.
        std::lock_guard lock(named.mutex);
        if (auto it = named.cache.find(path->string()); it != named.cache.end()) return it->second;
        auto image = fromFile(*path);
        if (!image) {
            base::logWarning("gfx: unreadable picture " + path->string());
            // A damaged "@2x" file falls back to the next candidate.
            continue;
        }
        named.cache.emplace(path->string(), image);
        return image;
    }
    // The platform answers nil quietly; a picture the app asks for and does
    // not ship is a fault worth one line, however often it is asked.
    std::lock_guard lock(named.mutex);
    if (named.missing.insert(key).second) base::logWarning("gfx: no picture named \"" + key + "\" in the bundle");
    return nullptr;
}

Rect contentRect(ContentMode mode, Size content, const Rect& bounds) {
    Rect b = bounds.standardized();
    double w = content.width, h = content.height;
    switch (mode) {
        case ContentMode::ScaleToFill: return b;
        case ContentMode::AspectFit:
        case ContentMode::AspectFill: {
            // Empty content has no proportions, and dividing by its sides would fail, so it takes
            // the whole box.
            if (w <= 0 || h <= 0) return b;
            double sx = b.width() / w, sy = b.height() / h;
            // For 200 x 100 content in a 100 x 100 box, the ratios are 0.5 and 1. Fitting takes
            // 0.5 and gives 100 x 50, placed 25 from the top; filling takes 1 and gives 200 x 100,
            // overhanging by 50 on the left and right.
            double k = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            w *= k;
            h *= k;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        // From here on the content keeps its own size and only its position varies, so content
        // larger than the box overflows it.
        case ContentMode::Center: return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        case ContentMode::Top: return {b.midX() - w / 2, b.minY(), w, h};
        case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
        case ContentMode::Left: return {b.minX(), b.midY() - h / 2, w, h};
        case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
        case ContentMode::TopLeft: return {b.minX(), b.minY(), w, h};
        case ContentMode::TopRight: return {b.maxX() - w, b.minY(), w, h};
        case ContentMode::BottomLeft: return {b.minX(), b.maxY() - h, w, h};
        case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    // Reached only by a value outside the enumerators.
    return b;
}

}  // namespace gfx
