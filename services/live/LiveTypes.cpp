/*
 * Looks up fields in a stream's JSON record and joins them into an RTMP publish address. The
 * lookup helper turns an absent or non-string field into an empty string, and both character
 * checks refuse empty input, so publishURL() needs no separate test for a missing part.
 */
#include "services/live/LiveTypes.hpp"

#include <algorithm>
#include <string_view>

namespace live {
namespace {

std::string textAt(const base::Value& object, std::string_view key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A host name or literal address with an optional port: nothing that could
// carry credentials, a path or a query into the address.
bool isPlainHost(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '[' || c == ']';
    });
}

bool isPathSegment(std::string_view segment) {
    // "." and ".." pass the character test, so they are refused by name: as a path part they could
    // point at another level. A title such as "a/b" fails on the slash.
    return !segment.empty() && segment != "." && segment != ".." && std::all_of(segment.begin(), segment.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_' || c == '~';
    });
}

}  // namespace

const char* streamStateName(StreamState state) {
    switch (state) {
        case StreamState::Unknown: return "Unknow";
        case StreamState::Connecting: return "Connecting";
        case StreamState::Connected: return "Connected";
        case StreamState::Disconnecting: return "Disconnecting";
        case StreamState::Disconnected: return "Disconnected";
        case StreamState::Error: return "Error";
    }
    // Reached only by a value outside the enumerators, such as 9 cast to StreamState.
    return "Unknow";
}

std::string StreamDescription::id() const { return textAt(json_, "id"); }

std::string StreamDescription::publishURL() const {
    std::string host;
    if (json_.is_object()) {
        auto hosts = json_.find("hosts");
        if (hosts != json_.end() && hosts->is_object()) {
            auto publish = hosts->find("publish");
            // textAt() checks that "publish" is itself an object, so any other type leaves host
            // empty and the address is refused below.
            if (publish != hosts->end()) host = textAt(*publish, "rtmp");
        }
    }
    std::string hub = textAt(json_, "hub");
    std::string title = textAt(json_, "title");
    if (!isPlainHost(host) || !isPathSegment(hub) || !isPathSegment(title)) return {};
    return "rtmp://" + host + "/" + hub + "/" + title;
}

}  // namespace live
