#pragma once
// Chinese to Latin letters, without tone marks: "北京" gives "bei jing". Other
// scripts go to Latin too; Latin text passes through with its accents removed.

#include <string>
#include <string_view>
#include <vector>

namespace base::text {

std::string toLatin(std::string_view text);

// The text character by character (code points; invalid UTF-8 reads as
// U+FFFD): a Han character with its own reading in lower-case letters, each
// character read alone so a neighbour never changes it ("长" is one syllable
// wherever it stands), an empty reading for one without a known reading.
struct CharacterReading {
    std::string character;  // the character itself, in UTF-8
    bool han = false;
    std::string reading;  // Han only: a-z alone
};
std::vector<CharacterReading> readingsByCharacter(std::string_view text);

}  // namespace base::text
