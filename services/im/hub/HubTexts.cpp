// The one rule for the texts requests bring. The hub keeps many of them
// (names, group subjects and descriptions, push nicknames, the words of a
// friend request or an application) and shows them to other members, so none
// holds a control character or a direction override, and only the texts
// people write over several lines keep their line breaks.

#include <set>
#include <string_view>

#include "platform/base/Text.hpp"
#include "services/im/hub/HubState.hpp"

namespace im::hub {

namespace {

// Never shown as text: secrets that are only compared, and the bytes of
// attachments, video frames and sound.
const std::set<std::string_view, std::less<>> kOpaqueTextFields = {"password", "secret", "token", "data"};
// Written by people over several lines.
const std::set<std::string_view, std::less<>> kMultiLineTextFields = {"description", "message", "reason",
                                                                      "welcome"};

std::optional<std::string> unfitValue(const base::Value& value, const std::string& field) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (field == "data") return std::nullopt;
        if (text.size() > ImHub::kMaxTextBytes) return field + " too long";
        if (kOpaqueTextFields.count(field)) return std::nullopt;
        if (base::text::hasControlCharacters(text, kMultiLineTextFields.count(field) > 0)) {
            return field + " holds control characters";
        }
        return std::nullopt;
    }
    if (value.is_array()) {
        for (const auto& item : value) {
            if (auto wrong = unfitValue(item, field)) return wrong;
        }
    } else if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            if (auto wrong = unfitValue(item, key)) return wrong;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unfitText(const base::Value& request) {
    if (!request.is_object()) return std::nullopt;
    for (const auto& [key, value] : request.items()) {
        // A chat message is its sender's own words and data, carried to its
        // receivers as it was sent; its size is bounded where it is sent.
        if (key == "message" && value.is_object()) continue;
        if (auto wrong = unfitValue(value, key)) return wrong;
    }
    return std::nullopt;
}

}  // namespace im::hub
