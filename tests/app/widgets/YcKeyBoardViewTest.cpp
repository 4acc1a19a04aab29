/*
 * Drives the reply bar as a person would, by tapping, typing and pressing keys, and checks its
 * frames and what it tells its delegate. The fixture places a 44-point bar at y 400 in the test
 * window, with a delegate that keeps each text it is told of. The bar keeps its enlarged state
 * between edits, so the growth test runs its steps in order on one bar.
 */
#include "app/widgets/YcKeyBoardView.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

struct ReplyScreen : YcKeyBoardViewDelegate {
    // Keeps the text as it stood at the moment of the call, since the tests change the text view
    // afterwards.
    void keyBoardViewHide(YcKeyBoardView&, ui::TextView& textView) override { sent.push_back(textView.text()); }
    std::vector<std::string> sent;
};

class YcKeyBoardViewTest : public kovi::testing::WidgetUiTest {
protected:
    YcKeyBoardViewTest() {
        bar = ui::makeView<YcKeyBoardView>({0, 400, 320, 44});
        bar->setDelegate(screen);
        window->addSubview(bar);
        runLoop();
    }

    // Declared before the bar, so it exists when the constructor body sets it as delegate and
    // outlives the fixture's own hold on the bar.
    std::shared_ptr<ReplyScreen> screen = std::make_shared<ReplyScreen>();
    std::shared_ptr<YcKeyBoardView> bar;
};

TEST_F(YcKeyBoardViewTest, PlacesTheTextViewAndTheSendButton) {
    // This is the width the one-line limit is measured against, and it is not the 243 points of
    // the text view's frame.
    EXPECT_EQ(bar->textViewWidth(), 300);
    EXPECT_EQ(bar->textView()->frame(), gfx::Rect(10, 4, 243, 36));
    // The text view ends at 10 + 243 = 253, a gap of 10 follows, and the button ends at 310, 10
    // short of the right edge.
    EXPECT_EQ(bar->sendButton()->frame(), gfx::Rect(263, 4, 47, 36));
    EXPECT_EQ(bar->sendButton()->currentTitle(), "发送");
    EXPECT_EQ(bar->textView()->font(), gfx::Font::system(20));
}

TEST_F(YcKeyBoardViewTest, GrowsWhenTheTextPassesOneLineAndShrinksBack) {
    const gfx::Font font = gfx::Font::system(20);
    struct Step {
        std::string text;
        bool enlarged;
        const char* picture;  // the stored picture of an enlarged bar
    };
    // Texts whose one-line width falls either side of the 300-point measure.
    const std::string shortText = "一条回复";
    // Grown piece by piece until it just passes 300 points, so the test follows the font instead
    // of relying on a fixed number of characters.
    std::string longText = shortText;
    while (gfx::sizeWithFont(longText, font).width <= 300) longText += "很好";
    const std::vector<Step> steps = {{shortText, false, nullptr},
                                     {longText, true, "input_bar_enlarged"},
                                     {longText + "再", true, "input_bar_enlarged_longer"},
                                     {shortText, false, nullptr},
                                     {"", false, nullptr}};
    ASSERT_TRUE(ui::testing::tap(*bar->textView()));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        bar->textView()->setText("");
        // An empty step types a character and deletes it again, so that the empty text comes from
        // an edit by key.
        ASSERT_TRUE(ui::testing::typeText(*bar->textView(), step.text.empty() ? std::string("x") : step.text));
        if (step.text.empty()) {
            ASSERT_TRUE(ui::testing::pressBackspace());
        }
        EXPECT_EQ(bar->isChange(), step.enlarged);
        EXPECT_EQ(bar->reduce(), step.enlarged);
        // The bar doubles from 44 to 88 about its centre: the top rises by 22 to 378 and the
        // middle stays at 422. The text view gains the same 22, from 36 to 58. A still longer text
        // adds nothing more.
        EXPECT_EQ(bar->frame(), step.enlarged ? gfx::Rect(0, 378, 320, 88) : gfx::Rect(0, 400, 320, 44));
        EXPECT_EQ(bar->textView()->frame().height(), step.enlarged ? 58 : 36);
        if (step.enlarged) {
            EXPECT_TRUE(matchesSnapshot(*ui::render(*window), step.picture));
        }
    }
    ASSERT_TRUE(ui::testing::typeText(*bar->textView(), shortText));
    ASSERT_TRUE(matchesSnapshot(*ui::render(*window), "input_bar"));
}

TEST_F(YcKeyBoardViewTest, ReturnSendsWithoutABreakAndSendAlwaysTellsTheDelegate) {
    ASSERT_TRUE(ui::testing::tap(*bar->textView()));
    ASSERT_TRUE(ui::testing::typeText(*bar->textView(), "好画"));
    ASSERT_TRUE(ui::testing::pressReturn());
    // Return is taken as the order to send: no line break enters the text, and the text stays in
    // place after sending.
    EXPECT_EQ(bar->textView()->text(), "好画");
    EXPECT_EQ(screen->sent, (std::vector<std::string>{"好画"}));

    bar->textView()->setText("");
    EXPECT_TRUE(ui::testing::tap(*bar->sendButton()));
    // Send reports even an empty text.
    EXPECT_EQ(screen->sent, (std::vector<std::string>{"好画", ""}));

    // With no delegate set, Return must still be kept out of the text, and nothing more is
    // recorded.
    bar->setDelegate({});
    ASSERT_TRUE(ui::testing::tap(*bar->textView()));
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(bar->textView()->text(), "");
    EXPECT_EQ(screen->sent.size(), 2u);
}

}  // namespace
