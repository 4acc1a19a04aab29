#pragma once
// Which web pages a web view of the app may show: http and https addresses
// whose origin (scheme's port, host) is one the settings name. Addresses a
// browser and our HTTP client might read differently (a user name before the
// host, back slashes, blanks or control characters) are refused rather than
// guessed at.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WebView.hpp"

class QivPageOrigin {
public:
    std::string host;
    int port = 0;
    bool operator==(const QivPageOrigin&) const = default;

    // The origin of an http or https address; nothing for anything else.
    static std::optional<QivPageOrigin> of(std::string_view address);
    // A check allowing the pages of these origins (addresses such as
    // "http://127.0.0.1:8600"); it keeps a copy, so any thread may ask it.
    static ui::WebView::AddressCheck allowing(const std::vector<std::string>& origins);
};
