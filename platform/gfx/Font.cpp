#include "platform/gfx/Font.hpp"

#include <cmath>
#include <map>
#include <utility>

#include "platform/gfx/TextLayout.hpp"
#include "platform/gfx/detail/TextEngine.hpp"

namespace gfx {
namespace {

double sanitizedSize(double size) { return std::isfinite(size) && size > 0 ? size : 12.0; }

struct NamedFace {
    std::string_view name;
    FontFace face;
};

// The names the screens use; the platform answers nil for every other name.
constexpr NamedFace kNamedFaces[] = {
    {"HelveticaNeue", FontFace::LatinSans},      {"Helvetica", FontFace::LatinSans},
    {"Arial", FontFace::LatinSans},              {"Helvetica-Bold", FontFace::LatinSansBold},
    {"AppleColorEmoji", FontFace::Emoji},
};

struct Metrics {
    double ascent;
    double descent;
};

// Screens and pages use a handful of sizes; one that asks for ever new ones
// starts the table over.
constexpr std::size_t kMaxKnownMetrics = 512;

// The engine shapes a sample text for each answer, and metrics depend on the
// face and the size alone: each pair is asked for once. Never torn down, like
// the engine (see TextEngine.cpp).
Metrics metricsOf(const Font& font) {
    auto lock = detail::engineLock();
    static auto* known = new std::map<std::pair<FontFace, double>, Metrics>;
    std::pair key(font.face(), font.pointSize());
    if (auto found = known->find(key); found != known->end()) return found->second;
    auto description = detail::describe(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(detail::engineContext(), description.get(), nullptr);
    Metrics result{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                   pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)};
    pango_font_metrics_unref(metrics);
    if (known->size() >= kMaxKnownMetrics) known->clear();
    known->emplace(key, result);
    return result;
}

}  // namespace

Font::Font(FontFace face, double pointSize) : face_(face), pointSize_(sanitizedSize(pointSize)) {}

Font Font::system(double pointSize) { return Font(FontFace::System, pointSize); }
Font Font::boldSystem(double pointSize) { return Font(FontFace::BoldSystem, pointSize); }

std::optional<Font> Font::named(std::string_view name, double pointSize) {
    for (const NamedFace& entry : kNamedFaces) {
        if (entry.name == name) return Font(entry.face, pointSize);
    }
    return std::nullopt;
}

std::string Font::familyName() const {
    switch (face_) {
        case FontFace::System:
        case FontFace::BoldSystem: return "Noto Sans CJK SC";
        case FontFace::LatinSans:
        case FontFace::LatinSansBold: return "Liberation Sans";
        case FontFace::Emoji: return "Noto Color Emoji";
    }
    return "Noto Sans CJK SC";
}

Font Font::withSize(double pointSize) const { return Font(face_, pointSize); }

double Font::ascender() const { return metricsOf(*this).ascent; }
double Font::descender() const { return -metricsOf(*this).descent; }
double Font::lineHeight() const {
    Metrics m = metricsOf(*this);
    return m.ascent + m.descent;
}

void setUpTextEngine(std::span<const Font> firstFonts, std::span<const Font> firstLatinFonts) {
    {
        auto lock = detail::engineLock();
        detail::engineContext();
    }
    // One font at a time, each only while no text is waiting to be measured
    // or drawn, so that text wanted meanwhile waits for one at most; each as
    // a run of its script, which is what finds its font.
    auto open = [](const char* sample, const Font& font) {
        auto lock = detail::engineLockWhenIdle();
        TextLayout(sample, font).size();
    };
    for (const Font& font : firstFonts) open("中", font);
    for (const Font& font : firstLatinFonts) open("a", font);
}

}  // namespace gfx
