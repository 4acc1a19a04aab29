#pragma once
// What the layout engine is given of a page. Its parser and its style engine
// slow down with the square of how deeply elements and style blocks nest, so
// a broken or hostile page could hold the main thread for minutes. A page is
// therefore read once by the HTML parser and written back bounded: a cut at
// kMaxBytes and kMaxTags, elements deeper than kMaxDepth unwrapped (their
// content kept), scripts, templates, frames, comments and foreign markup (SVG,
// MathML) left out, style sheets nested too deeply dropped, and table rows and
// cells past kMaxTableSlots (the page's tables' rows by columns, spans
// counted) left out.

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx::html {

inline constexpr std::size_t kMaxBytes = 512 * 1024;
inline constexpr std::size_t kMaxTags = 4000;
inline constexpr int kMaxDepth = 64;
inline constexpr int kMaxStyleNesting = 8;
// Checked on the laid-out tree by HtmlDocument, as styles can make tables too.
inline constexpr int kMaxTableNesting = 10;
inline constexpr int kMaxColumnSpan = 1000;
inline constexpr int kMaxRowSpan = 65534;
inline constexpr long long kMaxTableSlots = 100'000;

// Well-formed UTF-8 HTML (any bytes in: bad sequences become U+FFFD) that
// parses into the same tree as `html`, within the bounds above.
std::string boundedMarkup(std::string_view html);

// The style sheet itself, or "" when its blocks nest deeper than kMaxStyleNesting.
std::string_view boundedStyleSheet(std::string_view css);

}  // namespace gfx::html
