#include "tools/artwork/ChatIcons.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kChatIconScale = 2;

// A microphone on the left and, beside it, as many level bars as the level
// reaches, from the bottom: picture 1 shows none, picture 20 all. Bars above
// the level are not drawn, so a quiet microphone shows a low column.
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
    for (int i = 0; i < lit && i < kBars; ++i) {
        const double y = 100 - i * 4.2;
        const double width = 8 + i * 1.4;
        c.fillRect({{70, y}, {width, 2.4}}, ink);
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


// A speech bubble stretched around a message: the body, and a small arrow
// towards the avatar, both inside the caps the cells stretch it by (5 or 35
// points from the left, 35 from the top), so only plain body stretches.
void bubble(const fs::path& dir, const std::string& name, bool sender) {
    const gfx::Size s{40, 50};
    Canvas c(s, kChatIconScale);
    const Color fill = sender ? Color::fromRGB(178, 232, 234) : Color::white();
    const Color edge = sender ? Color::fromRGB(140, 206, 210) : Color::fromRGB(214, 214, 214);
    const double left = sender ? 0.5 : 5.5;
    const double right = sender ? 34.5 : 39.5;
    c.fillRoundedRect({{left, 0.5}, {right - left, s.height - 1}}, 4, edge);
    c.fillRoundedRect({{left + 1, 1.5}, {right - left - 2, s.height - 3}}, 3.5, fill);
    if (sender) {
        artwork::fillPolygon(c, {{33, 12}, {40, 17}, {33, 22}}, edge);
        artwork::fillPolygon(c, {{33, 13.4}, {38.2, 17}, {33, 20.6}}, fill);
    } else {
        artwork::fillPolygon(c, {{7, 12}, {0, 17}, {7, 22}}, edge);
        artwork::fillPolygon(c, {{7, 13.4}, {1.8, 17}, {7, 20.6}}, fill);
    }
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// An arc of `radius` around `centre`, opening towards `facing` (+1 right, -1 left).
void arc(Canvas& c, gfx::Point centre, double radius, int facing, const Color& ink, double width) {
    constexpr int kSteps = 12;
    const double sweep = std::numbers::pi / 2.6;
    gfx::Point last{};
    for (int i = 0; i <= kSteps; ++i) {
        double angle = -sweep + 2 * sweep * i / kSteps;
        gfx::Point p{centre.x + facing * radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        if (i > 0) c.strokeLine(last, p, ink, width);
        last = p;
    }
}

// The speaker of a voice message: a dot and up to three waves towards the
// text, the waves lit one by one while it plays. `waves` 3 is the still picture.
void speaker(const fs::path& dir, const std::string& file, bool sender, int waves) {
    const gfx::Size s{25, 25};
    Canvas c(s, kChatIconScale);
    const Color ink = sender ? Color::fromRGB(60, 120, 124) : Color::fromRGB(110, 110, 110);
    const int facing = sender ? -1 : 1;
    const gfx::Point centre{sender ? 19.0 : 6.0, 12.5};
    c.fillEllipse({{centre.x - 2.2, centre.y - 2.2}, {4.4, 4.4}}, ink);
    for (int wave = 1; wave <= waves; ++wave) arc(c, centre, 4.5 * wave + 1, facing, ink, 2);
    c.image()->writePNG(dir / file);
}

// Shown left of a sent message that failed: a red disc with an exclamation mark.
void sendFailed(const fs::path& dir) {
    const gfx::Size s{20, 20};
    Canvas c(s, kChatIconScale);
    c.fillEllipse({{1, 1}, {18, 18}}, Color::fromRGB(230, 60, 50));
    c.fillRoundedRect({{8.8, 4.5}, {2.4, 7.5}}, 1.2, Color::white());
    c.fillEllipse({{8.7, 13.4}, {2.6, 2.6}}, Color::white());
    c.image()->writePNG(dir / "messageSendFail@2x.png");
}

// The play button over a video's picture.
void videoPlay(const fs::path& dir) {
    const gfx::Size s{50, 50};
    Canvas c(s, kChatIconScale);
    c.fillEllipse({{2, 2}, {46, 46}}, Color::fromWhite(0, 0.45));
    c.strokeRoundedRect({{3, 3}, {44, 44}}, 22, Color::fromWhite(1, 0.9), 2);
    artwork::fillPolygon(c, {{19, 14}, {37, 25}, {19, 36}}, Color::white());
    c.image()->writePNG(dir / "chat_video_play@2x.png");
}

// Until a picture comes (or when it cannot): a grey frame with a mountain and a sun.
void pictureMissing(const fs::path& dir) {
    const gfx::Size s{60, 60};
    Canvas c(s, kChatIconScale);
    const Color grey = Color::fromRGB(190, 190, 190);
    c.fillRect({{0, 0}, s}, Color::fromRGB(236, 236, 236));
    c.strokeRoundedRect({{14, 17}, {32, 26}}, 3, grey, 2);
    artwork::fillPolygon(c, {{17, 40}, {27, 28}, {33, 35}, {37, 31}, {43, 40}}, grey);
    c.fillEllipse({{34, 21}, {6, 6}}, grey);
    c.image()->writePNG(dir / "imageDownloadFail@2x.png");
}

// A location message's picture: a street plan with a pin in its middle, the
// lower part left quiet for the address written over it.
void locationPreview(const fs::path& dir) {
    const gfx::Size s{95, 95};
    Canvas c(s, kChatIconScale);
    c.fillRect({{0, 0}, s}, Color::fromRGB(238, 233, 222));
    c.fillRect({{0, 0}, {s.width, 12}}, Color::fromRGB(200, 226, 200));
    const Color road = Color::white();
    c.strokeLine({0, 30}, {95, 22}, road, 5);
    c.strokeLine({30, 0}, {40, 95}, road, 4);
    c.strokeLine({70, 0}, {62, 95}, road, 3);
    c.strokeLine({0, 55}, {95, 58}, Color::fromRGB(250, 214, 120), 4);
    c.fillRect({{0, 65}, {s.width, 30}}, Color::fromWhite(0, 0.45));
    const Color pin = Color::fromRGB(226, 62, 52);
    c.fillEllipse({{41, 22}, {14, 14}}, pin);
    artwork::fillPolygon(c, {{42.5, 32}, {48, 44}, {53.5, 32}}, pin);
    c.fillEllipse({{45.5, 26.5}, {5, 5}}, Color::white());
    c.image()->writePNG(dir / "chat_location_preview@2x.png");
}

// A sender without an avatar: a grey head and shoulders on a light disc.
void defaultHead(const fs::path& dir) {
    const gfx::Size s{40, 40};
    Canvas c(s, kChatIconScale);
    c.fillRect({{0, 0}, s}, Color::fromRGB(222, 226, 230));
    const Color ink = Color::fromRGB(170, 178, 186);
    c.fillEllipse({{13, 7}, {14, 14}}, ink);
    c.fillRoundedRect({{7, 23}, {26, 22}}, 11, ink);
    c.image()->writePNG(dir / "chatListCellHead@2x.png");
}

// A key of the panel of further message kinds: a rounded tile with its sign,
// the tile darker while pressed.
void moreKey(const fs::path& dir, const std::string& name, bool pressed,
             const std::function<void(Canvas&, const Color&)>& sign) {
    const gfx::Size s{50, 50};
    Canvas c(s, kChatIconScale);
    c.fillRoundedRect({{1, 1}, {48, 48}}, 10, pressed ? Color::fromRGB(214, 214, 214) : Color::white());
    c.strokeRoundedRect({{1, 1}, {48, 48}}, 10, Color::fromRGB(200, 200, 200), 1);
    sign(c, Color::fromRGB(120, 124, 130));
    c.image()->writePNG(dir / ("chatBar_colorMore_" + name + (pressed ? "Selected" : "") + "@2x.png"));
}

void moreKeys(const fs::path& dir) {
    const std::vector<std::pair<std::string, std::function<void(Canvas&, const Color&)>>> keys = {
        {"photo",
         [](Canvas& c, const Color& ink) {
             c.strokeRoundedRect({{12, 15}, {26, 20}}, 2, ink, 2);
             artwork::fillPolygon(c, {{14, 33}, {22, 23}, {27, 29}, {30, 26}, {36, 33}}, ink);
             c.fillEllipse({{29, 18}, {4, 4}}, ink);
         }},
        {"location",
         [](Canvas& c, const Color& ink) {
             c.fillEllipse({{16, 11}, {18, 18}}, ink);
             artwork::fillPolygon(c, {{17.5, 24}, {25, 39}, {32.5, 24}}, ink);
             c.fillEllipse({{21.5, 16.5}, {7, 7}}, Color::white());
         }},
        {"camera",
         [](Canvas& c, const Color& ink) {
             c.fillRoundedRect({{11, 17}, {28, 19}}, 3, ink);
             c.fillRect({{19, 13}, {12, 5}}, ink);
             c.fillEllipse({{18.5, 19.5}, {13, 13}}, Color::white());
             c.fillEllipse({{21.5, 22.5}, {7, 7}}, ink);
         }},
        {"audioCall",
         [](Canvas& c, const Color& ink) {
             c.fillRoundedRect({{14, 12}, {8, 10}}, 3, ink);
             c.fillRoundedRect({{28, 28}, {10, 8}}, 3, ink);
             c.strokeLine({17, 20}, {30, 33}, ink, 5);
         }},
        {"videoCall",
         [](Canvas& c, const Color& ink) {
             c.fillRoundedRect({{10, 17}, {20, 16}}, 3, ink);
             artwork::fillPolygon(c, {{31, 25}, {40, 18}, {40, 32}}, ink);
         }},
    };
    for (const auto& [name, sign] : keys) {
        moreKey(dir, name, false, sign);
        moreKey(dir, name, true, sign);
    }
}

// The keys of the input bar's row: a ring with a sign, darker while pressed
// or chosen.
void barKey(const fs::path& dir, const std::string& file, bool pressed,
            const std::function<void(Canvas&, const Color&)>& sign) {
    const gfx::Size s{36, 36};
    Canvas c(s, kChatIconScale);
    const Color ink = pressed ? Color::fromRGB(70, 150, 156) : Color::fromRGB(120, 124, 130);
    c.strokeRoundedRect({{4, 4}, {28, 28}}, 14, ink, 1.6);
    sign(c, ink);
    c.image()->writePNG(dir / (file + "@2x.png"));
}

void barKeys(const fs::path& dir) {
    auto microphone = [](Canvas& c, const Color& ink) {
        c.fillRoundedRect({{15, 9}, {6, 12}}, 3, ink);
        c.strokeRoundedRect({{12, 14}, {12, 10}}, 6, ink, 1.4);
        c.fillRect({{17.3, 24}, {1.4, 4}}, ink);
        c.fillRect({{14, 27}, {8, 1.4}}, ink);
    };
    auto keyboard = [](Canvas& c, const Color& ink) {
        c.strokeRoundedRect({{9.5, 12.5}, {17, 11}}, 2, ink, 1.4);
        for (int row = 0; row < 2; ++row) {
            for (int key = 0; key < 4; ++key) c.fillRect({{12 + key * 3.4, 15 + row * 3.0}, {2, 1.6}}, ink);
        }
        c.fillRect({{14, 21}, {8, 1.4}}, ink);
    };
    auto face = [](Canvas& c, const Color& ink) {
        c.fillEllipse({{13, 13}, {3, 3}}, ink);
        c.fillEllipse({{20, 13}, {3, 3}}, ink);
        // The smile: the lower part of a circle round the face's middle.
        gfx::Point last{};
        for (int i = 0; i <= 10; ++i) {
            const double angle = std::numbers::pi * (0.2 + 0.6 * i / 10);
            const gfx::Point p{18 + 6 * std::cos(angle), 17 + 6 * std::sin(angle)};
            if (i > 0) c.strokeLine(last, p, ink, 1.4);
            last = p;
        }
    };
    auto plus = [](Canvas& c, const Color& ink) {
        c.fillRect({{17.2, 11}, {1.6, 14}}, ink);
        c.fillRect({{11, 17.2}, {14, 1.6}}, ink);
    };
    barKey(dir, "chatBar_record", false, microphone);
    barKey(dir, "chatBar_keyboard", false, keyboard);
    barKey(dir, "chatBar_face", false, face);
    barKey(dir, "chatBar_faceSelected", true, face);
    barKey(dir, "chatBar_more", false, plus);
    barKey(dir, "chatBar_moreSelected", true, plus);
}

// The talk button's face, stretched by 10-point caps: white, grey while held.
void talkButton(const fs::path& dir, const std::string& file, const Color& fill) {
    const gfx::Size s{30, 30};
    Canvas c(s, kChatIconScale);
    c.fillRoundedRect({{0.5, 0.5}, {29, 29}}, 5, Color::fromRGB(190, 190, 190));
    c.fillRoundedRect({{1.2, 1.2}, {27.6, 27.6}}, 4.5, fill);
    c.image()->writePNG(dir / (file + "@2x.png"));
}

// The navigation bar's buttons of a chat: a bin that empties a one-to-one
// chat, and two heads for the members of a group.
void chatBarButtons(const fs::path& dir) {
    const Color ink = Color::fromRGB(90, 90, 90);
    {
        Canvas c({22, 22}, kChatIconScale);
        c.fillRect({{4, 4}, {14, 1.6}}, ink);
        c.fillRect({{9, 2}, {4, 2}}, ink);
        c.strokeRoundedRect({{5.5, 6.5}, {11, 13}}, 1.5, ink, 1.4);
        for (double x : {9.0, 12.0}) c.fillRect({{x, 9}, {1.2, 8}}, ink);
        c.image()->writePNG(dir / "delete@2x.png");
    }
    {
        Canvas c({26, 22}, kChatIconScale);
        c.fillEllipse({{4, 3}, {8, 8}}, ink);
        c.fillRoundedRect({{1, 12}, {14, 8}}, 4, ink);
        c.fillEllipse({{14, 5}, {7, 7}}, Color::fromRGB(140, 140, 140));
        c.fillRoundedRect({{12, 13}, {12, 7}}, 3.5, Color::fromRGB(140, 140, 140));
        c.image()->writePNG(dir / "group_detail@2x.png");
    }
}

// The chat tab controller's bar: a dark bar under white titles, and each
// tab's picture in a light grey and, selected, in the titles' blue.
void chatTabBar(const fs::path& dir) {
    {
        Canvas c({50, 49}, kChatIconScale);
        c.fillRect({{0, 0}, {50, 49}}, Color::fromRGB(38, 42, 50));
        c.fillRect({{0, 0}, {50, 0.5}}, Color::fromRGB(20, 22, 26));
        c.image()->writePNG(dir / "tabbarBackground@2x.png");
    }
    {
        // Behind the chosen tab: a lighter slot with a blue line along its foot.
        Canvas c({51, 49}, kChatIconScale);
        c.fillRect({{0, 0}, {51, 49}}, Color::fromRGB(50, 56, 66));
        c.fillRect({{0, 46}, {51, 3}}, Color::fromRGB(0, 172, 255));
        c.image()->writePNG(dir / "tabbarSelectBg@2x.png");
    }
    const std::pair<const char*, Color> looks[] = {{"", Color::fromRGB(190, 194, 202)},
                                                   {"HL", Color::fromRGB(0, 172, 255)}};
    for (const auto& [suffix, ink] : looks) {
        const std::string tail = std::string(suffix) + "@2x.png";
        {
            Canvas c({26, 26}, kChatIconScale);
            c.strokeRoundedRect({{2, 3}, {22, 15}}, 5, ink, 1.8);
            artwork::fillPolygon(c, {{7, 17}, {12, 17}, {6, 23}}, ink);
            for (double x : {8.0, 12.4, 16.8}) c.fillEllipse({{x, 9.4}, {2.2, 2.2}}, ink);
            c.image()->writePNG(dir / ("tabbar_chats" + tail));
        }
        {
            Canvas c({26, 26}, kChatIconScale);
            c.strokeRoundedRect({{8.5, 2.5}, {9, 10}}, 4.5, ink, 1.8);
            c.strokeRoundedRect({{3.5, 15}, {19, 9}}, 4.5, ink, 1.8);
            c.image()->writePNG(dir / ("tabbar_contacts" + tail));
        }
        {
            Canvas c({26, 26}, kChatIconScale);
            for (int tooth = 0; tooth < 8; ++tooth) {
                const double a = tooth * std::numbers::pi / 4;
                c.strokeLine({13 + 7 * std::cos(a), 13 + 7 * std::sin(a)},
                             {13 + 11 * std::cos(a), 13 + 11 * std::sin(a)}, ink, 3);
            }
            c.strokeRoundedRect({{5.5, 5.5}, {15, 15}}, 7.5, ink, 1.8);
            c.strokeRoundedRect({{10, 10}, {6, 6}}, 3, ink, 1.6);
            c.image()->writePNG(dir / ("tabbar_setting" + tail));
        }
    }
    {
        const Color ink = Color::fromRGB(90, 90, 90);
        Canvas c({22, 22}, kChatIconScale);
        c.fillRect({{10.2, 3}, {1.6, 16}}, ink);
        c.fillRect({{3, 10.2}, {16, 1.6}}, ink);
        c.image()->writePNG(dir / "add@2x.png");
    }
}

}  // namespace

void drawChatIcons(const fs::path& dir) {
    chatTabBar(dir);
    for (int number = 1; number <= 20; ++number) levelPicture(dir, number);
    faceDelete(dir);
    bubble(dir, "chat_sender_bg", true);
    bubble(dir, "chat_receiver_bg", false);
    for (int frame = 0; frame < 4; ++frame) {
        char name[64];
        std::snprintf(name, sizeof name, "chat_sender_audio_playing_%03d@2x.png", frame);
        speaker(dir, name, true, frame);
        std::snprintf(name, sizeof name, "chat_receiver_audio_playing%03d@2x.png", frame);
        speaker(dir, name, false, frame);
    }
    speaker(dir, "chat_sender_audio_playing_full@2x.png", true, 3);
    speaker(dir, "chat_receiver_audio_playing_full@2x.png", false, 3);
    sendFailed(dir);
    videoPlay(dir);
    pictureMissing(dir);
    locationPreview(dir);
    defaultHead(dir);
    moreKeys(dir);
    barKeys(dir);
    talkButton(dir, "chatBar_recordBg", Color::white());
    talkButton(dir, "chatBar_recordSelectedBg", Color::fromRGB(214, 214, 214));
    chatBarButtons(dir);
}
