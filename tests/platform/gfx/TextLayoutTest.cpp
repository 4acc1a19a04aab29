#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;
using kovi::testing::inkBounds;

namespace {

const char* const kChat = "今天下午三点在798见面吧😀👍 带上那幅画";
const char* const kLong =
    "这幅作品的创作灵感来自江南水乡的清晨😀，画家用了三个月时间反复修改，最终呈现出你现在看到的样子。Thanks!";

std::shared_ptr<Image> draw(const TextLayout& layout, Size canvas, Point at, double scale = 2) {
    Canvas c(canvas, scale);
    c.drawText(layout, at);
    return c.image();
}

std::string measureLine(const char* text) {
    TextLayout layout(text, Font::system(14), {0, LineBreakMode::CharWrap, TextAlignment::Left});
    layout.setMaxSize({200, 20000});
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %.6f %d", layout.size().width, layout.size().height, layout.lineCount());
    return line;
}

}  // namespace

class TextLayoutTest : public kovi::testing::AppTest {};

TEST_F(TextLayoutTest, ChineseAndEmojiMeasureTheSameEveryRunWhateverTheUsersFontSettings) {
    // Run as a child below: report the measurement and stop.
    if (const char* out = std::getenv("KOVI_GFX_MEASURE_OUT")) {
        std::ofstream(out) << measureLine(kChat);
        return;
    }
    std::string here = measureLine(kChat);
    EXPECT_EQ(here, measureLine(kChat));

    // A fresh process whose fontconfig prefers other faces for every family
    // must still measure with the app's own fonts.
    auto dir = env.home();
    std::ofstream(dir / "hostile.conf") << R"(<?xml version="1.0"?><fontconfig>
        <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
        <alias binding="strong"><family>Noto Sans CJK SC</family><prefer><family>DejaVu Serif</family></prefer></alias>
        <alias binding="strong"><family>emoji</family><prefer><family>DejaVu Sans</family></prefer></alias>
        <match target="font"><edit name="hintstyle" mode="assign"><const>hintfull</const></edit></match>
        </fontconfig>)";
    std::string out = (dir / "measure.txt").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("FONTCONFIG_FILE", (dir / "hostile.conf").c_str(), 1);
        setenv("KOVI_GFX_MEASURE_OUT", out.c_str(), 1);
        execl("/proc/self/exe", "tests_gfx",
              "--gtest_filter=TextLayoutTest.ChineseAndEmojiMeasureTheSameEveryRunWhateverTheUsersFontSettings",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string there;
    std::getline(std::ifstream(out), there);
    EXPECT_EQ(there, here);
}

TEST_F(TextLayoutTest, WhatDrawsStaysInsideWhatWasMeasured) {
    TextLayout layout(kChat, Font::system(14));
    layout.setMaxSize({200, 20000});
    Size size = layout.size();
    ASSERT_GT(size.width, 100);
    auto image = draw(layout, {260, 120}, {10, 10});
    Rect ink = inkBounds(*image);
    ASSERT_FALSE(ink.isNull());
    Rect measured = Rect(Point(10, 10), size).shrunken(-0.5, -0.5);
    EXPECT_TRUE(measured.contains(ink)) << ink.minX() << "," << ink.minY() << " " << ink.maxX() << "," << ink.maxY();
    // ... and fills it: the ink reaches close to the measured width.
    EXPECT_GT(ink.maxX(), 10 + size.width - 3);
    EXPECT_LT(ink.minX(), 12);
}

TEST_F(TextLayoutTest, CharacterWrappedLinesAt200PointsMatchThePicture) {
    TextLayout layout(kLong, Font::system(14), {0, LineBreakMode::CharWrap, TextAlignment::Left});
    layout.setMaxSize({200, 20000});
    auto lines = layout.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(layout.lineCount(), int(lines.size()));

    // The lines cover the text in order, each within the width.
    std::size_t next = 0;
    for (const TextLine& line : lines) {
        EXPECT_EQ(line.range.location, next);
        next = line.range.end();
        EXPECT_LE(line.rect.width(), 200.0);
    }
    EXPECT_EQ(next, AttributedText(kLong).length());
    EXPECT_NEAR(layout.size().height, lines.back().rect.maxY(), 1e-9);

    // Each reported line has ink across its reported width, and nothing is drawn
    // outside the lines.
    auto image = draw(layout, {220, lines.back().rect.maxY() + 20}, {0, 0});
    Rect all = Rect::null();
    for (const TextLine& line : lines) {
        Rect ink = inkBounds(*image, line.rect.shifted(0, 0.01));
        ASSERT_FALSE(ink.isNull());
        EXPECT_NEAR(ink.maxX(), line.rect.maxX(), 3.0);
        all.unite(line.rect);
    }
    EXPECT_TRUE(all.shrunken(-0.5, -0.5).contains(inkBounds(*image)));
}

TEST_F(TextLayoutTest, WrapModesBreakWhereThePlatformBreaks) {
    const char* text = "alpha beta gamma delta epsilon";
    TextLayout words(text, Font::system(14));
    words.setMaxSize({80, 1000});
    for (const TextLine& line : words.lines()) {
        std::size_t end = line.range.end();
        EXPECT_TRUE(end == 30 || text[end - 1] == ' ') << "word wrap broke inside a word at " << end;
    }
    TextLayout chars(text, Font::system(14), {0, LineBreakMode::CharWrap, TextAlignment::Left});
    chars.setMaxSize({80, 1000});
    bool brokeInsideWord = false;
    for (const TextLine& line : chars.lines()) {
        std::size_t end = line.range.end();
        if (end < 30 && text[end - 1] != ' ') brokeInsideWord = true;
    }
    EXPECT_TRUE(brokeInsideWord);

    // A word longer than the width wraps between characters in both modes.
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
        TextLayout word("https://example.com/a/very/long/address/without/any/spaces/at/all", Font::system(14),
                        {0, mode, TextAlignment::Left});
        word.setMaxSize({200, 1000});
        EXPECT_GT(word.lineCount(), 1);
        EXPECT_LE(word.size().width, 200.0);
    }
}

// A word broken between lines keeps its letters only: no hyphen is drawn at
// the break, so each line is as wide as its own characters alone.
TEST_F(TextLayoutTest, AWordBrokenAcrossLinesGetsNoHyphen) {
    struct Case {
        const char* text;
        LineBreakMode mode;
        double width;
    };
    const Case cases[] = {
        {"internationalization", LineBreakMode::CharWrap, 60},
        {"internationalization", LineBreakMode::WordWrap, 60},
        {"Kovi sells original paintings, photographs and internationally exhibited artworks",
         LineBreakMode::CharWrap, 120},
        {"Kovi sells original paintings, photographs and internationally exhibited artworks",
         LineBreakMode::WordWrap, 90},
    };
    const Font font = Font::system(14);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        TextLayout layout(c.text, font, {0, c.mode, TextAlignment::Left});
        layout.setMaxSize({c.width, 1000});
        ASSERT_GT(layout.lineCount(), 1);
        bool brokeInsideWord = false;
        const std::string text = c.text;
        for (const TextLine& line : layout.lines()) {
            std::string own = text.substr(line.range.location, line.range.length);
            while (!own.empty() && own.back() == ' ') own.pop_back();
            TextLayout alone(own, font);
            EXPECT_NEAR(line.rect.width(), alone.size().width, 0.6) << "line \"" << own << "\"";
            std::size_t end = line.range.end();
            if (end < text.size() && text[end - 1] != ' ') brokeInsideWord = true;
        }
        EXPECT_TRUE(brokeInsideWord) << "the case breaks a word";
    }
}

// Chinese text never starts a line with a closing mark nor ends one with an
// opening mark. Each mark goes in at every position of a row of characters
// that wraps every few characters, in every wrap mode, so each mark meets
// every place a line could end.
TEST_F(TextLayoutTest, NoLineStartsWithAClosingMarkOrEndsWithAnOpeningOne) {
    const std::vector<std::string> closing = {"、", "，", "。", "；", "：", "？", "！", "）", "】", "》",
                                              "」", "』", "〉", "”",  "’",  "…",  ",",  ".",  ")"};
    const std::vector<std::string> opening = {"（", "【", "《", "「", "『", "〈", "“", "‘", "("};
    const std::vector<std::string> han = {"在", "作", "品", "页", "点", "立", "即", "购", "买", "选",
                                          "好", "收", "货", "地", "址", "用", "余", "额", "付", "款"};
    const Font font = Font::system(15);
    const double hanWidth = TextLayout("中", font).size().width;
    auto check = [&](const std::vector<std::string>& characters, LineBreakMode mode, double width) {
        std::string text;
        for (const auto& c : characters) text += c;
        TextLayout layout(text, font, {0, mode, TextAlignment::Left});
        layout.setMaxSize({width, 10000});
        const auto lines = layout.lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Every character here is one UTF-16 unit.
            const auto& first = characters[lines[i].range.location];
            const auto& last = characters[lines[i].range.end() - 1];
            const bool closes = std::find(closing.begin(), closing.end(), first) != closing.end();
            const bool opens = std::find(opening.begin(), opening.end(), last) != opening.end();
            EXPECT_FALSE(i > 0 && closes) << "line " << i << " of " << text << " starts with " << first;
            EXPECT_FALSE(i + 1 < lines.size() && opens)
                << "line " << i << " of " << text << " ends with " << last;
            EXPECT_LE(lines[i].rect.width(), width + 0.01) << text;
        }
    };
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
        for (int perLine : {3, 4, 7}) {
            const double width = perLine * hanWidth + 1;
            for (const auto* marks : {&closing, &opening}) {
                for (const auto& mark : *marks) {
                    for (std::size_t at = 0; at <= han.size(); ++at) {
                        auto characters = han;
                        characters.insert(characters.begin() + static_cast<std::ptrdiff_t>(at), mark);
                        check(characters, mode, width);
                    }
                }
            }
            // A closing mark after an opening one and a closing quote after a
            // closing mark, as in 他说：“好。”
            auto characters = han;
            characters.insert(characters.begin() + 5, {"：", "“"});
            characters.insert(characters.begin() + 10, {"。", "”"});
            check(characters, mode, width);
        }
    }
    // A row of marks longer than any line still wraps within its width.
    std::string marks;
    for (int i = 0; i < 60; ++i) marks += "！";
    TextLayout row(marks + "好", font, {0, LineBreakMode::CharWrap, TextAlignment::Left});
    row.setMaxSize({4 * hanWidth, 10000});
    EXPECT_GT(row.lineCount(), 1);
    EXPECT_LE(row.size().width, 4 * hanWidth + 0.01);
}

// A place the text's own rules keep together (a hyphen before a number) may
// be offered as a line's end: the line ends there when the width asks, the
// text stays as it was, the text's own breaks after it stay, and a word cut
// between its characters is told apart from lines that end at breaks.
TEST_F(TextLayoutTest, OfferedBreaksEndLinesWhereTheTextKeepsItsCharactersTogether) {
    const Font font = Font::system(12);
    const double dateWidth = TextLayout("2016/12/31", font).size().width + 1;
    const double firstWidth = TextLayout("2005/06/18-", font).size().width + 1;
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::size_t> offered;
        double width;
        std::vector<std::string> lines;  // empty: a word is cut
    };
    const Case cases[] = {
        {"nothing offered", "2005/06/18-2016/12/31", {}, firstWidth, {}},
        {"after the hyphen", "2005/06/18-2016/12/31", {11}, firstWidth, {"2005/06/18-", "2016/12/31"}},
        {"room for one line", "2005/06/18-2016/12/31", {11}, 400, {"2005/06/18-2016/12/31"}},
        {"the text's own breaks stay", "a-2016/12/31 foo bar", {2}, dateWidth, {"a-", "2016/12/31 ", "foo bar"}},
        {"two offered in a row", "1-2-2016/12/31", {2, 4}, dateWidth, {"1-2-", "2016/12/31"}},
        {"the start and past the end", "2005/06/18-2016/12/31", {0, 21, 99}, firstWidth, {}},
        {"inside an emoji", "😀-2016/12/31", {1}, dateWidth, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout(c.text, font);
        layout.setLineBreakOpportunities(c.offered);
        layout.setMaxSize({c.width, 1000});
        EXPECT_EQ(layout.text(), c.text);
        EXPECT_EQ(layout.wrapsInsideWords(), c.lines.empty());
        if (c.lines.empty()) continue;
        std::vector<std::string> shown;
        for (const TextLine& line : layout.lines()) {
            shown.push_back(std::string(c.text).substr(line.range.location, line.range.length));
            EXPECT_LE(line.rect.width(), c.width);
        }
        EXPECT_EQ(shown, c.lines);
    }
    // Lines ending at spaces and at line breaks cut no word.
    TextLayout words("alpha beta gamma\ndelta", font);
    words.setMaxSize({TextLayout("alpha beta", font).size().width + 1, 1000});
    EXPECT_EQ(words.lineCount(), 3);
    EXPECT_FALSE(words.wrapsInsideWords());
}

TEST_F(TextLayoutTest, LineLimitsHeightsAndTruncationKeepTheRightLines) {
    Font font = Font::system(14);
    double lineHeight = TextLayout("中", font).size().height;

    TextLayout two(kLong, font, {0, LineBreakMode::CharWrap, TextAlignment::Left});
    two.setMaxSize({200, 20000});
    two.setMaximumNumberOfLines(2);
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_NEAR(two.size().height, 2 * lineHeight, 1e-6);

    TextLayout shortBox(kLong, font, {0, LineBreakMode::CharWrap, TextAlignment::Left});
    shortBox.setMaxSize({200, lineHeight * 2.5});
    EXPECT_EQ(shortBox.lineCount(), 2);
    shortBox.setMaxSize({200, 3});  // the first line always stays
    EXPECT_EQ(shortBox.lineCount(), 1);

    TextLayout tail(kLong, font, {0, LineBreakMode::TruncateTail, TextAlignment::Left});
    tail.setMaxSize({120, 20000});
    tail.setMaximumNumberOfLines(1);
    EXPECT_EQ(tail.lineCount(), 1);
    EXPECT_LE(tail.size().width, 120.0);
    EXPECT_GT(tail.size().width, 100.0);

    // Several paragraphs still give one line when one is asked for.
    TextLayout paragraphs("第一行\n第二行\n第三行", font, {0, LineBreakMode::TruncateTail, TextAlignment::Left});
    paragraphs.setMaxSize({200, 20000});
    paragraphs.setMaximumNumberOfLines(1);
    EXPECT_EQ(paragraphs.lineCount(), 1);
    EXPECT_NEAR(paragraphs.size().height, lineHeight, 1e-6);
}

// A name of 64 KiB keeps only a line or two on screen, and the layout stops at
// them: its kept lines are those of a short prefix of the same text, and no
// layout reaches past the cap on what is ever laid out.
TEST_F(TextLayoutTest, LongTextsLayOutOnlyWhatTheyKeep) {
    auto repeated = [](std::string_view piece, std::size_t bytes) {
        std::string text;
        while (text.size() + piece.size() <= bytes) text += piece;
        return text;
    };
    Font font = Font::system(14);
    double lineHeight = TextLayout("中", font).size().height;
    struct Case {
        const char* what;
        std::string text;
        LineBreakMode mode;
        Size box;
        int lines;
    } cases[] = {
        {"no spaces, one truncated line", repeated("abcdefghij", 65536), LineBreakMode::TruncateTail, {200, 20000}, 1},
        {"no spaces, two wrapped lines", repeated("abcdefghij", 65536), LineBreakMode::WordWrap, {200, 20000}, 2},
        {"no spaces, a box of three lines", repeated("m", 65536), LineBreakMode::CharWrap,
         {150, lineHeight * 3.5}, 0},
        {"Chinese, three lines", repeated("画", 65536), LineBreakMode::WordWrap, {200, 20000}, 3},
        {"words, two truncated lines", repeated("word ", 65536), LineBreakMode::TruncateTail, {200, 20000}, 2},
        {"marks on every letter", repeated("e\u0301", 65536), LineBreakMode::TruncateTail, {200, 20000}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout(c.text, font, {0, c.mode, TextAlignment::Left});
        layout.setMaxSize(c.box);
        layout.setMaximumNumberOfLines(c.lines);
        auto lines = layout.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_LT(lines.back().range.end(), 2048u);

        // The same lines as in a prefix laid out whole, the truncated last one
        // starting where that prefix's line does.
        TextLayout reference(c.text.substr(0, 4096), font, {0, LineBreakMode::WordWrap, TextAlignment::Left});
        if (c.mode == LineBreakMode::CharWrap) reference.setLineBreakMode(LineBreakMode::CharWrap);
        reference.setMaxSize({c.box.width, Size::unlimited().height});
        auto expected = reference.lines();
        ASSERT_GT(expected.size(), lines.size() + 1);
        expected.resize(lines.size());
        bool truncated = c.mode == LineBreakMode::TruncateTail;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!truncated || i + 1 < lines.size()) {
                EXPECT_EQ(lines[i], expected[i]) << "line " << i;
            } else {
                EXPECT_EQ(lines[i].range.location, expected[i].range.location);
                EXPECT_EQ(lines[i].rect.minY(), expected[i].rect.minY());
            }
        }
    }

    // Unwrapped, a line stops once it is wider than any screen.
    std::string wide = repeated("abcdefghij", 65536);
    TextLayout oneLine(wide, font);
    oneLine.setMaximumNumberOfLines(1);
    EXPECT_GT(oneLine.size().width, 2000.0);
    EXPECT_LT(oneLine.lines().front().range.end(), 8192u);

    // Truncated at the head or in the middle, a long text lays out its first 2 KiB.
    for (auto mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
        TextLayout elided(wide, font, {0, mode, TextAlignment::Left});
        elided.setMaxSize({200, 20000});
        elided.setMaximumNumberOfLines(1);
        auto kept = elided.lines();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_LE(kept.front().range.end(), 2048u);
        EXPECT_LE(elided.size().width, 200.0);
    }

    // Every line kept, the text still ends at the cap.
    TextLayout whole(wide, font, {0, LineBreakMode::CharWrap, TextAlignment::Left});
    whole.setMaxSize({300, Size::unlimited().height});
    auto all = whole.lines();
    ASSERT_GT(all.size(), 10u);
    EXPECT_EQ(all.front().range.location, 0u);
    EXPECT_GE(all.back().range.end(), 8192u);
    EXPECT_LE(all.back().range.end(), 16384u);
    EXPECT_EQ(whole.text(), wide);
}

TEST_F(TextLayoutTest, LongWrappedTextsBreakColourAndAnswerAsOneLayoutWould) {
    // A right-to-left letter keeps a text in one layout, so the same text
    // with one at its end is the reference for every line but the last.
    const std::string hebrew = " \u05D0";
    std::string links;
    std::vector<TextRange> linkRanges;
    for (int i = 0; links.size() < 12000; ++i) {
        std::string link = "http://kovi.cn/" + std::to_string(i);
        linkRanges.push_back({links.size(), link.size()});
        links += link + " ";
    }
    std::string mixed;
    while (mixed.size() < 9000) mixed += std::string(kLong) + " " + kChat + "\n" + std::string(300, 'w') + " ";
    struct Case {
        const char* what;
        const std::string& text;
        LineBreakMode mode;
    } cases[] = {
        {"links, between characters", links, LineBreakMode::CharWrap},
        {"links, between words", links, LineBreakMode::WordWrap},
        {"Chinese, emoji, paragraphs and a long word", mixed, LineBreakMode::WordWrap},
        {"the same between characters", mixed, LineBreakMode::CharWrap},
    };
    auto coloured = [&](const std::string& text, LineBreakMode mode, bool isLinks) {
        AttributedText attributed(text);
        attributed.setParagraphStyle(ParagraphStyle{2, mode, TextAlignment::Left});
        attributed.setDefaults(Font::system(14), Color::black());
        if (isLinks) {
            attributed.setColor(Color::blue(), linkRanges);
            attributed.setUnderline(true, linkRanges);
        }
        return attributed;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isLinks = &c.text == &links;
        TextLayout pieces(coloured(c.text, c.mode, isLinks), Font::system(14));
        TextLayout whole(coloured(c.text + hebrew, c.mode, isLinks), Font::system(14));
        pieces.setMaxSize({200, Size::unlimited().height});
        whole.setMaxSize({200, Size::unlimited().height});
        auto lines = pieces.lines();
        auto expected = whole.lines();
        ASSERT_GT(lines.size(), 300u);
        ASSERT_GE(expected.size(), lines.size());
        ASSERT_LE(expected.size(), lines.size() + 1);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "line " << i;
        EXPECT_EQ(pieces.size().width, whole.size().width);
        EXPECT_EQ(pieces.lines().back().rect.minY(), expected[lines.size() - 1].rect.minY());

        // Far down, the same pixels (the links blue and underlined), the
        // same character under a point and the same character boxes.
        const TextLine& deep = lines[lines.size() * 3 / 4];
        auto drawn = draw(pieces, {200, 60}, {0, -deep.rect.minY()});
        auto reference = draw(whole, {200, 60}, {0, -deep.rect.minY()});
        ASSERT_EQ(0, std::memcmp(drawn->data(), reference->data(),
                                 static_cast<std::size_t>(drawn->pixelWidth()) * drawn->pixelHeight() * 4));
        if (isLinks) {
            auto blue = [](const Color& p) { return p.alpha() > 0.5 && p.b() > 0.8 && p.r() < 0.2; };
            EXPECT_FALSE(inkBounds(*drawn, Rect::null(), blue).isNull());
        }
        for (double x : {3.0, 50.0, 120.0}) {
            Point point{x, deep.rect.midY()};
            EXPECT_EQ(pieces.characterIndexAt(point), whole.characterIndexAt(point));
        }
        for (std::size_t index : {deep.range.location, deep.range.location + 3, deep.range.end() - 1}) {
            EXPECT_EQ(pieces.characterRect(index), whole.characterRect(index)) << index;
        }

        // A limit of lines or a height keeps the same first lines.
        pieces.setMaximumNumberOfLines(100);
        ASSERT_EQ(pieces.lineCount(), 100);
        EXPECT_EQ(pieces.lines().back(), expected[99]);
        pieces.setMaximumNumberOfLines(0);
        pieces.setMaxSize({200, expected[149].rect.maxY() + 1});
        ASSERT_EQ(pieces.lineCount(), 150);
        EXPECT_EQ(pieces.lines().back(), expected[149]);
    }
}

TEST_F(TextLayoutTest, LineSpacingGoesBetweenLinesOnly) {
    Font font = Font::system(15);
    TextLayout plain("一\n二\n三", font);
    TextLayout spaced("一\n二\n三", font, {2, LineBreakMode::WordWrap, TextAlignment::Left});
    EXPECT_EQ(spaced.lineCount(), 3);
    EXPECT_NEAR(spaced.size().height, plain.size().height + 2 * 2, 1e-6);
}

TEST_F(TextLayoutTest, BoundingRectsKeepFractionsWhileSizeWithFontRoundsUp) {
    Font font = Font::system(14);
    Rect exact = boundingRect(kChat, font, {200, 20000});
    Size rounded = sizeWithFont(kChat, font, {200, 20000});
    EXPECT_EQ(exact.origin, Point());
    EXPECT_NE(exact.width(), std::floor(exact.width()));
    EXPECT_EQ(rounded.width, std::ceil(exact.width()));
    EXPECT_EQ(rounded.height, std::ceil(exact.height()));
    EXPECT_EQ(sizeWithFont("", font), Size());
    TextLayout empty("", font);
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_FALSE(empty.characterIndexAt({0, 0}));
}

TEST_F(TextLayoutTest, PointsMapToTheCharacterDrawnThereInUtf16Units) {
    TextLayout layout("ab中😀x", Font::system(20));
    // UTF-16 indexes: a 0, b 1, 中 2, 😀 3-4, x 5.
    const std::size_t starts[] = {0, 1, 2, 3, 5};
    for (std::size_t index : starts) {
        Rect box = layout.characterRect(index);
        ASSERT_GT(box.width(), 0) << index;
        for (double fx : {0.1, 0.5, 0.9}) {
            Point p(box.minX() + box.width() * fx, box.midY());
            EXPECT_EQ(layout.characterIndexAt(p), index) << index << " at " << fx;
        }
    }
    Size size = layout.size();
    EXPECT_EQ(layout.characterIndexAt({size.width, 5}), 5u);  // the right edge still counts
    EXPECT_FALSE(layout.characterIndexAt({size.width + 1, 5}));
    EXPECT_FALSE(layout.characterIndexAt({5, size.height + 1}));
    EXPECT_FALSE(layout.characterIndexAt({-1, 5}));
}

TEST_F(TextLayoutTest, CharacterHitsFollowWrappedLines) {
    TextLayout layout("第一行的文字\n第二行", Font::system(14));
    auto lines = layout.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(layout.characterIndexAt({1, lines[1].rect.midY()}), 7u);
    // Past the end of the short second line there is no character.
    EXPECT_FALSE(layout.characterIndexAt({lines[1].rect.maxX() + 5, lines[1].rect.midY()}));
}

TEST_F(TextLayoutTest, AttributedRunsDrawInTheirOwnFontsColoursAndUnderlines) {
    AttributedText text("红红红绿绿绿");
    text.setColor(Color::red(), {0, 3});
    text.setColor(Color::fromRGB(0, 160, 0), {3, 3});
    text.setUnderline(true, {3, 3});
    TextLayout layout(text, Font::system(20));
    double half = layout.characterRect(3).minX();
    auto image = draw(layout, {140, 40}, {0, 0});
    auto reddish = [](const Color& c) { return c.alpha() > 0.5 && c.r() > 0.8 && c.g() < 0.2; };
    auto greenish = [](const Color& c) { return c.alpha() > 0.5 && c.g() > 0.5 && c.r() < 0.2; };
    Rect red = inkBounds(*image, Rect::null(), reddish);
    Rect green = inkBounds(*image, Rect::null(), greenish);
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(green.isNull());
    EXPECT_LE(red.maxX(), half + 0.5);
    EXPECT_GE(green.minX(), half - 0.5);
    // The underline sits below the baseline, under the green run only.
    double baseline = layout.lines()[0].baseline;
    EXPECT_GT(green.maxY(), baseline + 0.5);
    EXPECT_LT(red.maxY(), green.maxY());

    AttributedText mixed("abc");
    double plain = TextLayout(mixed, Font::system(14)).size().width;
    mixed.setFont(Font::boldSystem(28), {1, 1});
    EXPECT_GT(TextLayout(mixed, Font::system(14)).size().width, plain + 5);
}

TEST_F(TextLayoutTest, InvalidUtf8MeasuresAndDrawsAsReplacementCharacters) {
    std::string broken = "ab\xff\xc3(cd\xe4\xb8";
    TextLayout layout(broken, Font::system(14));
    EXPECT_EQ(layout.text(), "ab\xEF\xBF\xBD\xEF\xBF\xBD(cd\xEF\xBF\xBD");
    TextLayout replaced(layout.text(), Font::system(14));
    EXPECT_EQ(layout.size(), replaced.size());
    EXPECT_EQ(AttributedText(broken).length(), 8u);
    auto image = draw(layout, {120, 30}, {0, 0});
    EXPECT_FALSE(inkBounds(*image).isNull());
}

TEST_F(TextLayoutTest, MeasurementCacheAnswersAsTheLayoutDoesAndForgetsTheOldest) {
    TextMeasurementCache cache(2);
    Font font = Font::system(14);
    Rect first = cache.boundingRect(kChat, font, {200, 20000});
    EXPECT_EQ(first, boundingRect(kChat, font, {200, 20000}));
    EXPECT_EQ(cache.boundingRect(kChat, font, {200, 20000}), first);
    EXPECT_EQ(cache.count(), 1u);
    // Another width, font or mode is another entry.
    EXPECT_NE(cache.boundingRect(kChat, font, {100, 20000}), first);
    EXPECT_EQ(cache.sizeWithFont(kChat, font, {200, 20000}), sizeWithFont(kChat, font, {200, 20000}));
    EXPECT_EQ(cache.count(), 2u);
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextLayoutTest, MeasurementCacheAnswersRightThroughEvictionsAndHoldsALongTableByDefault) {
    TextMeasurementCache small(3);
    Font font = Font::system(15);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            std::string text = std::string("第").append(std::to_string(i)).append("号 ").append(i, 'w');
            EXPECT_EQ(small.sizeWithFont(text, font, {290, 1e9}), sizeWithFont(text, font, {290, 1e9})) << text;
        }
    }
    EXPECT_EQ(small.count(), 3u);
    // A reload asks every row of a 10,000-row table again: all must still be there.
    EXPECT_GE(TextMeasurementCache::kDefaultCapacity, 10000u);
}

// A row answers what its text measures now: kept while nothing about it
// changed, measured again once its text, font, width or line breaking did,
// and never mixed up with another row of the same length.
TEST_F(TextLayoutTest, RowMeasurementsFollowEachRowsTextFontAndBox) {
    RowMeasurements rows;
    const Font font = Font::system(15);
    const std::string shortText = "江南春雨";
    const std::string longText = std::string("江南春雨 ").append(60, 'w');
    struct Ask {
        const char* what;
        std::size_t row;
        std::string text;
        Font font;
        Size box;
        LineBreakMode mode;
        std::size_t measuredAfter;
    };
    const Ask asks[] = {
        {"first row", 0, longText, font, {120, 1e9}, LineBreakMode::WordWrap, 1},
        {"a far row leaves the ones between unmeasured", 19'999, shortText, font, {120, 1e9}, LineBreakMode::WordWrap, 2},
        {"the same again", 0, longText, font, {120, 1e9}, LineBreakMode::WordWrap, 2},
        {"a new text", 0, shortText, font, {120, 1e9}, LineBreakMode::WordWrap, 2},
        {"a larger font", 0, shortText, Font::system(30), {120, 1e9}, LineBreakMode::WordWrap, 2},
        {"a narrower box", 19'999, longText, font, {60, 1e9}, LineBreakMode::WordWrap, 2},
        {"another line breaking", 19'999, longText, font, {60, 1e9}, LineBreakMode::TruncateTail, 2},
        {"a new row", 5, longText, font, {60, 1e9}, LineBreakMode::WordWrap, 3},
    };
    for (const auto& ask : asks) {
        EXPECT_EQ(rows.sizeWithFont(ask.row, ask.text, ask.font, ask.box, ask.mode),
                  sizeWithFont(ask.text, ask.font, ask.box, ask.mode))
            << ask.what;
        EXPECT_EQ(rows.count(), ask.measuredAfter) << ask.what;
    }
    rows.truncate(6);
    EXPECT_EQ(rows.count(), 2u) << "rows past the end are forgotten";
    EXPECT_EQ(rows.sizeWithFont(19'999, shortText, font, {120, 1e9}), sizeWithFont(shortText, font, {120, 1e9}));
    rows.clear();
    EXPECT_EQ(rows.count(), 0u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesWithinTheWidth) {
    TextLayout layout("居中", Font::system(14), {0, LineBreakMode::WordWrap, TextAlignment::Center});
    layout.setMaxSize({100, 100});
    Rect line = layout.lines()[0].rect;
    EXPECT_NEAR(line.midX(), 50, 0.01);
    layout.setAlignment(TextAlignment::Right);
    EXPECT_NEAR(layout.lines()[0].rect.maxX(), 100, 0.01);
}

// Text laid out on a work queue's thread while the process ends: the threads
// finish their jobs after the process's statics are destroyed, and the text
// engine must still be there for them. Runs in a fresh process, where the
// engine is made after the queues' threads and so would go before them.
TEST(TextEngineExitTest, WorkQueueThreadsStillLayOutTextWhileTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            base::WorkQueue::global().async([&started] {
                for (int i = 0; i < 400; ++i) {
                    gfx::TextLayout layout("退出时仍在排版 " + std::to_string(i), gfx::Font::system(15));
                    (void)layout.size();
                    started = true;
                }
            });
            while (!started) std::this_thread::yield();
            alarm(60);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
