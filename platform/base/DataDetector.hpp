#pragma once
// Finds the web and mail addresses written in a text, as the platform's link
// detector does: "http(s)://..." as written, "www.example.com" and bare domain
// names as http addresses, "name@example.com" as a mailto address, and the
// explicit "mailto:" and "tel:" forms. Other schemes are not links: a text
// naming "weixin://..." stays plain text. Addresses end at white space, at the
// first character outside ASCII (Chinese text around an address stays out of
// it) and before trailing punctuation. Ranges count UTF-16 units.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Text.hpp"

namespace base {

struct LinkMatch {
    text::Range range;
    std::string url;
    bool operator==(const LinkMatch&) const = default;
};

class DataDetector {
public:
    // In order of position, never overlapping.
    static std::vector<LinkMatch> links(std::string_view text);
};

}  // namespace base
