/*
 * Paints four scenes in code and saves them as JPEGs, then has a test movie written beside them.
 * One loop gives each scene function a new canvas, so the scenes share nothing but the helpers and
 * the picture size. Coordinates start at the top left with y growing downwards, and each scene is
 * laid down from back to front, so the order of its calls decides what hides what. No scene uses a
 * clock or a random source.
 */
#include "tools/artwork/AlbumSamples.hpp"

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

// Photos are plain pixels, landscape, as a phone's camera saves them.
constexpr double kWidth = 800;
constexpr double kHeight = 600;
// The movie: three seconds at ten pictures a second, as the camera takes one.
// Named to sort after the pictures, so it is the album's newest.
constexpr const char* kMovie = "album_video.mp4";
constexpr int kMovieFrames = 30;
constexpr int kMovieFramesPerSecond = 10;

// Mixes in a straight line, so t = 0 gives a and t = 1 gives b; t is not clamped. The result is
// opaque whatever alpha the two colours have.
Color blend(const Color& a, const Color& b, double t) {
    return {a.r() + (b.r() - a.r()) * t, a.g() + (b.g() - a.g()) * t, a.b() + (b.b() - a.b()) * t, 1};
}

// Fills strips 2 high from the top edge, the full width across. The last strip starts at height -
// 2, so bottom is approached but not quite reached: for 600 the last t is 598 / 600.
void sky(Canvas& c, const Color& top, const Color& bottom, double height) {
    for (double y = 0; y < height; y += 2) c.fillRect({{0, y}, {kWidth, 2}}, blend(top, bottom, y / height));
}

// A ridge line through `peaks` down to the bottom edge.
void ridge(Canvas& c, std::vector<Point> peaks, const Color& color) {
    // The outline closes 10 beyond each side. Peaks should therefore run from x = -10 to kWidth +
    // 10, left to right, which keeps the upright edges out of the picture.
    peaks.insert(peaks.begin(), {-10, kHeight});
    peaks.push_back({kWidth + 10, kHeight});
    artwork::fillPolygon(c, peaks, color);
}

void hills(Canvas& c) {
    sky(c, Color::fromRGB(246, 240, 226), Color::fromRGB(226, 232, 224), kHeight);
    c.fillEllipse({{560, 90}, {70, 70}}, Color::fromRGB(214, 92, 70));
    ridge(c, {{-10, 330}, {120, 190}, {230, 290}, {380, 150}, {520, 300}, {660, 210}, {810, 320}},
          Color::fromRGB(184, 198, 190));
    // Mist between the far and the near hills.
    c.fillRect({{0, 330}, {kWidth, 40}}, Color::fromRGB(236, 238, 230));
    // Drawn after the mist, whose band spans y 330 to 370, so these slopes stand in front of it.
    ridge(c, {{-10, 430}, {150, 330}, {300, 410}, {470, 320}, {640, 420}, {810, 360}}, Color::fromRGB(104, 132, 118));
    ridge(c, {{-10, 520}, {200, 470}, {420, 530}, {640, 480}, {810, 520}}, Color::fromRGB(52, 72, 64));
}

void lotus(Canvas& c) {
    sky(c, Color::fromRGB(196, 222, 210), Color::fromRGB(120, 164, 150), kHeight);
    const Color leaf = Color::fromRGB(58, 112, 74);
    for (const auto& [x, y, r] : std::vector<std::tuple<double, double, double>>{
             {120, 420, 110}, {360, 500, 90}, {640, 440, 130}, {520, 300, 70}, {220, 250, 60}}) {
        // Centred on (x, y) and flattened as if seen at a slant: r = 110 gives a leaf 220 wide and
        // 121 high.
        c.fillEllipse({{x - r, y - r * 0.55}, {2 * r, 1.1 * r}}, leaf);
        c.strokeLine({x, y}, {x, y + r}, Color::fromRGB(40, 80, 52), 3);
    }
    // Two flowers on their stems.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{380, 230}, {600, 190}}) {
        c.strokeLine({x, y}, {x + 10, y + 200}, Color::fromRGB(60, 100, 60), 4);
        for (int petal = 0; petal < 5; ++petal) {
            // The petals fan out evenly from 27 to 153 degrees in steps of 31.5, so the third, at
            // 90 degrees, points straight up. Subtracting the sine lifts the tips, as y grows
            // downwards.
            const double angle = std::numbers::pi * (0.15 + 0.175 * petal);
            const Point tip{x - 60 * std::cos(angle), y - 60 * std::sin(angle)};
            artwork::fillPolygon(c, {{x - 12, y}, tip, {x + 12, y}}, Color::fromRGB(236, 150, 170));
        }
        // Comes last to cover the base, 24 wide, that all five petals share.
        c.fillEllipse({{x - 12, y - 10}, {24, 16}}, Color::fromRGB(240, 200, 90));
    }
}

void snowyNight(Canvas& c) {
    sky(c, Color::fromRGB(20, 28, 56), Color::fromRGB(60, 74, 110), 380);
    c.fillRect({{0, 380}, {kWidth, kHeight - 380}}, Color::fromRGB(34, 46, 78));
    ridge(c, {{-10, 360}, {180, 300}, {360, 350}, {560, 280}, {810, 340}}, Color::fromRGB(214, 222, 236));
    c.fillRect({{0, 380}, {kWidth, 6}}, Color::fromRGB(180, 190, 210));
    // The boat and its lantern.
    artwork::fillPolygon(c, {{300, 470}, {520, 470}, {490, 505}, {330, 505}}, Color::fromRGB(70, 52, 40));
    c.fillRect({{400, 420}, {4, 50}}, Color::fromRGB(70, 52, 40));
    c.fillEllipse({{394, 408}, {16, 16}}, Color::fromRGB(250, 196, 90));
    // Snow, in a fixed scatter.
    unsigned seed = 7;
    for (int flake = 0; flake < 180; ++flake) {
        // Unsigned arithmetic wraps around by definition, so the sequence repeats exactly on each
        // run. The low bits of such a generator follow short cycles, hence the shift by 8 before
        // the remainder. From seed 7 the first x is 277.
        seed = seed * 1103515245u + 12345u;
        const double x = (seed >> 8) % static_cast<unsigned>(kWidth);
        seed = seed * 1103515245u + 12345u;
        const double y = (seed >> 8) % static_cast<unsigned>(kHeight);
        c.fillEllipse({{x, y}, {4, 4}}, Color::fromRGB(240, 244, 250));
    }
}

void stillLife(Canvas& c) {
    c.fillRect({{0, 0}, {kWidth, 380}}, Color::fromRGB(222, 206, 180));
    c.fillRect({{0, 380}, {kWidth, kHeight - 380}}, Color::fromRGB(140, 96, 62));
    c.fillRect({{0, 380}, {kWidth, 8}}, Color::fromRGB(110, 72, 44));
    // A vase, three pieces of fruit and a cloth.
    artwork::fillPolygon(c, {{180, 180}, {240, 180}, {232, 230}, {290, 320}, {260, 420}, {160, 420}, {130, 320}, {188, 230}},
                         Color::fromRGB(46, 84, 120));
    // The cloth goes down before the fruit, which would otherwise be hidden where they overlap.
    artwork::fillPolygon(c, {{340, 430}, {700, 410}, {740, 470}, {380, 500}}, Color::fromRGB(238, 236, 228));
    c.fillEllipse({{420, 360}, {90, 86}}, Color::fromRGB(206, 70, 52));
    c.fillEllipse({{500, 372}, {80, 76}}, Color::fromRGB(234, 170, 60));
    c.fillEllipse({{580, 380}, {70, 66}}, Color::fromRGB(120, 150, 60));
}

}  // namespace

bool drawAlbumSamples(const fs::path& dir) {
    // A picture added here needs a name that sorts before kMovie, or the movie is no longer the
    // album's newest.
    const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> pictures = {
        {"album_hills.jpg", hills},
        {"album_lotus.jpg", lotus},
        {"album_snowy_night.jpg", snowyNight},
        {"album_still_life.jpg", stillLife},
    };
    const fs::path folder = dir / "SampleAlbum";
    // An existing folder is fine; any other failure throws instead of returning false.
    fs::create_directories(folder);
    for (const auto& [file, paint] : pictures) {
        Canvas c({kWidth, kHeight}, 1);
        paint(c);
        auto data = c.image()->jpegData(0.85);
        std::ofstream(folder / file, std::ios::binary) << *data;
    }
    return media::testing::writeTestMovieWithTone(folder / kMovie, kMovieFrames, kMovieFramesPerSecond);
}
