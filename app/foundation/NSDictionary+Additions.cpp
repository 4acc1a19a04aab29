/*
 * Reads values of a wanted kind out of a dictionary value. All reads rest on one lookup, which
 * answers a shared null for a missing key or for something that is no dictionary, so the typed
 * reads only have to test the kind. The numeric reads build on numberForKey and then try text, and
 * the mutable reads build on the plain ones and put an empty container in place of null.
 */
#include "app/foundation/NSDictionary+Additions.hpp"

#include <algorithm>
#include <limits>

#include "platform/base/Format.hpp"
#include "platform/base/Text.hpp"

namespace {

const base::Value& nullValue() {
    // Static, because valueFor hands out references to it that outlive the call.
    static const base::Value kNull;
    return kNull;
}

// The result refers into the dictionary or to the shared null, so it holds only while the
// dictionary lives unchanged.
const base::Value& valueFor(const base::Value& dictionary, std::string_view key) {
    if (!dictionary.is_object()) return nullValue();
    auto it = dictionary.find(std::string(key));
    return it == dictionary.end() ? nullValue() : *it;
}

// The number under the key, or the number a text under it starts with.
double numericValue(const base::Value& dictionary, std::string_view key) {
    if (auto number = numberForKey(dictionary, key)) return *number;
    const auto& value = valueFor(dictionary, key);
    if (value.is_string()) return base::text::doubleValue(value.get_ref<const std::string&>());
    return 0;
}

}  // namespace

base::Value objectForKey(const base::Value& dictionary, std::string_view key) { return valueFor(dictionary, key); }

std::string stringForKey(const base::Value& dictionary, std::string_view key) {
    const auto& value = valueFor(dictionary, key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return base::FormatArg(value).description();
    return {};
}

std::optional<double> numberForKey(const base::Value& dictionary, std::string_view key) {
    const auto& value = valueFor(dictionary, key);
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

base::Value dictionaryForKey(const base::Value& dictionary, std::string_view key) {
    const auto& value = valueFor(dictionary, key);
    return value.is_object() ? value : base::Value();
}

base::Value arrayForKey(const base::Value& dictionary, std::string_view key) {
    const auto& value = valueFor(dictionary, key);
    return value.is_array() ? value : base::Value();
}

int intForKey(const base::Value& dictionary, std::string_view key) {
    const auto& value = valueFor(dictionary, key);
    // Only text is parsed here. Other kinds go through the clamp below, where 3e9 becomes
    // 2147483647 and 2.9 is cut to 2.
    if (value.is_string()) return base::text::intValue(value.get_ref<const std::string&>());
    // Clamped: a number past the int range converts to nothing sensible.
    return static_cast<int>(std::clamp(numericValue(dictionary, key), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

float floatForKey(const base::Value& dictionary, std::string_view key) {
    return static_cast<float>(numericValue(dictionary, key));
}

base::Value mutableDictionaryForKey(const base::Value& dictionary, std::string_view key) {
    // Null can only mean that no dictionary was there, so an empty dictionary under the key comes
    // back as it is.
    auto value = dictionaryForKey(dictionary, key);
    return value.is_null() ? base::Value::object() : value;
}

base::Value mutableArrayForKey(const base::Value& dictionary, std::string_view key) {
    auto value = arrayForKey(dictionary, key);
    return value.is_null() ? base::Value::array() : value;
}
