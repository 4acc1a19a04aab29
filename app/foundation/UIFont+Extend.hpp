#pragma once
// The Chinese display faces some screens name. None is installed here, so each
// is drawn by the project's Chinese face, Noto Sans CJK SC (bold for the bold one).

#include <iosfwd>

#include "platform/gfx/Font.hpp"

gfx::Font songTypefaceFontOfSize(double size);                          // "经典宋体简"
gfx::Font microsoftYaHeiFontOfSize(double size);                        // "MicrosoftYaHei"
gfx::Font boldMicrosoftYaHeiFontOfSize(double size);                    // "MicrosoftYaHei-Bold"
gfx::Font customFontNamedDroidSansFallbackWithFontOfSize(double size);  // "DroidSansFallback"

// Every installed family and its fonts, as "Family: %s \n" then "\tFont: %s \n".
void showAllFonts(std::ostream& out);
