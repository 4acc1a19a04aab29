#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"

#include <array>
#include <utility>

namespace {

// Applied in this order. Codes hold no emoji and emoji no ASCII, so one pass
// gives the final text either way.
constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kEmojiCodes = {{
    {"😊", "[):]"},  {"😃", "[:D]"},  {"😉", "[;)]"},  {"😮", "[:-o]"}, {"😋", "[:p]"},  {"😎", "[(H)]"},
    {"😡", "[:@]"},  {"😖", "[:s]"},  {"😳", "[:$]"},  {"😞", "[:(]"},  {"😭", "[:'(]"}, {"😐", "[:|]"},
    {"😇", "[(a)]"}, {"😬", "[8o|]"}, {"😆", "[8-|]"}, {"😱", "[+o(]"}, {"🎅", "[<o)]"}, {"😴", "[|-)]"},
    {"😕", "[*-)]"}, {"😷", "[:-#]"}, {"😯", "[:-*]"}, {"😏", "[^o)]"}, {"😑", "[8-)]"}, {"💖", "[(|)]"},
    {"💔", "[(u)]"}, {"🌙", "[(S)]"}, {"🌟", "[(*)]"}, {"🌞", "[(#)]"}, {"🌈", "[(R)]"}, {"😚", "[(})]"},
    {"😍", "[({)]"}, {"💋", "[(k)]"}, {"🌹", "[(F)]"}, {"🍂", "[(W)]"}, {"👍", "[(D)]"},
}};

// UTF-8 is self-synchronising, so a literal byte match of a whole character
// or of ASCII is the same as a match of UTF-16 units.
void replaceEveryOccurrence(std::string& text, std::string_view key, std::string_view value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

}  // namespace

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(std::string_view text) {
    std::string result(text);
    for (const auto& [emoji, code] : kEmojiCodes) replaceEveryOccurrence(result, emoji, code);
    return result;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const std::optional<std::string>& text) {
    if (!text) return {};
    std::string result(*text);
    for (const auto& [emoji, code] : kEmojiCodes) replaceEveryOccurrence(result, code, emoji);
    return result;
}
