// The growing text view of input bars: its height follows the typed lines
// between its limits, the text scrolls once past the maximum, the delegate
// hears every height change, and the placeholder shows only while empty.

#include "platform/ui/GrowingTextView.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace kovi::testing {
namespace {

// Types into a live view and checks that its frame, its scrolling and the calls to its delegate
// agree after every step. The watcher stores what it is told, and the fixture wires it to a view
// 240 points wide with limits of one and six lines. Typing goes through the internal text view, as
// a user's would, while setText takes the path of code. The stored heights and the count of
// changes then show which path told the delegate what.
class HeightWatcher : public ui::GrowingTextViewDelegate {
public:
    // The frame is read inside the call and stored at the same index as the announced height. A
    // call that came after the resize would store the new height twice, and the comparison with
    // the previous entry would fail.
    void growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) override {
        heightBefore.push_back(view.frame().height());
        heights.push_back(height);
    }
    void growingTextView_didChangeHeight(ui::GrowingTextView& view, double height) override {
        EXPECT_DOUBLE_EQ(view.frame().height(), height) << "the frame has its new height when told after";
    }
    // Refuses a replacement only if it is exactly "#". Text that merely contains the sign would
    // pass, so the test depends on characters arriving one at a time.
    bool growingTextView_shouldChangeTextInRange(ui::GrowingTextView&, base::text::Range,
                                                 const std::string& text) override {
        return text != "#";
    }
    void growingTextViewDidChange(ui::GrowingTextView&) override { ++changes; }

    std::vector<double> heightBefore;
    std::vector<double> heights;
    int changes = 0;
};

class GrowingTextViewTest : public UiTest {
protected:
    GrowingTextViewTest() {
        input = ui::makeView<ui::GrowingTextView>({10, 300, 240, 25});
        input->setFont(gfx::Font::system(13));
        input->setMinNumberOfLines(1);
        input->setMaxNumberOfLines(6);
        input->setPlaceholder("请输入您的评论!");
        input->setDelegate(watcher);
        window->addSubview(input);
        runLoop();
    }
    // What `lines` lines of the 13-point font take with the text view's insets.
    static double linesHigh(int lines) { return std::ceil(gfx::Font::system(13).lineHeight() * lines + 16); }

    std::shared_ptr<ui::GrowingTextView> input;
    // Initialised before the constructor's body runs, so it already exists when the body hands it
    // to setDelegate.
    std::shared_ptr<HeightWatcher> watcher = std::make_shared<HeightWatcher>();
};

TEST_F(GrowingTextViewTest, GrowsWithEachLineUpToItsMaximumThenScrollsAndShrinksWhenEmptied) {
    EXPECT_NEAR(input->minHeight(), linesHigh(1), 1);
    EXPECT_NEAR(input->maxHeight(), linesHigh(6), 1);
    EXPECT_DOUBLE_EQ(input->frame().height(), input->minHeight()) << "one empty line to start with";

    // The steps build on each other: `typed` is added to what is there, while `lines` is the total
    // afterwards. So "\n三\n四" takes the text from two lines to four.
    struct Step {
        const char* typed;
        int lines;  // 0: at the maximum and scrolling
    };
    const Step steps[] = {{"第一行", 1}, {"\n第二行", 2}, {"\n三\n四", 4}, {"\n五\n六", 6}, {"\n七", 0}, {"\n八\n九", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(ui::testing::typeText(*input->internalTextView(), step.typed));
        runLoop();
        // The exact height comes from the text view's own measuring, at the full width and with
        // practically no limit on height. The check against linesHigh, within a point, keeps that
        // measure from being trusted on its own.
        const double expected = step.lines ? input->internalTextView()->sizeThatFits({240, 1e9}).height
                                           : input->maxHeight();
        EXPECT_DOUBLE_EQ(input->frame().height(), expected);
        if (step.lines) {
            EXPECT_NEAR(input->frame().height(), linesHigh(step.lines), 1);
        }
        EXPECT_EQ(input->isScrolling(), step.lines == 0);
        EXPECT_DOUBLE_EQ(input->frame().minY(), 300) << "the view keeps its top; its owner moves it";
        // The last line stays in view: the text's bottom is the scroller's visible bottom.
        const auto scroller = input->scrollView();
        EXPECT_DOUBLE_EQ(input->internalTextView()->frame().maxY(),
                         scroller->contentOffset().y + scroller->bounds().height());
    }
    EXPECT_EQ(input->text(), "第一行\n第二行\n三\n四\n五\n六\n七\n八\n九");
    EXPECT_DOUBLE_EQ(watcher->heights.back(), input->maxHeight()) << "told once on reaching the maximum";
    // Starts at 1 because the first report has no earlier one to compare with.
    for (std::size_t i = 1; i < watcher->heights.size(); ++i) {
        EXPECT_DOUBLE_EQ(watcher->heightBefore[i], watcher->heights[i - 1]) << "told before the frame changed";
    }

    // Both counts are taken before the text is emptied, so that the checks below see only what
    // setText caused: one more height and no more changes.
    const auto told = watcher->heights.size();
    const int changes = watcher->changes;
    input->setText("");
    EXPECT_DOUBLE_EQ(input->frame().height(), input->minHeight());
    EXPECT_FALSE(input->isScrolling());
    ASSERT_EQ(watcher->heights.size(), told + 1) << "the owner hears the shrink";
    EXPECT_DOUBLE_EQ(watcher->heights.back(), input->minHeight());
    EXPECT_EQ(watcher->changes, changes) << "text set in code is no typed change";
}

TEST_F(GrowingTextViewTest, ThePlaceholderShowsOnlyWhileEmptyAndRefusedCharactersStayOut) {
    // Searches again at each call and counts a missing label as not shown, so either hiding or
    // removing the label would do.
    auto placeholderShown = [&] {
        auto label = ui::testing::findLabel(*input, "请输入您的评论!");
        return label && ui::testing::isVisible(*label);
    };
    EXPECT_TRUE(placeholderShown());
    ASSERT_TRUE(ui::testing::typeText(*input->internalTextView(), "a#b"));
    EXPECT_EQ(input->text(), "ab");
    // One change each for "a" and "b"; the refused "#" is not counted.
    EXPECT_EQ(watcher->changes, 2);
    EXPECT_FALSE(placeholderShown());
    ASSERT_TRUE(ui::testing::pressBackspace());
    ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_TRUE(placeholderShown());
    input->setPlaceholder("@青山");
    runLoop();
    EXPECT_TRUE(ui::testing::findLabel(*input, "@青山"));
    // The typing went to the internal text view, yet the outer view is asked, so it has to answer
    // for the focus of its inner one and give it up too.
    EXPECT_TRUE(input->isFirstResponder());
    EXPECT_TRUE(input->resignFirstResponder());
    EXPECT_FALSE(input->isFirstResponder());
}

TEST_F(GrowingTextViewTest, LineLimitsKeepAtLeastOneLineAndTheMaximumNeverBelowTheMinimum) {
    struct Case {
        int min;
        int max;
        int keptMin;
        int keptMax;
    };
    // A minimum of 0 is raised to 1, and a maximum of 2 under a minimum of 3 is raised to 3; the
    // last pair is kept as given. One view goes through all the cases, so each starts from the
    // limits the case before left behind.
    const Case cases[] = {{0, 6, 1, 6}, {3, 2, 3, 3}, {2, 4, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        input->setMinNumberOfLines(c.min);
        input->setMaxNumberOfLines(c.max);
        EXPECT_EQ(input->minNumberOfLines(), c.keptMin);
        EXPECT_EQ(input->maxNumberOfLines(), c.keptMax);
        EXPECT_DOUBLE_EQ(input->frame().height(), input->minHeight()) << "an empty text is as high as the minimum";
    }
}

}  // namespace
}  // namespace kovi::testing
