/*
 * Builds each small widget in the test window and checks the frames, colours and texts it ends up
 * with, and what a tap on it sets off. Pictures that a widget names are first written into the
 * test's own bundle by bundlePicture, so each name has a file behind it. Taps go through the
 * driver, either at a window point, where the topmost view decides who gets it, or straight at a
 * view. Expected text heights are measured with the same font, width and wrap mode rather than
 * written as numbers.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/AutoSizeLabel.hpp"
#include "app/widgets/CellLableButton.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MarkView.hpp"
#include "app/widgets/UIImageView+ZKControl.hpp"
#include "app/widgets/UILabel+ZKControl.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace {

class SmallControlsTest : public kovi::testing::WidgetUiTest {};

TEST_F(SmallControlsTest, TheSearchFieldShowsItsMagnifierHalfSizeAtTheLeft) {
    bundlePicture("search", {30, 30}, gfx::Color::gray());  // 60 x 60 pixels at 2x: 30 x 30 points
    auto field = ui::makeView<CusSearchView>({10, 80, 300, 30});
    window->addSubview(field);
    auto left = field->leftView();
    ASSERT_TRUE(left);
    // The 30 x 30 picture is drawn at 15 x 15. In a field 30 high that leaves (30 - 15) / 2 = 7.5
    // above it. The picture starts 6 points in and ends at 21, so a width of 24 keeps 3 points
    // between it and the text.
    EXPECT_EQ(left->frame(), gfx::Rect(0, 7.5, 24, 15));
    ASSERT_EQ(left->subviews().size(), 1u);
    EXPECT_EQ(left->subviews()[0]->frame(), gfx::Rect(6, 0, 15, 15));
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Always);
    EXPECT_EQ(field->backgroundColor(), gfx::Color::white());
}

TEST_F(SmallControlsTest, TheCoverSwallowsTapsAndTellsOnlyADelegateThatListens) {
    struct Listener : MarkViewDelegate {
        void markViewClicked() override { ++taps; }
        int taps = 0;
    };
    auto under = ui::Button::buttonWithType(ui::ButtonType::Custom);
    under->setFrame({0, 100, 320, 100});
    int buttonTaps = 0;
    under->addAction([&buttonTaps] { ++buttonTaps; }, ui::ControlEvents::TouchUpInside);
    window->addSubview(under);
    auto cover = ui::makeView<MarkView>({0, 0, 320, 568});
    // The cover is added after the button and so lies over it. The tap at (160, 150) is inside
    // both, as the button spans y 100 to 200, which is what makes a zero buttonTaps meaningful.
    window->addSubview(cover);
    EXPECT_FALSE(cover->backgroundColor());

    auto listener = std::make_shared<Listener>();
    cover->setDelegate(listener);
    EXPECT_TRUE(ui::testing::tap(*window, {160, 150}));
    EXPECT_EQ(listener->taps, 1);
    EXPECT_EQ(buttonTaps, 0);

    // Overrides nothing, so a tap runs the default markViewClicked. The cover must still take the
    // tap, and the button below must stay untouched.
    struct Deaf : MarkViewDelegate {};
    auto deaf = std::make_shared<Deaf>();
    cover->setDelegate(deaf);
    EXPECT_TRUE(ui::testing::tap(*window, {160, 150}));
    EXPECT_EQ(buttonTaps, 0);
}

TEST_F(SmallControlsTest, TheLabelFitsItsHeightToItsTextOnceItHasFittedItself) {
    auto label = ui::makeView<AutoSizeLabel>({10, 10, 100, 20});
    label->setFont(gfx::Font::system(14));
    label->setText("短");
    // Fitting is off until autosize is called: the text set so far has added no frame observer.
    // From autosize on, a new text or a new width sets the height again.
    EXPECT_FALSE(label->isBindKVO());
    EXPECT_TRUE(label->frameObservers().empty());
    label->autosize();
    EXPECT_TRUE(label->isBindKVO());
    gfx::ParagraphStyle charWrap;
    charWrap.lineBreakMode = gfx::LineBreakMode::CharWrap;
    // The height of 20000 is there only so that the measure is never cut off. Width and wrap mode
    // must match the label's own, because the frame is compared exactly.
    const double oneLine = gfx::boundingRect("短", label->font(), {100, 20000}, charWrap).height();
    EXPECT_EQ(label->frame(), gfx::Rect(10, 10, 100, oneLine));

    const std::string long_text = "一条很长的评论，要写满三行才能看完它的全部内容。";
    label->setText(long_text);
    const double threeLines = gfx::boundingRect(long_text, label->font(), {100, 20000}, charWrap).height();
    // Two lines would measure about twice oneLine, so a factor of 2.5 proves that the text really
    // wraps to a third line at 100 points.
    EXPECT_GT(threeLines, 2.5 * oneLine);
    EXPECT_EQ(label->frame().height(), threeLines);
    EXPECT_EQ(label->numberOfLines(), 0);

    // The same text again changes nothing; a wider frame fits it again.
    int frameSets = 0;
    // Added after the label has fitted the long text, so the count starts from a settled frame and
    // any further frame change would show.
    label->frameObservers().add([&frameSets](const gfx::Rect&, const gfx::Rect&) { ++frameSets; });
    label->setText(long_text);
    EXPECT_EQ(frameSets, 0);
    label->setFrame({10, 10, 400, threeLines});
    // The frame was set with the old three-line height, so this holds only if the label measured
    // again at 400 points.
    EXPECT_EQ(label->frame().height(), gfx::boundingRect(long_text, label->font(), {400, 20000}, charWrap).height());

    auto never = ui::makeView<AutoSizeLabel>({0, 0, 50, 20});
    never->setText("x");
    never.reset();  // tears down without observations to remove
}

TEST_F(SmallControlsTest, TheBlockButtonRunsItsBlockAndColoursItsTitleByState) {
    bundlePicture("tab_on", {60, 30}, gfx::Color::fromRGB(101, 203, 208));
    bundlePicture("tab", {60, 30}, gfx::Color::fromWhite(0.9));
    std::vector<myButton*> clicked;
    // Of the two picture names the first is for the selected state and the second for the normal
    // one, as the checks around setSelected show.
    auto button = myButton::buttonWithFrame({20, 100, 120, 30}, 14, "详情", ui::ButtonType::Custom, "tab_on", "tab",
                                            [&clicked](myButton& b) { clicked.push_back(&b); });
    window->addSubview(button);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::fromRGB(77, 77, 77));
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 14);
    EXPECT_TRUE(button->currentBackgroundImage());
    button->setSelected(true);
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::fromRGB(101, 203, 208));
    EXPECT_EQ(button->currentBackgroundImage(), gfx::Image::named("tab_on"));

    EXPECT_TRUE(ui::testing::tap(*button));
    // The block gets the button itself, not a copy, so the address it recorded equals
    // button.get(), and a single tap gives a single entry.
    EXPECT_EQ(clicked, (std::vector<myButton*>{button.get()}));

    // Without picture names there is no background image in the normal state, and the requested
    // button type is still kept.
    auto bare = myButton::buttonWithFrame({0, 0, 10, 10}, 12, "", ui::ButtonType::System, std::nullopt, std::nullopt,
                                          [](myButton&) {});
    EXPECT_EQ(bare->buttonType(), ui::ButtonType::System);
    EXPECT_FALSE(bare->currentBackgroundImage());
}

TEST_F(SmallControlsTest, BuildingBlocksCarryTheirDataLinesAndTexts) {
    auto cus = ui::makeView<CusButton>({0, 0, 40, 40});
    // The value is wrapped as std::string on purpose: any_cast needs the exact stored type, and a
    // bare literal would be stored as const char* and make the cast below throw.
    cus->setData(std::string("post-7"));
    EXPECT_EQ(std::any_cast<std::string>(cus->data()), "post-7");

    auto lined = ui::makeView<CellLableButton>({0, 0, 300, 44});
    EXPECT_EQ(lined->splateView1()->frame(), gfx::Rect(0, 0, 300, 0.5));
    // The lower line sits inside the bottom edge: 44 - 0.5 = 43.5.
    EXPECT_EQ(lined->splateView2()->frame(), gfx::Rect(0, 43.5, 300, 0.5));
    EXPECT_EQ(lined->subviews()[1], lined->nameLable());
    lined->refleshDataWithName("收货地址", 15);
    // The second argument is the left inset. The label keeps the rest of the width, 300 - 15 =
    // 285, and the full height.
    EXPECT_EQ(lined->nameLable()->frame(), gfx::Rect(15, 0, 285, 44));
    EXPECT_EQ(lined->nameLable()->text(), "收货地址");

    bundlePicture("badge", {20, 20}, gfx::Color::red());
    auto image = imageViewWithFrame({1, 2, 20, 20}, "badge");
    EXPECT_EQ(image->frame(), gfx::Rect(1, 2, 20, 20));
    EXPECT_EQ(image->image(), gfx::Image::named("badge"));
    auto label = labelWithFrame({0, 0, 100, 20}, "价格", 13);
    EXPECT_EQ(label->text(), "价格");
    EXPECT_EQ(label->font(), gfx::Font::system(13));
    EXPECT_EQ(boldLabelWithFrame({0, 0, 100, 20}, "价格", 13)->font(), gfx::Font::boldSystem(13));
}

}  // namespace
