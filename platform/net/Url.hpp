#pragma once
// An address split the way the platform's URL type splits it, for code that
// routes by scheme or host (incoming addresses handed to the app by other
// apps). Nothing is decoded but query values asked for by name.

#include <optional>
#include <string>
#include <string_view>

namespace net {

struct Url {
    std::string scheme;  // lower case, without "://"
    std::string host;    // lower case, without user or port
    std::string path;    // from the first "/" after the host, may be empty
    std::string query;   // after "?", without the fragment, still encoded
    std::string fragment;

    // Absent when the text has no "scheme:" before everything else.
    static std::optional<Url> parse(std::string_view text);

    // The decoded value of the first query item of that name ("+" stays "+").
    std::optional<std::string> queryValue(std::string_view name) const;
};

}  // namespace net
