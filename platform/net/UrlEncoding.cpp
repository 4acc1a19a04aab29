/*
 * Turns bytes into percent escapes and back, and builds form texts on top of that. Encoding
 * escapes each name and value before the separators are added; decoding splits at the separators
 * before it unescapes, so an escaped "&" or "=" does not act as one. Malformed input is not
 * refused.
 */
#include "platform/net/UrlEncoding.hpp"

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
    // Plain ASCII ranges, so the locale has no say and each byte of a multi-byte UTF-8 character
    // is escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, or bytes from 0x80 up could give a negative index into kHex: 0xE9 becomes
        // "%E9" through 14 and 9.
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // With the loop's own step this passes the whole escape, so its result is not
                // decoded again: "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even a pair of empty texts writes "=", so an empty output means the first field.
        if (!out.empty()) out.push_back('&');
        out += percentEncode(name);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

FormFields formDecode(std::string_view text, bool plusIsSpace) {
    FormFields fields;
    while (!text.empty()) {
        auto end = text.find('&');
        auto piece = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (piece.empty()) continue;
        // Only the first "=" divides: "a=b=c" gives "a" and "b=c".
        auto eq = piece.find('=');
        if (eq == std::string_view::npos) {
            fields.emplace_back(percentDecode(piece, plusIsSpace), std::string{});
        } else {
            fields.emplace_back(percentDecode(piece.substr(0, eq), plusIsSpace),
                                percentDecode(piece.substr(eq + 1), plusIsSpace));
        }
    }
    return fields;
}

}  // namespace net
