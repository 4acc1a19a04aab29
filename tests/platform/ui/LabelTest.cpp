/*
 * Checks how a text label measures, wraps, shrinks, draws and reports its text. Expected sizes
 * come from separate text layouts or measurements with the same font, and expected drawing from
 * rendered images, so a label whose measuring and drawing drift apart fails here. The shrinking
 * tests share one pattern: the chosen font must show the whole text, and a font half a point
 * larger must not.
 */
#include "platform/ui/Label.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Render.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;

class LabelTest : public UiTest {};

TEST_F(LabelTest, DefaultsMatchThePlatform) {
    auto label = ui::makeView<ui::Label>();
    EXPECT_EQ(label->font(), gfx::Font::system(17));
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_FALSE(label->backgroundColor().has_value());
    label->setFont(gfx::Font::system(12));
    // Clearing the font brings back the 17 point default instead of leaving the label at 12 or
    // without a font.
    label->setFont(std::nullopt);
    EXPECT_EQ(label->font(), gfx::Font::system(17));
}

TEST_F(LabelTest, SizeToFitMeasuresWithTheSameLayoutThatDraws) {
    auto label = ui::makeView<ui::Label>({71, 9, 0, 0});
    label->setText("张三 Zhang San 😀");
    label->setFont(gfx::Font::system(15));
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, gfx::sizeWithFont("张三 Zhang San 😀", gfx::Font::system(15)));
    // Fitting changes the size and leaves the origin where it was.
    EXPECT_EQ(label->frame().origin, gfx::Point(71, 9));
    // A label without text asks for no room, whatever it is offered.
    EXPECT_EQ(ui::makeView<ui::Label>()->sizeThatFits({100, 100}), gfx::Size(0, 0));
}

TEST_F(LabelTest, UnlimitedLinesWrapAtTheWidthAskedFor) {
    auto label = ui::makeView<ui::Label>();
    label->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    label->setFont(gfx::Font::system(12));
    // Measured before the line limit is lifted: a one-line label reports the text's full width
    // even when that exceeds the 100 offered.
    gfx::Size oneLine = label->sizeThatFits({100, 0});
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    gfx::Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(oneLine.width, 100);
    // The reference layout gets the same text, font and wrapping, with 0 for no line limit. It is
    // bounded in width alone, so its height is that of all the wrapped lines.
    gfx::TextLayout layout(label->text(), label->font(), {0, gfx::LineBreakMode::CharWrap});
    layout.setMaxSize({100, gfx::Size::unlimited().height});
    EXPECT_EQ(wrapped.height, layout.roundedSize().height);
    EXPECT_GE(layout.lineCount(), 3);
}

TEST_F(LabelTest, AOneLineTextTooWideShrinksToFitButNoFurtherThanTheMinimum) {
    const std::string text = "二〇一五年六月";
    // The two widths bound the range in which shrinking can help: from `wide` up, 15 points fit as
    // they are; below `atEight`, even the minimum size is too wide.
    const double wide = gfx::sizeWithFont(text, gfx::Font::system(15)).width;
    const double atEight = gfx::sizeWithFont(text, gfx::Font::system(8)).width;
    struct Case {
        const char* what;
        bool adjusts;
        double width;
    };
    const Case cases[] = {
        {"room enough", true, wide + 1},
        {"two thirds of the room", true, wide * 2 / 3},
        {"less than the minimum needs", true, atEight / 2},
        {"without the setting", false, wide / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto label = ui::makeView<ui::Label>({0, 0, c.width, 30});
        label->setText(text);
        label->setFont(gfx::Font::system(15));
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumFontSize(8);
        const auto font = label->fontFitting({c.width, 30});
        // The expected outcome follows from the case's own numbers: the set size where nothing
        // needs to shrink or may, the minimum where shrinking cannot suffice, and otherwise the
        // largest size that fits, to within half a point.
        if (!c.adjusts || c.width > wide) {
            EXPECT_EQ(font, gfx::Font::system(15));
        } else if (c.width < atEight) {
            EXPECT_EQ(font.pointSize(), 8);
        } else {
            EXPECT_LT(font.pointSize(), 15);
            EXPECT_GE(font.pointSize(), 8);
            EXPECT_LE(gfx::sizeWithFont(text, font).width, c.width) << "the whole text fits";
            EXPECT_GT(gfx::sizeWithFont(text, font.withSize(font.pointSize() + 0.5)).width, c.width)
                << "no larger size would";
            // And it is drawn so.
            auto plain = ui::makeView<ui::Label>({0, 0, c.width, 30});
            plain->setText(text);
            plain->setFont(font);
            // The same image, byte for byte, as a label simply given the fitted font, so
            // `fontFitting` and the drawing agree on the size.
            EXPECT_EQ(ui::render(*label)->pngData(), ui::render(*plain)->pngData());
        }
    }
}

// A label of more lines shrinks until its text shows whole in its box: no
// more lines than it shows, none cut between two characters of a word.
TEST_F(LabelTest, ALabelOfMoreLinesShrinksUntilItsLinesFitTheBox) {
    const gfx::Size tab{69.75, 36};
    struct Case {
        const char* what;
        std::string text;
        // 0 sets no limit, and the lines are then not compared one by one.
        int lines;
        bool hyphens;
        gfx::Size box;
        std::vector<std::string> shown;  // empty: not whole even at the minimum
    };
    const Case cases[] = {
        {"two dates over each other", "2005/06/18-2016/12/31", 2, true, tab, {"2005/06/18-", "2016/12/31"}},
        {"one date", "2005/06/18-", 2, true, tab, {"2005/06/18-"}},
        {"room for one line", "2005/06/18-2016/12/31", 2, true, {400, 36}, {"2005/06/18-2016/12/31"}},
        {"dates kept together", "2005/06/18-2016/12/31", 2, false, tab, {}},
        {"three lines asked of two", "2005/06/18-2016/12/31-2017/01/01", 2, true, tab, {}},
        {"Chinese in as many lines as it needs", "二〇一五年六月二〇一五年六月", 0, false, {60, 50}, {"all"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto label = ui::makeView<ui::Label>({0, 0, c.box.width, c.box.height});
        label->setText(c.text);
        label->setFont(gfx::Font::system(14));
        label->setNumberOfLines(c.lines);
        label->setBreaksLinesAfterHyphens(c.hyphens);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(9);
        const gfx::Font font = label->fontFitting(c.box);
        // Where the text cannot show whole at any allowed size, the font stays at the minimum, and
        // there are no whole lines to check.
        if (c.shown.empty()) {
            EXPECT_EQ(font.pointSize(), 9);
            continue;
        }
        std::vector<std::string> shown;
        std::string whole;
        double bottom = 0;
        for (const auto& line : label->drawnLines()) {
            shown.push_back(base::text::substring(c.text, {line.range.location, line.range.length}));
            whole += shown.back();
            EXPECT_LE(line.rect.width(), c.box.width);
            bottom = line.rect.maxY();
        }
        // The drawn lines joined in order give back the full text, so nothing was dropped or cut
        // short.
        EXPECT_EQ(whole, c.text);
        if (c.lines > 0) {
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_LE(bottom, c.box.height);
        EXPECT_GE(font.pointSize(), 10) << "readable";
        // No larger size shows it whole.
        if (font.pointSize() < 14) {
            gfx::TextLayout larger(c.text, font.withSize(font.pointSize() + 0.5));
            // "2005/06/18-" is 11 characters long, so 11 is the place just after the hyphen. The
            // text with a second hyphen inside it expects the minimum and has left the loop before
            // this point.
            if (c.hyphens) larger.setLineBreakOpportunities({11});
            larger.setMaxSize({c.box.width, 1000});
            // A larger size may fail in three ways: too tall for the box, a word broken in its
            // middle, or more lines than allowed.
            EXPECT_TRUE(larger.size().height > c.box.height || larger.wrapsInsideWords() ||
                        (c.lines > 0 && larger.lineCount() > c.lines));
        }
        // And a box of its own measures the same lines.
        label->setFrame({gfx::Point{}, label->sizeThatFits(c.box)});
        // The measured width may be rounded up to a whole point, from 69.75 to 70 for the narrow
        // box, and that must not change the font chosen.
        EXPECT_LE(label->frame().width(), std::ceil(c.box.width));
        EXPECT_EQ(label->fontFitting(label->bounds().size), font);
    }
}

TEST_F(LabelTest, TextIsObservedAndAttributedTextReplacesIt) {
    auto label = ui::makeView<ui::Label>();
    std::vector<std::pair<std::string, std::string>> seen;
    // The observer receives the old text and the new one, and is called even when they are equal,
    // as the second "a" shows.
    label->textObservers().add([&](const std::string& o, const std::string& n) { seen.emplace_back(o, n); });
    label->setText("a");
    label->setText("a");
    gfx::AttributedText rich("价格 ￥12");
    // The range is a start and a length in characters: 3 and 3 cover "￥12".
    rich.setColor(gfx::Color::orange(), {3, 3});
    label->setAttributedText(rich);
    EXPECT_EQ(label->text(), "价格 ￥12");
    label->setText("plain");
    // Plain text drops the attributed text, so its colours do not carry over to the new words.
    EXPECT_FALSE(label->attributedText().has_value());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], (std::pair<std::string, std::string>{"a", "a"}));
    EXPECT_EQ(seen[2].second, "价格 ￥12");
}

// Pixels of the drawn label darker than mid grey: white text over white has none of its own.
int darkPixels(ui::View& view) {
    auto image = ui::render(view);
    int dark = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            gfx::Color c = image->pixelAt(x, y);
            // The sum of the three channels below 1.5 means an average below 0.5.
            if (c.r() + c.g() + c.b() < 1.5) ++dark;
        }
    }
    return dark;
}

TEST_F(LabelTest, AShadowDrawsTheTextOnceMoreInItsOwnColourWhateverTheRunsSay) {
    for (bool attributed : {false, true}) {
        SCOPED_TRACE(attributed ? "attributed" : "plain");
        auto back = ui::makeView<ui::View>({0, 0, 120, 30});
        back->setBackgroundColor(gfx::Color::white());
        auto label = ui::makeView<ui::Label>({4, 4, 110, 22});
        label->setFont(gfx::Font::system(15));
        label->setTextColor(gfx::Color::white());
        if (attributed) {
            gfx::AttributedText line("林墨:大家好");
            // The run names white for the whole line, so a shadow that took its colour from the
            // runs would be invisible here.
            line.setColor(gfx::Color::white(), {0, line.length()});
            label->setAttributedText(line);
        } else {
            label->setText("林墨:大家好");
        }
        back->addSubview(label);
        // White text on a white backing gives a count of zero, so any dark pixel after this comes
        // from the shadow.
        EXPECT_EQ(darkPixels(*back), 0);
        label->setShadowColor(gfx::Color::fromWhite(0.1, 0.8));
        label->setShadowOffset({0.3, 0.3});
        EXPECT_GT(darkPixels(*back), 20);
        // Taking the colour away turns the shadow off, though its offset is still set.
        label->setShadowColor(std::nullopt);
        EXPECT_EQ(darkPixels(*back), 0);
    }
}

}  // namespace
