#pragma once
// Typed reads of a dictionary value. A key that is absent or holds null
// answers the kind's empty value, as a message to nil would; so does reading
// from something that is no dictionary.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

// The value under the key, or null.
base::Value objectForKey(const base::Value& dictionary, std::string_view key);
// A text as it is, a number as "%@" writes it ("12", "0.5"), anything else "".
std::string stringForKey(const base::Value& dictionary, std::string_view key);
// A number (true and false are 1 and 0), else none.
std::optional<double> numberForKey(const base::Value& dictionary, std::string_view key);
// A dictionary or a list, else null.
base::Value dictionaryForKey(const base::Value& dictionary, std::string_view key);
base::Value arrayForKey(const base::Value& dictionary, std::string_view key);
// A number or the number a text starts with ("12 件" is 12), else 0.
int intForKey(const base::Value& dictionary, std::string_view key);
float floatForKey(const base::Value& dictionary, std::string_view key);
// A copy to change: the dictionary or list under the key, else an empty one.
base::Value mutableDictionaryForKey(const base::Value& dictionary, std::string_view key);
base::Value mutableArrayForKey(const base::Value& dictionary, std::string_view key);
