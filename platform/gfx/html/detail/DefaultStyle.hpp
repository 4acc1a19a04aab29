#pragma once

namespace gfx::html {

// The browser's own style sheet: how elements look before a page styles them.
extern const char* const kDefaultStyle;

}  // namespace gfx::html
