#pragma once
// QR symbols: made with libqrencode (the member card's symbol) and read back
// from pictures with zbar (the scanner screens).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Image.hpp"

namespace media {

// The modules of one symbol, row by row; `width` modules on a side.
struct QRMatrix {
    int width = 0;
    std::vector<std::uint8_t> dark;
    bool isDark(int row, int column) const { return dark[std::size_t(row) * std::size_t(width) + std::size_t(column)] != 0; }
};

// The text's UTF-8 bytes in the smallest version that holds them, error
// correction level L, 8-bit mode, case-sensitive. Absent for an empty text or
// one too long for any version.
std::optional<QRMatrix> encodeQRCode(std::string_view text);

// The symbol drawn into a transparent bitmap of `pixels` x `pixels` at scale 1:
// a quiet zone of three modules on every side, module side pixels / (n + 6)
// in single precision, dark modules black and antialiased as one shape. Absent
// when the text cannot be encoded or `pixels` is not positive.
std::shared_ptr<gfx::Image> qrCodeImage(std::string_view text, int pixels);

// The symbologies a scanner knows, numbered as zbar numbers them.
enum class SymbolType : int {
    EAN8 = 8,
    UPCE = 9,
    ISBN10 = 10,
    UPCA = 12,
    EAN13 = 13,
    ISBN13 = 14,
    I25 = 25,
    DataBar = 34,
    Codabar = 38,
    Code39 = 39,
    PDF417 = 57,
    QRCode = 64,
    Code93 = 93,
    Code128 = 128,
};

struct Symbol {
    SymbolType type = SymbolType::QRCode;
    std::string data;
    int quality = 0;
};

// Reads bar codes and QR symbols from a picture (transparent parts count as
// white paper). Every symbology is on until switched off. scan() may run on
// any thread.
class ImageScanner {
public:
    void setSymbologyEnabled(SymbolType type, bool enabled);
    bool isSymbologyEnabled(SymbolType type) const { return !disabled_.contains(type); }
    std::vector<Symbol> scan(const gfx::Image& image) const;

private:
    std::set<SymbolType> disabled_;
};

}  // namespace media
