#pragma once
// Percent-encoding of query and form texts. The request layer encodes each
// name and value on its own, so a typed "&", "=", "+" or "#" stays inside its
// value instead of changing the shape of the address.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Ordered name/value pairs: a query or a form body, in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// UTF-8 bytes outside the unreserved set (letters, digits, "-", ".", "_", "~")
// become upper-case %XX.
std::string percentEncode(std::string_view text);

// Reverses percentEncode. A "%" not followed by two hex digits is kept as it is;
// `plusIsSpace` reads "+" as a space, as form bodies may.
std::string percentDecode(std::string_view text, bool plusIsSpace = false);

// "name=value&name=value", each name and value percent-encoded, in order.
std::string formEncode(const FormFields& fields);

// Splits "a=1&b=2" into decoded pairs in order; a pair without "=" has an empty
// value, empty pieces are skipped.
FormFields formDecode(std::string_view text, bool plusIsSpace = false);

}  // namespace net
