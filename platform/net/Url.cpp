/*
 * Cuts an address from the outside in: the scheme off the front, the fragment and query off the
 * back, then the host from the path. Only the scheme's characters are checked. The query is stored
 * encoded, and queryValue decodes it again at each call.
 */
#include "platform/net/Url.hpp"

#include <cctype>

#include "platform/net/UrlEncoding.hpp"

namespace net {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    // Digits, "+", "-" and "." count only after the first character, so "3g:x" is no address.
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
    }
    Url url;
    url.scheme = lowered(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment goes first, since a "?" behind "#" belongs to it. With both gone, a "/" in the
    // query cannot be taken for the end of the host.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        // The last "@" ends the user part: "me@x@host:80" leaves "host:80".
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        if (authority.starts_with('[')) {
            authority = authority.substr(0, authority.find(']') + 1);  // npos + 1 keeps it whole
        } else if (auto port = authority.find(':'); port != std::string_view::npos) {
            authority = authority.substr(0, port);
        }
        url.host = lowered(authority);
    }
    // Without "//" the host stays empty and all the rest is path: "tel:123" gives "123".
    url.path = std::string(rest);
    return url;
}

std::optional<std::string> Url::queryValue(std::string_view name) const {
    for (const auto& [key, value] : formDecode(query)) {
        if (key == name) return value;
    }
    return std::nullopt;
}

}  // namespace net
