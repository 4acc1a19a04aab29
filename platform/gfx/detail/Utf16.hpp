#pragma once
// UTF-8 text indexed in UTF-16 units, for the layout engine's byte offsets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::string sanitizeUtf8(std::string_view text);
// UTF-16 length of the sanitized form of `text`.
std::size_t utf16Length(std::string_view text);

// Offsets between a well-formed UTF-8 text and its UTF-16 units.
class Utf16Map {
public:
    explicit Utf16Map(std::string_view validUtf8);

    std::size_t length() const { return byteOf_.size() - 1; }
    // The byte where the character holding unit `index` starts; past the end gives the text's size.
    std::size_t byteAt(std::size_t index) const;
    // The first unit of the character that starts at or holds `byte`.
    std::size_t unitAt(std::size_t byte) const;

private:
    std::vector<std::size_t> byteOf_;  // one per unit, plus the end
    std::vector<std::size_t> unitOf_;  // one per byte, plus the end
};

}  // namespace gfx::detail
