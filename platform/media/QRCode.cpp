/*
 * Turns text into QR pictures and pictures back into symbols. Drawing goes from the encoder's
 * module matrix through a table of pixel and module overlaps to an alpha mask, with no drawing
 * library involved. Reading flattens the picture to grey bytes and hands them to a zbar scanner
 * built for that one call, so scans share no zbar state. The deleters tie the C libraries' objects
 * to scope, which covers the early returns too.
 */
#include "platform/media/QRCode.hpp"

#include <qrencode.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>

#include "platform/media/detail/LibAv.hpp"

namespace media {
namespace {

struct QRcodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct ZbarScannerDeleter {
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};
struct ZbarImageDeleter {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// How much of each pixel along one axis the modules cover: (module, length).
struct Overlap {
    int module;
    float length;
};
// For each pixel of one axis, the modules that touch it and by how much. With 21 modules in 36
// pixels a side is 4/3: module 0 runs from 4 to 5.33, so pixel 4 gets length 1 and pixel 5 a
// third, and module 1 fills the other two thirds of pixel 5. Pixels in the quiet zone keep an
// empty list.
std::vector<std::vector<Overlap>> overlaps(int pixels, int modules, float side) {
    std::vector<std::vector<Overlap>> out(static_cast<std::size_t>(pixels));
    for (int m = 0; m < modules; ++m) {
        // The 3 skips the quiet zone and must agree with the 6 that qrCodeImage() adds to the
        // width.
        float start = side * float(m + 3);
        float end = start + side;
        for (int p = std::max(0, int(std::floor(start))); p < std::min(pixels, int(std::ceil(end))); ++p) {
            float length = std::min(end, float(p + 1)) - std::max(start, float(p));
            if (length > 0) out[std::size_t(p)].push_back({m, length});
        }
    }
    return out;
}

}  // namespace

std::optional<QRMatrix> encodeQRCode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string bytes(text);  // the encoder wants a terminated string
    std::unique_ptr<QRcode, QRcodeDeleter> code(QRcode_encodeString(bytes.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    if (!code) return std::nullopt;
    QRMatrix matrix;
    matrix.width = code->width;
    matrix.dark.resize(std::size_t(code->width) * std::size_t(code->width));
    // The library packs several flags into each module's byte; the lowest bit alone says dark.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = code->data[i] & 1;
    return matrix;
}

std::shared_ptr<gfx::Image> qrCodeImage(std::string_view text, int pixels) {
    if (pixels <= 0) return nullptr;
    auto matrix = encodeQRCode(text);
    if (!matrix) return nullptr;
    // Three quiet modules on both sides: 21 modules in 54 pixels give 54 / 27 = 2 pixels each.
    const float side = float(pixels) / float(matrix->width + 6);
    // The symbol and the bitmap are both square, so one table serves rows and columns.
    auto along = overlaps(pixels, matrix->width, side);
    // The modules do not overlap, so a pixel's coverage is the sum of its
    // overlaps with the dark ones: the antialiasing of one filled shape.
    std::vector<std::uint8_t> rgba(std::size_t(pixels) * std::size_t(pixels) * 4, 0);
    for (int y = 0; y < pixels; ++y) {
        const auto& rows = along[std::size_t(y)];
        if (rows.empty()) continue;  // the quiet zone
        for (int x = 0; x < pixels; ++x) {
            float covered = 0;
            for (const auto& row : rows) {
                for (const auto& column : along[std::size_t(x)]) {
                    if (matrix->isDark(row.module, column.module)) covered += row.length * column.length;
                }
            }
            // Only alpha is written; the colour bytes stay 0, which is black. A pixel half covered
            // gives 0.5 * 255 = 127.5, rounded to 128. The cap keeps float error in the sum from
            // passing full coverage.
            rgba[(std::size_t(y) * std::size_t(pixels) + std::size_t(x)) * 4 + 3] =
                std::uint8_t(std::lround(std::min(1.0f, covered) * 255.0f));
        }
    }
    return detail::imageFromRGBA(rgba.data(), pixels, pixels, pixels * 4);
}

// Stores what is off, not what is on, so a new scanner with an empty set reads everything.
// Repeating a call changes nothing.
void ImageScanner::setSymbologyEnabled(SymbolType type, bool enabled) {
    if (enabled) {
        disabled_.erase(type);
    } else {
        disabled_.insert(type);
    }
}

std::vector<Symbol> ImageScanner::scan(const gfx::Image& image) const {
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    if (width <= 0 || height <= 0) return {};
    // Grey levels of the picture laid on white paper. Pixels are premultiplied
    // ARGB words, so paper shows through as 255 - alpha in every channel.
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height));
    const std::uint8_t* data = image.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(image.stride()));
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            unsigned paper = 255 - (p >> 24);
            // Adding paper to a premultiplied channel is the whole blend: black at alpha 128
            // becomes 0 + 127.
            unsigned r = ((p >> 16) & 0xFF) + paper, g = ((p >> 8) & 0xFF) + paper, b = (p & 0xFF) + paper;
            grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint8_t(std::min(255u, (299 * r + 587 * g + 114 * b) / 1000));
        }
    }

    std::unique_ptr<zbar::zbar_image_scanner_t, ZbarScannerDeleter> scanner(zbar::zbar_image_scanner_create());
    std::unique_ptr<zbar::zbar_image_t, ZbarImageDeleter> picture(zbar::zbar_image_create());
    if (!scanner || !picture) return {};
    // ZBAR_NONE addresses all symbologies at once, so this must come before the loop that switches
    // single ones off, or it would turn them on again.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    for (auto type : disabled_) {
        zbar::zbar_image_scanner_set_config(scanner.get(), zbar::zbar_symbol_type_t(type), zbar::ZBAR_CFG_ENABLE, 0);
    }
    // Y800 is one grey byte per pixel with no row padding, the layout `grey` was filled in.
    zbar::zbar_image_set_format(picture.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(picture.get(), unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(picture.get(), grey.data(), grey.size(), nullptr);  // ours; outlives the scan
    // Zero means nothing found and a negative value an error; callers see an empty list for both.
    if (zbar::zbar_scan_image(scanner.get(), picture.get()) <= 0) return {};

    std::vector<Symbol> symbols;
    for (auto* s = zbar::zbar_image_first_symbol(picture.get()); s; s = zbar::zbar_symbol_next(s)) {
        symbols.push_back({SymbolType(zbar::zbar_symbol_get_type(s)),
                           std::string(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s)),
                           zbar::zbar_symbol_get_quality(s)});
    }
    return symbols;
}

}  // namespace media
