#pragma once
// Chat text travels with emoji written as short bracketed codes ("[):]" for
// 😊), so every client, one without emoji fonts included, sees the same marks.
// Other clients rely on the codes: the table never changes.

#include <optional>
#include <string>
#include <string_view>

class ConvertToCommonEmoticonsHelper {
public:
    // Every emoji of the table replaced by its code; other emoji stay.
    static std::string convertToCommonEmoticons(std::string_view text);
    // Every code replaced by its emoji; "" for no text.
    static std::string convertToSystemEmoticons(const std::optional<std::string>& text);
};
