#pragma once
// The RFC 4648 alphabet and the group arithmetic shared by the app's two
// Base64 dialects, which differ only in how they treat padding and breaks.

#include <string>
#include <string_view>

namespace base64_alphabet {

// The alphabet index of a letter, digit, "+" or "/"; -1 for anything else.
int valueOf(char c);
bool isAscii(std::string_view text);
// Appends the bytes of `count` sextets (4 give 3 bytes, 3 give 2, 2 give 1).
void appendGroup(std::string& out, const unsigned char* sextets, int count);
enum class Padding {
    // The first "=" ends the text and flushes the pending sextets; sextets
    // left without padding at the end are dropped.
    Ends,
    // "=" is skipped like any other stranger; pending sextets are flushed at the end.
    Skipped,
};
// The bytes of the alphabet characters of an ASCII text (empty for any other text).
std::string decode(std::string_view text, Padding padding);
// Appends the 4 characters of 1 to 3 bytes, "=" padded.
void encodeGroup(std::string& out, std::string_view bytes);

}  // namespace base64_alphabet
