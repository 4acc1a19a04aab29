#include "platform/ui/Label.hpp"

#include <gtest/gtest.h>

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
    label->setFont(std::nullopt);
    EXPECT_EQ(label->font(), gfx::Font::system(17));
}

TEST_F(LabelTest, SizeToFitMeasuresWithTheSameLayoutThatDraws) {
    auto label = ui::makeView<ui::Label>({71, 9, 0, 0});
    label->setText("张三 Zhang San 😀");
    label->setFont(gfx::Font::system(15));
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, gfx::sizeWithFont("张三 Zhang San 😀", gfx::Font::system(15)));
    EXPECT_EQ(label->frame().origin, gfx::Point(71, 9));
    EXPECT_EQ(ui::makeView<ui::Label>()->sizeThatFits({100, 100}), gfx::Size(0, 0));
}

TEST_F(LabelTest, UnlimitedLinesWrapAtTheWidthAskedFor) {
    auto label = ui::makeView<ui::Label>();
    label->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    label->setFont(gfx::Font::system(12));
    gfx::Size oneLine = label->sizeThatFits({100, 0});
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    gfx::Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(oneLine.width, 100);
    gfx::TextLayout layout(label->text(), label->font(), {0, gfx::LineBreakMode::CharWrap});
    layout.setMaxSize({100, gfx::Size::unlimited().height});
    EXPECT_EQ(wrapped.height, layout.roundedSize().height);
    EXPECT_GE(layout.lineCount(), 3);
}

TEST_F(LabelTest, AOneLineTextTooWideShrinksToFitButNoFurtherThanTheMinimum) {
    const std::string text = "二〇一五年六月";
    const double wide = gfx::sizeWithFont(text, gfx::Font::system(15)).width;
    const double atEight = gfx::sizeWithFont(text, gfx::Font::system(8)).width;
    struct Case {
        const char* what;
        bool adjusts;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"room enough", true, wide + 1, 1},
        {"two thirds of the room", true, wide * 2 / 3, 1},
        {"less than the minimum needs", true, atEight / 2, 1},
        {"without the setting", false, wide / 2, 1},
        {"on more than one line", true, wide / 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto label = ui::makeView<ui::Label>({0, 0, c.width, 30});
        label->setText(text);
        label->setFont(gfx::Font::system(15));
        label->setNumberOfLines(c.lines);
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumFontSize(8);
        const auto font = label->fontFittingWidth(c.width);
        if (!c.adjusts || c.lines != 1 || c.width > wide) {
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
            EXPECT_EQ(ui::render(*label)->pngData(), ui::render(*plain)->pngData());
        }
    }
}

TEST_F(LabelTest, TextIsObservedAndAttributedTextReplacesIt) {
    auto label = ui::makeView<ui::Label>();
    std::vector<std::pair<std::string, std::string>> seen;
    label->textObservers().add([&](const std::string& o, const std::string& n) { seen.emplace_back(o, n); });
    label->setText("a");
    label->setText("a");
    gfx::AttributedText rich("价格 ￥12");
    rich.setColor(gfx::Color::orange(), {3, 3});
    label->setAttributedText(rich);
    EXPECT_EQ(label->text(), "价格 ￥12");
    label->setText("plain");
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
            line.setColor(gfx::Color::white(), {0, line.length()});
            label->setAttributedText(line);
        } else {
            label->setText("林墨:大家好");
        }
        back->addSubview(label);
        EXPECT_EQ(darkPixels(*back), 0);
        label->setShadowColor(gfx::Color::fromWhite(0.1, 0.8));
        label->setShadowOffset({0.3, 0.3});
        EXPECT_GT(darkPixels(*back), 20);
        label->setShadowColor(std::nullopt);
        EXPECT_EQ(darkPixels(*back), 0);
    }
}

}  // namespace
