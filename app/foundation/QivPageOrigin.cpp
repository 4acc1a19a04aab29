/*
 * Reduces a web address to host and port and tests it against a list. of() parses both sides:
 * allowing() runs it once over the configured addresses, and the check it returns runs it over the
 * address asked about, so both are normalised alike. A configured address that does not parse is
 * left out of the list, and an empty list allows nothing.
 */
#include "app/foundation/QivPageOrigin.hpp"

#include <algorithm>
#include <cctype>

namespace {

std::string loweredOrigin(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<QivPageOrigin> QivPageOrigin::of(std::string_view address) {
    // Read as unsigned, UTF-8 bytes from 0x80 up pass this test; as signed chars they could be
    // negative and count as control characters.
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    }
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::string scheme = loweredOrigin(address.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string_view authority = address.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    QivPageOrigin origin;
    origin.port = scheme == "https" ? 443 : 80;
    std::string_view portText;
    // A bracketed IPv6 host has colons of its own, so the port is sought only after the bracket:
    // "[::1]:8600" gives host "[::1]" and port 8600.
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        origin.host = loweredOrigin(authority.substr(0, close + 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        origin.host = loweredOrigin(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (origin.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        // Five digits keep the sum well inside an int; 99999 still gets through here and is
        // refused by the range test below.
        if (portText.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port == 0 || port > 65535) return std::nullopt;
        origin.port = port;
    }
    return origin;
}

ui::WebView::AddressCheck QivPageOrigin::allowing(const std::vector<std::string>& origins) {
    std::vector<QivPageOrigin> allowed;
    for (const auto& address : origins) {
        if (auto origin = of(address)) allowed.push_back(std::move(*origin));
    }
    return [allowed = std::move(allowed)](std::string_view address) {
        auto origin = of(address);
        return origin && std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
    };
}
