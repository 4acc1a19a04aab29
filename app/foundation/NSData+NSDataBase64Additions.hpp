#pragma once
// Base64 with the strict decoding and "\n"-broken lines that stored and
// exchanged texts of this app use. Bytes are std::string; texts are read as
// ASCII, so a text holding any other character decodes to empty data.

#include <optional>
#include <string>
#include <string_view>

// Letters, digits, "+" and "/" make sextets, other characters are skipped;
// the first "=" ends the text (2 pending sextets give 1 byte, 3 give 2), and
// sextets left without padding at the end are dropped. Absent text gives empty data.
std::string dataWithBase64EncodedString(const std::optional<std::string_view>& text);
inline std::string initWithBase64EncodedString(const std::optional<std::string_view>& text) {
    return dataWithBase64EncodedString(text);
}
// Groups of 4 characters, "=" padded; with lineLength > 0 a "\n" follows each
// line once it holds lineLength characters or more (whole groups), the last one too.
std::string base64EncodingWithLineLength(std::string_view data, unsigned lineLength);
inline std::string base64Encoding(std::string_view data) {
    return base64EncodingWithLineLength(data, 0);
}
