#pragma once
// Fonts are small values: a face from a fixed set of installed fonts and a
// point size. The same fonts measure and draw on every machine, because only
// their files are visible to the layout engine (see Font.cpp).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gfx {

enum class FontFace {
    System,          // Noto Sans CJK SC
    BoldSystem,      // Noto Sans CJK SC Bold
    LatinSans,       // Liberation Sans ("Helvetica", "HelveticaNeue", "Arial")
    LatinSansBold,   // Liberation Sans Bold ("Helvetica-Bold")
    Emoji,           // Noto Color Emoji ("AppleColorEmoji")
};

class Font {
public:
    // A non-positive or non-finite size gives 12 points, as the platform does.
    static Font system(double pointSize);
    static Font boldSystem(double pointSize);
    // The faces the screens name, by the platform's font names; any other name is absent.
    static std::optional<Font> named(std::string_view name, double pointSize);

    FontFace face() const { return face_; }
    double pointSize() const { return pointSize_; }
    // The installed family that draws this face ("Noto Sans CJK SC").
    std::string familyName() const;
    bool isBold() const { return face_ == FontFace::BoldSystem || face_ == FontFace::LatinSansBold; }

    Font withSize(double pointSize) const;

    // Metrics in points, from the layout engine. The descender is negative, as on the platform.
    double ascender() const;
    double descender() const;
    // ascender - descender: the height of one line of this font.
    double lineHeight() const;

    bool operator==(const Font&) const = default;

private:
    Font(FontFace face, double pointSize);

    FontFace face_ = FontFace::System;
    double pointSize_ = 17;
};

// Sets the text engine up (the system's font configuration, the app's faces,
// the titles' bold font), unless it is already. The first text measured or drawn
// does it otherwise, and waits for all of it; a program can call this on a
// thread of its own as it starts, so that its first screen waits only for
// what is left by then.
//
// Then it opens the fonts a first screen is known to use, in turn: the first
// text in a font of a size not used before waits milliseconds for the engine
// to find the font (it starts threads of its own for that), and runs of Latin
// text look for theirs apart. `firstFonts` for Chinese text, `firstLatinFonts`
// for Latin text as well.
void setUpTextEngine(std::span<const Font> firstFonts = {}, std::span<const Font> firstLatinFonts = {});

}  // namespace gfx
