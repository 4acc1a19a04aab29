#pragma once
// Emoji as texts: one character from its code point, and the faces the emoji
// keyboard offers.

#include <cstdint>
#include <string>
#include <vector>

class Emoji {
public:
    // The one-character text of a code point from U+10000 to U+3FFFF (every
    // emoji the chat uses lies there); "" for any other value, never a
    // different character.
    static std::string emojiWithCode(std::uint32_t code);
    // A new list of the keyboard's faces, in the keyboard's order.
    static std::vector<std::string> allEmoji();
};
