#include "app/foundation/NSData+NSDataBase64Additions.hpp"

#include <algorithm>

#include "app/foundation/Base64Alphabet.hpp"

std::string dataWithBase64EncodedString(const std::optional<std::string_view>& text) {
    std::string out;
    if (!text || !base64_alphabet::isAscii(*text)) return out;
    out.reserve(text->size());
    unsigned char sextets[4];
    int pending = 0;
    for (char c : *text) {
        if (c == '=') {
            // Padding ends the text; a lone pending sextet makes no whole byte.
            if (pending >= 2) out.push_back(static_cast<char>(sextets[0] << 2 | sextets[1] >> 4));
            if (pending == 3) out.push_back(static_cast<char>((sextets[1] & 0x0f) << 4 | sextets[2] >> 2));
            return out;
        }
        int value = base64_alphabet::valueOf(c);
        if (value < 0) continue;
        sextets[pending++] = static_cast<unsigned char>(value);
        if (pending == 4) {
            base64_alphabet::appendGroup(out, sextets, 4);
            pending = 0;
        }
    }
    return out;
}

std::string base64EncodingWithLineLength(std::string_view data, unsigned lineLength) {
    std::string out;
    unsigned count = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        base64_alphabet::encodeGroup(out, data.substr(i, 3));
        count += 4;
        if (lineLength > 0 && count >= lineLength) {
            out.push_back('\n');
            count = 0;
        }
    }
    return out;
}
