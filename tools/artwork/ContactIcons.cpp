#include "tools/artwork/ContactIcons.hpp"

#include "platform/gfx/Canvas.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kContactIconScale = 2;

// A round tile of one colour with white people on it: one head with a plus
// for requests (and, in the rooms' colour, for joining a room), two for a
// private group, three for public groups and rooms.
void headTile(const fs::path& dir, const char* name, const Color& tile, int people, bool plus) {
    Canvas c({40, 40}, kContactIconScale);
    c.fillRoundedRect({{0, 0}, {40, 40}}, 6, tile);
    const Color ink = Color::white();
    // Smaller people when more share the tile, so each stands apart.
    const double head = people > 2 ? 7 : 10;
    const double body = people > 2 ? 9 : 13;
    const double step = people == 1 ? 0 : body + 2;
    const double first = 20 - step * (people - 1) / 2;
    for (int i = 0; i < people; ++i) {
        const double x = first + step * i;
        c.fillEllipse({{x - head / 2, 19 - head - 1}, {head, head}}, ink);
        c.fillRoundedRect({{x - body / 2, 21}, {body, 11}}, body / 3, ink);
    }
    if (plus) {
        c.strokeLine({30, 8}, {30, 16}, ink, 2);
        c.strokeLine({26, 12}, {34, 12}, ink, 2);
    }
    c.image()->writePNG(dir / (std::string(name) + "@2x.png"));
}

// A red disc with a white bar: the tile's delete button in editing mode.
void deleteBadge(const fs::path& dir) {
    Canvas c({30, 30}, kContactIconScale);
    c.fillEllipse({{5, 5}, {20, 20}}, Color::fromRGB(230, 60, 50));
    c.strokeLine({10, 15}, {20, 15}, Color::white(), 2.5);
    c.image()->writePNG(dir / "group_invitee_delete@2x.png");
}

// The group owner's tile that adds members: a dashed square with a plus,
// grey, and the owner's colour while held.
void addTile(const fs::path& dir, const char* name, const Color& ink) {
    constexpr double side = 50;
    Canvas c({side, side}, kContactIconScale);
    c.fillRoundedRect({{0, 0}, {side, side}}, 6, Color::white());
    for (double at = 5; at + 4 < side - 3; at += 7) {
        c.strokeLine({at, 1}, {at + 4, 1}, ink, 1.5);
        c.strokeLine({at, side - 1}, {at + 4, side - 1}, ink, 1.5);
        c.strokeLine({1, at}, {1, at + 4}, ink, 1.5);
        c.strokeLine({side - 1, at}, {side - 1, at + 4}, ink, 1.5);
    }
    c.strokeLine({side / 2, 14}, {side / 2, side - 14}, ink, 2.5);
    c.strokeLine({14, side / 2}, {side - 14, side / 2}, ink, 2.5);
    c.image()->writePNG(dir / (std::string(name) + "@2x.png"));
}

}  // namespace

void drawContactIcons(const fs::path& dir) {
    headTile(dir, "newFriends", Color::fromRGB(250, 156, 60), 1, true);
    headTile(dir, "groupPrivateHeader", Color::fromRGB(45, 160, 230), 2, false);
    headTile(dir, "groupPublicHeader", Color::fromRGB(40, 190, 130), 3, false);
    headTile(dir, "group_joinpublicgroup", Color::fromRGB(40, 190, 130), 1, true);
    // The group list's rows: creating a group, and the head of a group row.
    headTile(dir, "group_creategroup", Color::fromRGB(45, 160, 230), 2, true);
    headTile(dir, "group_header", Color::fromRGB(45, 160, 230), 3, false);
    addTile(dir, "group_participant_add", Color::fromRGB(185, 185, 185));
    addTile(dir, "group_participant_addHL", Color::fromRGB(45, 160, 230));
    deleteBadge(dir);
}
