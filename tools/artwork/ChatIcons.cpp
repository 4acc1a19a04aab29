#include "tools/artwork/ChatIcons.hpp"

#include <cstdio>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kChatIconScale = 2;

// A microphone on the left and, beside it, as many of the level bars lit as
// the level reaches: picture 1 shows none, picture 20 all.
void levelPicture(const fs::path& dir, int number) {
    const gfx::Size s{120, 130};
    Canvas c(s, kChatIconScale);
    const Color ink = Color::white();
    c.fillRoundedRect({{26, 22}, {26, 50}}, 13, ink);
    c.strokeLine({18, 58}, {18, 64}, ink, 4);
    c.strokeLine({60, 58}, {60, 64}, ink, 4);
    c.strokeRoundedRect({{18, 36}, {42, 48}}, 21, ink, 4);
    c.fillRect({{37, 84}, {4, 14}}, ink);
    c.fillRect({{26, 96}, {26, 4}}, ink);
    constexpr int kBars = 19;
    const int lit = number - 1;
    for (int i = 0; i < kBars; ++i) {
        const double y = 100 - i * 4.2;
        const double width = 8 + i * 1.4;
        c.fillRect({{70, y}, {width, 2.4}}, i < lit ? ink : Color::fromWhite(1, 0.25));
    }
    char name[64];
    std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d@2x.png", number);
    c.image()->writePNG(dir / name);
}

// A backspace key: a tag pointing left with a cross in it.
void faceDelete(const fs::path& dir) {
    const gfx::Size s{30, 30};
    Canvas c(s, kChatIconScale);
    const Color ink = Color::fromRGB(110, 110, 110);
    artwork::fillPolygon(c, {{3, 15}, {10, 7}, {27, 7}, {27, 23}, {10, 23}}, ink);
    c.strokeLine({14, 11}, {22, 19}, Color::white(), 2);
    c.strokeLine({22, 11}, {14, 19}, Color::white(), 2);
    c.image()->writePNG(dir / "faceDelete@2x.png");
}

}  // namespace

void drawChatIcons(const fs::path& dir) {
    for (int number = 1; number <= 20; ++number) levelPicture(dir, number);
    faceDelete(dir);
}
