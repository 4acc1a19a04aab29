/*
 * Answers the display faces that screens ask for with system fonts of the same size, and lists the
 * known faces on a stream. Only the bold request gets the bold weight.
 */
#include "app/foundation/UIFont+Extend.hpp"

#include <ostream>
#include <string>
#include <vector>

gfx::Font songTypefaceFontOfSize(double size) { return gfx::Font::system(size); }
gfx::Font microsoftYaHeiFontOfSize(double size) { return gfx::Font::system(size); }
gfx::Font boldMicrosoftYaHeiFontOfSize(double size) { return gfx::Font::boldSystem(size); }
gfx::Font customFontNamedDroidSansFallbackWithFontOfSize(double size) { return gfx::Font::system(size); }

void showAllFonts(std::ostream& out) {
    // Every face the text engine can see, grouped by family in this order.
    const std::vector<gfx::Font> faces = {
        gfx::Font::system(12), gfx::Font::boldSystem(12),
        gfx::Font::named("Helvetica", 12).value(), gfx::Font::named("Helvetica-Bold", 12).value(),
        gfx::Font::named("AppleColorEmoji", 12).value(),
    };
    std::string family;
    for (const auto& face : faces) {
        // A heading is written when the family differs from that of the face before, so faces of
        // one family must stand together in the list or their heading is repeated.
        if (face.familyName() != family) {
            family = face.familyName();
            out << "Family: " << family << " \n";
        }
        out << "\tFont: " << family << (face.isBold() ? " Bold" : "") << " \n";
    }
}
