/*
 * Drives the chat input bar through typing, Return and keyboard movements and checks its size and
 * what it tells its delegate. The bar keeps its bottom edge fixed and changes height upwards, for
 * more text as well as for the keyboard. The listener records the heights and texts reported, so
 * the tests can also see when nothing was sent.
 */
#include "app/chat/QivHXMessageToolBar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ToolBarTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using Listener = kovi::testing::BarListener<QivHXMessageToolBarDelegate>;

class QivHXMessageToolBarTest : public kovi::testing::ToolBarTest<QivHXMessageToolBar, Listener> {
protected:
    QivHXMessageToolBarTest() : ToolBarTest(20) {}
};

TEST_F(QivHXMessageToolBarTest, ItIsNeverLowerThanItsInputRowAndItsFieldNeverTallerThanNinety) {
    EXPECT_EQ(bar->frame().height(), QivHXMessageToolBar::defaultHeight);
    // A height of 10 is raised to 46, which is the field's 36 points with 5 above and 5 below.
    bar->setFrame({0, 0, 320, 10});
    EXPECT_EQ(bar->frame().height(), 46);
    // Values above 90 are cut to 90, while lower ones are taken as they are.
    bar->setMaxTextInputViewHeight(200);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 90);
    bar->setMaxTextInputViewHeight(60);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 60);
    ASSERT_TRUE(bar->inputTextView);
    EXPECT_EQ(bar->inputTextView->frame(), (gfx::Rect{10, 5, 300, 36}));
}

TEST_F(QivHXMessageToolBarTest, TypingGrowsTheBarUpToAHundredPointsAndDeletingShrinksItBack) {
    const double bottom = bar->frame().maxY();
    auto& field = *bar->inputTextView;
    std::vector<double> rows;
    // Twelve long pieces are more than the field can show, so the growth has to run into its
    // limit.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(ui::testing::typeText(field, "一二三四五六七八九十一二三四五六七八九十"));
        rows.push_back(bar->toolbarView->frame().height());
    }
    EXPECT_GT(rows[1], rows[0]);
    // The field stops at 90, and with 5 points above and below the row stops at 100.
    EXPECT_EQ(rows.back(), 100);
    EXPECT_EQ(field.frame().height(), 90);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // It grew upwards, keeping its bottom edge.
    EXPECT_EQ(bar->frame().maxY(), bottom);

    while (!field.text().empty()) ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_EQ(bar->toolbarView->frame().height(), 46);
    EXPECT_EQ(field.frame().height(), 36);
    EXPECT_EQ(bar->frame().maxY(), bottom);
    // The delegate is given the height of the whole bar, and the last value it heard must match
    // the final frame.
    EXPECT_EQ(listener->heights.back(), bar->frame().height());
}

TEST_F(QivHXMessageToolBarTest, ReturnSendsTheTextEmptiesTheFieldAndSendsNothingWhenEmpty) {
    auto& field = *bar->inputTextView;
    ASSERT_TRUE(ui::testing::typeText(field, "主播好"));
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(listener->sent, (std::vector<std::string>{"主播好"}));
    EXPECT_EQ(field.text(), "");
    // Return in an empty field sends nothing and leaves no line break behind.
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(listener->sent.size(), 1u);
    EXPECT_EQ(field.text(), "");
}

TEST_F(QivHXMessageToolBarTest, TheBarRidesOnTheKeyboardAndComesBackDown) {
    const double bottom = bar->frame().maxY();
    // The three frames share the lower screen edge at 568: hidden starts right there, shown at 568
    // - 216 = 352, and taller at 568 - 252 = 316.
    const gfx::Rect hidden{0, 568, 320, 216};
    const gfx::Rect shown{0, 352, 320, 216};
    const gfx::Rect taller{0, 316, 320, 252};
    struct Step {
        gfx::Rect from, to;
        double height;
        bool extended;
    };
    // The bar's height includes the space behind the keyboard: 46 + 216 = 262, then 46 + 252 =
    // 298, then 46 again. Each step starts where the last one ended.
    const std::vector<Step> steps = {
        {hidden, shown, 46 + 216, true},
        {shown, taller, 46 + 252, true},
        {taller, hidden, 46, false},
    };
    for (const auto& step : steps) {
        keyboard(step.from, step.to);
        EXPECT_EQ(bar->frame().height(), step.height);
        EXPECT_EQ(bar->frame().maxY(), bottom);
        EXPECT_EQ(bar->isShowButtomView, step.extended);
        EXPECT_EQ(listener->heights.back(), step.height);
    }
    // Going down again when already down tells nobody.
    const std::size_t told = listener->heights.size();
    // The bar is already at 46, so although the keyboard reports a move there is no new height to
    // pass on.
    keyboard(shown, hidden);
    EXPECT_EQ(listener->heights.size(), told);
}

TEST_F(QivHXMessageToolBarTest, TheEmptyBarShowsItsHint) {
    // The bar is moved from the fixture's view onto a plain dark backdrop of its own size, so the
    // snapshot holds nothing else.
    auto holder = ui::makeView<ui::View>({0, 0, 320, 46});
    holder->setBackgroundColor(gfx::Color::fromRGB(60, 75, 90));
    bar->removeFromSuperview();
    bar->setFrame({0, 0, 320, 46});
    holder->addSubview(bar);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*holder), "live/input_bar"));
}

}  // namespace
