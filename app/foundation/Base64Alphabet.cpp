#include "app/foundation/Base64Alphabet.hpp"

#include <algorithm>

namespace base64_alphabet {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void appendGroup(std::string& out, const unsigned char* s, int count) {
    if (count >= 2) out.push_back(static_cast<char>(s[0] << 2 | s[1] >> 4));
    if (count >= 3) out.push_back(static_cast<char>((s[1] & 0x0f) << 4 | s[2] >> 2));
    if (count >= 4) out.push_back(static_cast<char>((s[2] & 0x03) << 6 | s[3]));
}

std::string decode(std::string_view text, Padding padding) {
    std::string out;
    if (!isAscii(text)) return out;
    out.reserve(3 * ((text.size() + 3) / 4));
    unsigned char sextets[4];
    int pending = 0;
    for (char c : text) {
        if (c == '=' && padding == Padding::Ends) {
            appendGroup(out, sextets, pending);
            return out;
        }
        int value = valueOf(c);
        if (value < 0) continue;
        sextets[pending++] = static_cast<unsigned char>(value);
        if (pending == 4) {
            appendGroup(out, sextets, 4);
            pending = 0;
        }
    }
    if (padding == Padding::Skipped) appendGroup(out, sextets, pending);
    return out;
}

void encodeGroup(std::string& out, std::string_view bytes) {
    unsigned char b[3] = {0, 0, 0};
    std::copy(bytes.begin(), bytes.end(), b);
    out.push_back(kAlphabet[b[0] >> 2]);
    out.push_back(kAlphabet[(b[0] & 0x03) << 4 | b[1] >> 4]);
    out.push_back(bytes.size() > 1 ? kAlphabet[(b[1] & 0x0f) << 2 | b[2] >> 6] : '=');
    out.push_back(bytes.size() > 2 ? kAlphabet[b[2] & 0x3f] : '=');
}

}  // namespace base64_alphabet
