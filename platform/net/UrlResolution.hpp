#pragma once
// Addresses written in a web page ("../img/a.png", "/trace?id=3", "//cdn/x.css")
// made absolute against the page's own, the way browsers read them.

#include <string>
#include <string_view>

namespace net {

// The reference resolved against `base` (RFC 3986, section 5): dot segments
// removed, the fragment kept, the scheme in lower case. Spaces around the
// reference and tabs or line breaks inside it are dropped, as browsers do. An
// absolute reference stands alone; a relative one against a base that is not
// absolute is answered as written.
std::string resolveUrl(std::string_view base, std::string_view reference);

// The scheme in lower case ("http", "javascript", "file"), or "" for a
// reference that has none.
std::string urlScheme(std::string_view url);

}  // namespace net
