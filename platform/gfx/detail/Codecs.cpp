/*
 * Decodes PNG and JPEG bytes into images of premultiplied native 32-bit words, and encodes such
 * images back to either format. A decoder reads the header, checks the pixel limit, allocates, and
 * lets the library write straight into the image's rows. PNG colours are then multiplied by their
 * alpha, while a JPEG is turned upright by its EXIF orientation and may be decoded smaller when
 * the places it is drawn in need less. PNG encoding divides the alpha out again row by row; JPEG
 * encoding ignores it. Failures come back as a null pointer or an empty optional, and small owner
 * structs release the library handles on early returns.
 */
#include "platform/gfx/detail/Codecs.hpp"

#include <png.h>
#include <zlib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/detail/ImageAccess.hpp"

namespace gfx::detail {
namespace {

// Pixel code here shifts whole words, with alpha in the top 8 bits on either byte order; only the
// formats named to the libraries depend on this.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Cairo's ARGB32 is a native 32-bit word; in bytes that is BGRA on little-endian machines.
constexpr png_uint_32 kPngFormat = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
constexpr int kJpegFormat = kLittleEndian ? TJPF_BGRA : TJPF_ARGB;
// For encoding: same byte positions as kJpegFormat, but the alpha byte is skipped as padding.
constexpr int kJpegFormatNoAlpha = kLittleEndian ? TJPF_BGRX : TJPF_XRGB;

// Owns a TurboJPEG handle, which may be null when initialisation failed, so callers test it before
// use. Copying is deleted because two owners would destroy one handle twice.
struct TurboHandle {
    tjhandle handle;
    explicit TurboHandle(tjhandle h) : handle(h) {}
    ~TurboHandle() {
        if (handle) tjDestroy(handle);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
};

// Owns libpng's simplified-API state. The version must be set before reading begins or libpng
// refuses the struct; the destructor frees what a read abandoned halfway still holds.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// Copies through memcpy because a cast pointer would break the aliasing and alignment rules.
std::uint32_t readWord(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void writeWord(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

// Multiplies the colours by alpha in place, rounding to nearest: colour 200 at alpha 128 gives
// (25600 + 127) / 255 = 100. Must run exactly once per image, since a second pass would darken
// translucent pixels again.
void premultiply(Image& image) {
    std::uint8_t* data = Image::Access::mutableData(image);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        std::uint8_t* row = data + std::size_t(y) * image.stride();
        for (int x = 0; x < image.pixelWidth(); ++x) {
            std::uint32_t w = readWord(row + x * 4);
            std::uint32_t a = w >> 24;
            // Opaque pixels would come out unchanged, so the common case costs no write.
            if (a == 255) continue;
            auto mul = [&](int shift) { return (((w >> shift) & 0xFF) * a + 127) / 255; };
            writeWord(row + x * 4, (a << 24) | (mul(16) << 16) | (mul(8) << 8) | mul(0));
        }
    }
    // Cairo has to be told when pixels change behind its back, or it may go on using what it
    // cached from the surface.
    cairo_surface_mark_dirty(Image::Access::surface(image));
}

// Rows of un-premultiplied pixels in the native word order, tightly packed.
// Maps a pixel of the upright picture to the decoded one, for EXIF orientations 1-8.
struct Orientation {
    int value;
    int width, height;  // decoded size

    // Orientations 5 to 8 exchange rows and columns, so the upright picture is `height` wide and
    // `width` high.
    bool swapsSides() const { return value >= 5 && value <= 8; }
    // Takes upright coordinates and gives decoded ones, so a caller looping over the output fills
    // each pixel once. For value 6 and a decoded 4 x 3 picture, the upright one is 3 x 4 and its
    // (0, 0) comes from (0, 2), the decoded bottom left.
    void source(int x, int y, int* sx, int* sy) const {
        int w = width, h = height;
        switch (value) {
            case 2: *sx = w - 1 - x; *sy = y; break;
            case 3: *sx = w - 1 - x; *sy = h - 1 - y; break;
            case 4: *sx = x; *sy = h - 1 - y; break;
            case 5: *sx = y; *sy = x; break;
            case 6: *sx = y; *sy = h - 1 - x; break;
            case 7: *sx = w - 1 - y; *sy = h - 1 - x; break;
            case 8: *sx = w - 1 - y; *sy = x; break;
            default: *sx = x; *sy = y; break;
        }
    }
};

// Returns the same image, not a copy, when there is nothing to turn or the value is out of range.
// Null means the upright image could not be made.
std::shared_ptr<Image> orient(const std::shared_ptr<Image>& decoded, int value) {
    if (value <= 1 || value > 8) return decoded;
    Orientation o{value, decoded->pixelWidth(), decoded->pixelHeight()};
    int w = o.swapsSides() ? o.height : o.width;
    int h = o.swapsSides() ? o.width : o.height;
    auto upright = Image::Access::make(w, h, decoded->scale());
    if (!upright) return nullptr;
    const std::uint8_t* src = decoded->data();
    std::uint8_t* dst = Image::Access::mutableData(*upright);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx, sy;
            o.source(x, y, &sx, &sy);
            // Moves the pixel as four opaque bytes, so neither byte order nor premultiplication
            // matters. The strides are separate because the two images can differ in width.
            std::memcpy(dst + std::size_t(y) * upright->stride() + x * 4,
                        src + std::size_t(sy) * decoded->stride() + sx * 4, 4);
        }
    }
    cairo_surface_mark_dirty(Image::Access::surface(*upright));
    return upright;
}

}  // namespace

// The length test comes first so that memcmp never reads past a short input.
bool looksLikePng(std::string_view bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool looksLikeJpeg(std::string_view bytes) {
    // The casts matter where char is signed: there a 0xFF byte would compare as -1 and never
    // match.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::int64_t maxPixels) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) return nullptr;
    // Refuse before allocating: the header alone can claim billions of pixels.
    if (std::int64_t{png.image.width} * std::int64_t{png.image.height} > maxPixels) return nullptr;
    // The sides are unsigned 32-bit, so they are capped before the cast to int; a generous
    // maxPixels could otherwise let a side wrap to a negative number.
    auto image = Image::Access::make(static_cast<int>(std::min<png_uint_32>(png.image.width, 1u << 30)),
                                     static_cast<int>(std::min<png_uint_32>(png.image.height, 1u << 30)), scale);
    if (!image) return nullptr;
    // Set between the two calls: beginning the read fills in the file's own format, and finishing
    // it converts to whatever stands here.
    png.image.format = kPngFormat;
    // libpng counts the row stride in components, which are single bytes in this format, so the
    // byte stride fits as it is.
    if (!png_image_finish_read(&png.image, nullptr, Image::Access::mutableData(*image), image->stride(), nullptr)) {
        return nullptr;
    }
    // The simplified API delivers 8-bit colours not multiplied by alpha, whereas Cairo's ARGB32
    // expects them multiplied.
    premultiply(*image);
    return image;
}

// Pixels needed to cover `fraction` of a side, rounded up and at least 1. The small subtraction
// absorbs floating-point noise: 100 * 0.07 comes out slightly above 7 and would otherwise round up
// to 8.
int shareOfSide(int side, double fraction) {
    return std::max(1, static_cast<int>(std::ceil(side * std::clamp(fraction, 0.0, 1.0) - 1e-9)));
}

namespace {

// The smallest of the decoder's own scalings, whole size at most, whose
// sides are at least `fraction` of the picture's: it decodes fewer
// coefficients and rows, and what is left to shrink is at most half.
tjscalingfactor scalingFor(int width, int height, double fraction) {
    tjscalingfactor chosen{1, 1};
    // Written as a negation so that NaN also takes the whole size.
    if (!(fraction < 1)) return chosen;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // Skips factors that would enlarge.
        if (f.num <= 0 || f.num > f.denom) continue;
        // Both sides must be large enough. For 1000 x 800 at 0.3 the needs are 300 and 240: 3/8
        // gives 375 x 300 and passes, 1/4 gives 250 x 200 and is skipped.
        if (TJSCALED(width, f) < shareOfSide(width, fraction) || TJSCALED(height, f) < shareOfSide(height, fraction)) {
            continue;
        }
        // Compares the fractions by cross-multiplying, which stays exact: 3/8 beats 1/2 because 3
        // * 2 < 1 * 8. The list's order therefore doesn't matter.
        if (std::int64_t{f.num} * chosen.denom < std::int64_t{chosen.num} * f.denom) chosen = f;
    }
    return chosen;
}

}  // namespace

std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::int64_t maxPixels,
                                  std::span<const DrawnSize> drawn) {
    // TurboJPEG takes the length as unsigned long, 32 bits on some platforms, where a longer input
    // would be cut short.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<unsigned long>::max())) return nullptr;
    TurboHandle tj(tjInitDecompress());
    if (!tj.handle) return nullptr;
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.handle, data, bytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
        return nullptr;
    }
    // The limit applies to the full size in the header, before any scaling down.
    if (std::int64_t{width} * std::int64_t{height} > maxPixels) return nullptr;
    const int orientation = jpegOrientation(bytes);
    const bool turned = Orientation{orientation, width, height}.swapsSides();
    // The share is of the upright picture's sides, which a turned one has the other way round.
    const Size upright = turned ? Size(height, width) : Size(width, height);
    // With no places given the picture is decoded whole. Otherwise the largest share wins, so
    // shares of 0.2 and 0.5 decode for 0.5 and one image serves both.
    double fraction = drawn.empty() ? 1 : 0;
    for (const DrawnSize& place : drawn) fraction = std::max(fraction, place.fractionOf(upright));
    const tjscalingfactor scaling = scalingFor(width, height, fraction);
    const int decodedWidth = TJSCALED(width, scaling), decodedHeight = TJSCALED(height, scaling);
    auto image = Image::Access::make(decodedWidth, decodedHeight, scale);
    if (!image) return nullptr;
    int flags = TJFLAG_STOPONWARNING;  // a truncated picture is not a picture
#ifdef TJFLAG_LIMITSCANS
    flags |= TJFLAG_LIMITSCANS;  // a crafted progressive file could otherwise spin for minutes
#endif
    // JPEG has no alpha and TurboJPEG fills that byte with 255, so no premultiplying is needed.
    // The scaled sizes passed here must be the ones the image was made with.
    if (tjDecompress2(tj.handle, data, bytes.size(), Image::Access::mutableData(*image), decodedWidth,
                      image->stride(), decodedHeight, kJpegFormat, flags) != 0) {
        return nullptr;
    }
    cairo_surface_mark_dirty(Image::Access::surface(*image));
    auto result = orient(image, orientation);
    if (result) {
        // Passes on the full upright size, since the pixel size of a scaled decode no longer tells
        // it.
        Image::Access::decodedSmallerFrom(*result, static_cast<int>(upright.width), static_cast<int>(upright.height));
    }
    return result;
}

namespace {

// One output row in PNG's byte order, alpha taken out of the colours; the
// alpha byte is left out of pictures with none.
void pngRow(const std::uint8_t* source, int width, bool opaque, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t word = readWord(source + x * 4);
        std::uint32_t a = word >> 24;
        std::uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
        if (a == 0) {
            r = g = b = 0;
        } else if (a != 255) {
            // Undoes premultiply with rounding; the cap catches colours larger than their alpha. A
            // colour of 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a 200 that went
            // through premultiply can return one lower.
            auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            r = div(r);
            g = div(g);
            b = div(b);
        }
        *out++ = static_cast<std::uint8_t>(r);
        *out++ = static_cast<std::uint8_t>(g);
        *out++ = static_cast<std::uint8_t>(b);
        if (!opaque) *out++ = static_cast<std::uint8_t>(a);
    }
}

// Stops at the first pixel that isn't fully opaque; only a picture without one may be written
// without its alpha channel.
bool isOpaque(const Image& image) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const std::uint8_t* row = image.data() + std::size_t(y) * image.stride();
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if ((readWord(row + x * 4) >> 24) != 255) return false;
        }
    }
    return true;
}

// libpng hands over encoded bytes in pieces; the io pointer is the string given to
// png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Has to exist although there is nothing to flush: given none, libpng falls back to its own, which
// treats the io pointer as a FILE.
void flushPng(png_structp) {}

// libpng reports through a long jump back into writePng; its warnings are not faults.
void pngWarning(png_structp, png_const_charp) {}

// Owns libpng's write state. `info` is created only if `png` was, so a non-null `info` proves
// both; the destructor copes with either being null.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
};

// Every C++ object lives in the caller, so a long jump out of libpng skips no destructor.
bool writePng(PngWriter& w, const Image& image, PngCompression compression, bool opaque, std::string& out,
              std::vector<std::uint8_t>& row) {
    // An error in the libpng calls below lands here a second time with a non-zero result. By then
    // `out` may hold part of a file, so the caller must discard it on false.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &out, appendPng, flushPng);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.pixelWidth()),
                 static_cast<png_uint_32>(image.pixelHeight()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compression == PngCompression::Fast) {
        // Drawn screens are mostly runs of one colour: one cheap filter and
        // run-length matching find nearly all there is to find, many times faster.
        png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(w.png, 1);
        png_set_compression_strategy(w.png, Z_RLE);
    }
    png_write_info(w.png, w.info);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        pngRow(image.data() + std::size_t(y) * image.stride(), image.pixelWidth(), opaque, row.data());
        png_write_row(w.png, row.data());
    }
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

std::optional<std::string> encodePng(const Image& image, PngCompression compression) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return std::nullopt;
    PngWriter writer;
    if (!writer.info) return std::nullopt;
    // Decided once, because the colour type in the header, the row buffer's size and pngRow's
    // output must agree.
    const bool opaque = isOpaque(image);
    std::string out;
    std::vector<std::uint8_t> row(std::size_t(image.pixelWidth()) * (opaque ? 3 : 4));
    if (!writePng(writer, image, compression, opaque, out, row)) return std::nullopt;
    return out;
}

std::optional<std::string> encodeJpeg(const Image& image, double quality) {
    TurboHandle tj(tjInitCompress());
    if (!tj.handle) return std::nullopt;
    // NaN and infinities become full quality before lround, which has no defined result for them.
    if (!std::isfinite(quality)) quality = 1;
    // Maps 0 to 1 onto TurboJPEG's 1 to 100: 0.8 becomes 80, and 0 becomes 1.
    int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Premultiplied pixels without their alpha are the picture over black, as the platform encodes it.
    int rc = tjCompress2(tj.handle, image.data(), image.pixelWidth(), image.stride(), image.pixelHeight(),
                         kJpegFormatNoAlpha, &buffer, &size, TJSAMP_420, q, 0);
    std::optional<std::string> out;
    if (rc == 0) out.emplace(reinterpret_cast<const char*>(buffer), size);
    // TurboJPEG allocated the buffer, so its own tjFree must release it, after a failed
    // compression too.
    if (buffer) tjFree(buffer);
    return out;
}

// Walks the JPEG's segments to the first EXIF block and returns its orientation, 1 to 8. Anything
// absent, malformed or out of range gives 1, meaning upright, so callers need no error path.
int jpegOrientation(std::string_view bytes) {
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t pos = 2;  // after SOI
    while (pos + 4 <= bytes.size()) {
        if (u8(pos) != 0xFF) return 1;
        unsigned char marker = u8(pos + 1);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // image data starts: no EXIF before it
        // The big-endian length counts its own two bytes but not the marker: with pos 2 and length
        // 16, the body runs from 6 up to 20.
        std::size_t length = (std::size_t(u8(pos + 2)) << 8) | u8(pos + 3);
        if (length < 2 || pos + 2 + length > bytes.size()) return 1;
        std::size_t body = pos + 4, end = pos + 2 + length;
        // The 14 bytes are the six-byte tag plus the eight-byte TIFF header, so the reads of that
        // header stay in range. The tag's length is given explicitly because it ends in NULs.
        // Other 0xE1 segments, such as XMP, are passed over.
        if (marker == 0xE1 && end - body >= 14 && bytes.substr(body, 6) == std::string_view("Exif\0\0", 6)) {
            std::size_t tiff = body + 6;
            bool little = bytes.substr(tiff, 2) == "II";
            if (!little && bytes.substr(tiff, 2) != "MM") return 1;
            // Bounded by the segment's end, not the file's, so a bad offset can't pick up bytes of
            // a later segment.
            auto read16 = [&](std::size_t at) -> std::optional<unsigned> {
                if (at + 2 > end) return std::nullopt;
                return little ? u8(at) | (u8(at + 1) << 8) : (u8(at) << 8) | u8(at + 1);
            };
            auto read32 = [&](std::size_t at) -> std::optional<std::uint32_t> {
                auto a = read16(at), b = read16(at + 2);
                if (!a || !b) return std::nullopt;
                // The first half is the low one in little-endian data: bytes 08 00 00 00 give 8.
                return little ? (*b << 16) | *a : (*a << 16) | *b;
            };
            auto ifdOffset = read32(tiff + 4);
            // Offsets count from the TIFF header, not from the start of the file.
            if (!ifdOffset || *ifdOffset > end - tiff) return 1;
            std::size_t ifd = tiff + *ifdOffset;
            auto count = read16(ifd);
            if (!count) return 1;
            for (unsigned i = 0; i < *count; ++i) {
                // Entries are 12 bytes each after a two-byte count, so the second starts at ifd +
                // 14. An overstated count ends at the first tag read past the segment.
                std::size_t entry = ifd + 2 + std::size_t(i) * 12;
                auto tag = read16(entry);
                if (!tag) return 1;
                if (*tag == 0x0112) {
                    // An entry holds a two-byte tag, a two-byte type and a four-byte count before
                    // its value. A 16-bit value sits in the first two bytes of that field in
                    // either byte order.
                    auto value = read16(entry + 8);
                    return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
                }
            }
            return 1;
        }
        pos = end;
    }
    return 1;
}

}  // namespace gfx::detail
