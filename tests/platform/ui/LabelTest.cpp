#include "platform/ui/Label.hpp"

#include <gtest/gtest.h>

#include "platform/gfx/TextLayout.hpp"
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

}  // namespace
