/*
 * Both directions rest on the shared alphabet: decoding hands it the whole text, encoding feeds it
 * three bytes at a time and puts in the line breaks itself.
 */
#include "app/foundation/NSData+NSDataBase64Additions.hpp"

#include "app/foundation/Base64Alphabet.hpp"

std::string dataWithBase64EncodedString(const std::optional<std::string_view>& text) {
    // A lone sextet before "=" makes no whole byte and adds nothing.
    return text ? base64_alphabet::decode(*text, base64_alphabet::Padding::Ends) : std::string();
}

std::string base64EncodingWithLineLength(std::string_view data, unsigned lineLength) {
    std::string out;
    unsigned count = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        base64_alphabet::encodeGroup(out, data.substr(i, 3));
        // The count grows by whole groups, so a lineLength of 10 breaks after 12 characters.
        count += 4;
        if (lineLength > 0 && count >= lineLength) {
            out.push_back('\n');
            count = 0;
        }
    }
    return out;
}
