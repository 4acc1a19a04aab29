#include "app/chat/Emoji.hpp"

#include "app/chat/EmojiEmoticons.hpp"

std::string Emoji::emojiWithCode(std::uint32_t code) {
    // Four UTF-8 bytes whose lead byte carries no plane bits: below U+10000
    // that would be an overlong form, past U+3FFFF another character.
    if (code < 0x10000 || code > 0x3FFFF) return {};
    std::string text(4, '\0');
    text[0] = char(0xF0);
    text[1] = char(0x80 | ((code >> 12) & 0x3F));
    text[2] = char(0x80 | ((code >> 6) & 0x3F));
    text[3] = char(0x80 | (code & 0x3F));
    return text;
}

std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }
