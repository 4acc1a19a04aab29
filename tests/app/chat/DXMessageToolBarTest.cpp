/*
 * Drives the chat input bar through taps, typed text and direct calls, then checks its geometry,
 * its mode and what its delegate heard. The listener gathers heights and sent texts in its base,
 * and mode changes and recording gestures in events. After a tap the main run loop is run to idle,
 * so that queued work is done before the bar is measured. Height is added above the bar while its
 * bottom edge stays put. The last tests take the text field alone: its defaults, the shortening of
 * its hint and its line count.
 */
#include "app/chat/DXMessageToolBar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/DXRecordView.hpp"
#include "app/chat/Emoji.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ToolBarTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

// Keeps mode and gesture reports as words in order. Cancel and finish also note whether the record
// view's timer runs at that moment, which shows whether the delegate is told before or after the
// view is stopped.
struct Listener : kovi::testing::BarListener<DXMessageToolBarDelegate> {
    void didStyleChangeToRecord(bool record) override { events.push_back(record ? "record" : "keyboard"); }
    void didStartRecordingVoiceAction(ui::View&) override { events.push_back("start"); }
    void didCancelRecordingVoiceAction(ui::View& view) override {
        events.push_back(std::string("cancel") + (recordTimerRunning(view) ? " while running" : ""));
    }
    void didFinishRecoingVoiceAction(ui::View& view) override {
        events.push_back(std::string("finish") + (recordTimerRunning(view) ? " while running" : ""));
    }
    void didDragOutsideAction(ui::View&) override { events.push_back("outside"); }
    void didDragInsideAction(ui::View&) override { events.push_back("inside"); }
    static bool recordTimerRunning(ui::View& view) {
        auto* record = dynamic_cast<DXRecordView*>(&view);
        return record && record->isTimerRunning();
    }
    std::vector<std::string> events;
};

class DXMessageToolBarTest : public kovi::testing::ToolBarTest<DXMessageToolBar, Listener> {
protected:
    DXMessageToolBarTest() : ToolBarTest(30) {
        // The keyboard follows the first responder from its first use on.
        (void)ui::Keyboard::shared();
    }
    // ASSERT_TRUE returns from this helper alone, so after a failed tap the test is marked failed
    // but its later steps still run.
    void tap(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(ui::testing::tap(*button));
        base::RunLoop::main().runUntilIdle();
    }
    // Which of the four modes shows.
    std::string mode() const {
        // The first selected button names the mode. With none selected it is text mode, whether or
        // not the keyboard is up.
        if (bar->styleChangeButton->isSelected()) return "voice";
        if (bar->faceButton->isSelected()) return "emoji";
        if (bar->moreButton->isSelected()) return "more";
        return "text";
    }
};

TEST_F(DXMessageToolBarTest, TheRowIsFortySixHighWithItsButtonsAroundTheField) {
    EXPECT_EQ(bar->frame().height(), 46);
    EXPECT_EQ(DXMessageToolBar::defaultHeight(), 46);
    bar->setFrame({0, 0, 320, 30});
    EXPECT_EQ(bar->frame().height(), 46);
    // The limit has a limit of its own: 500 is stored as 200, while 120 lies below that and is
    // kept.
    bar->setMaxTextInputViewHeight(500);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 200);
    bar->setMaxTextInputViewHeight(120);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 120);

    // On a 320-point bar the more button ends at 312, 8 from the edge, the emoji button ends at
    // 268, 8 before it, and the field fills 50 to 222. They are 36 high with 5 above and below,
    // which makes the 46 of the row.
    EXPECT_EQ(bar->styleChangeButton->frame(), (gfx::Rect{8, 5, 36, 36}));
    EXPECT_EQ(bar->moreButton->frame(), (gfx::Rect{276, 5, 36, 36}));
    EXPECT_EQ(bar->faceButton->frame(), (gfx::Rect{232, 5, 36, 36}));
    EXPECT_EQ(bar->inputTextView->frame(), (gfx::Rect{50, 5, 172, 36}));
    EXPECT_EQ(bar->recordButton->frame(), bar->inputTextView->frame());
    EXPECT_TRUE(bar->recordButton->isHidden());
    EXPECT_EQ(bar->faceView->frame().height(), 200);
    EXPECT_EQ(bar->moreView->frame().height(), 80);
    EXPECT_EQ(bar->inputTextView->placeHolder(), "说点什么吧");
}

TEST_F(DXMessageToolBarTest, TextGrowsTheRowUpToTwoHundredAndShrinksBackTellingEachChangeOnce) {
    bar->setFrame({0, 0, 320, 46});
    bar->setMaxTextInputViewHeight(200);
    // The bar grows upwards, so this edge must still hold after growing and after shrinking.
    const double bottom = bar->frame().maxY();
    auto& field = *bar->inputTextView;
    // Thirty runs of twenty characters are far more than 200 points of field can show, so it is
    // the limit that stops the growth. The field's 200 plus 5 above and below gives a row of 210.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(ui::testing::typeText(field, "一二三四五六七八九十一二三四五六七八九十"));
    EXPECT_EQ(field.frame().height(), 200);
    EXPECT_EQ(bar->toolbarView->frame().height(), 210);
    EXPECT_EQ(bar->frame().maxY(), bottom);
    EXPECT_TRUE(std::is_sorted(listener->heights.begin(), listener->heights.end()));
    // No height is told twice in a row: only changes are told.
    EXPECT_EQ(std::adjacent_find(listener->heights.begin(), listener->heights.end()), listener->heights.end());

    // The keyboard goes; the grown row stays.
    bar->endEditing(true);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(bar->frame().height(), 210);
    listener->heights.clear();
    // Text set in code is followed by a direct call of textViewDidChange to fit the row again: one
    // short line takes the field from 200 to 36 and the bar from 210 to 46.
    field.setText("短");
    bar->textViewDidChange(field);
    EXPECT_EQ(field.frame().height(), 36);
    EXPECT_EQ(bar->frame().height(), 46);
    EXPECT_EQ(bar->frame().maxY(), bottom);
    EXPECT_EQ(listener->heights, (std::vector<double>{46}));
    bar->textViewDidChange(field);
    EXPECT_EQ(listener->heights.size(), 1u);
}

TEST_F(DXMessageToolBarTest, ReturnSendsTheWholeTextEvenSpacesAndNothingWhenEmpty) {
    auto& field = *bar->inputTextView;
    struct Case {
        std::string typed;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{"", {}}, {"   ", {"   "}}, {"你好 😊", {"你好 😊"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        listener->sent.clear();
        if (!c.typed.empty()) {
            ASSERT_TRUE(ui::testing::typeText(field, c.typed));
        }
        // The return key reaches the bar as an inserted newline. The whole field is sent although
        // the range is an empty one at the start, and it is cleared, so the next case begins
        // empty.
        bar->textView_shouldChangeTextInRange(field, {0, 0}, "\n");
        EXPECT_EQ(listener->sent, c.sent);
        EXPECT_EQ(field.text(), "");
    }
    EXPECT_TRUE(field.enablesReturnKeyAutomatically());
}

TEST_F(DXMessageToolBarTest, TheEmojiPanelAppendsFacesDeletesWholeFacesAndSendsOnlyText) {
    const std::string smile = Emoji::emojiWithCode(0x1F60A);
    auto& field = *bar->inputTextView;
    ASSERT_TRUE(ui::testing::typeText(field, "ab"));
    bar->selectedFacialView(smile, false);
    EXPECT_EQ(field.text(), "ab" + smile);
    // Four deletions from two letters and a smile: the first takes the whole emoji, though it is
    // two UTF-16 units, the next two take a letter each, and the last leaves the empty field as it
    // is.
    for (const auto& expected : {std::string("ab"), std::string("a"), std::string(""), std::string("")}) {
        bar->selectedFacialView(std::nullopt, true);
        EXPECT_EQ(field.text(), expected);
    }
    // An emoji that is not a face of the panel still goes whole.
    field.setText("x🎨");
    bar->selectedFacialView(std::nullopt, true);
    EXPECT_EQ(field.text(), "x");

    field.setText("");
    bar->sendFace();
    EXPECT_TRUE(listener->sent.empty());
    bar->selectedFacialView(smile, false);
    bar->sendFace();
    EXPECT_EQ(listener->sent, (std::vector<std::string>{smile}));
    EXPECT_EQ(field.text(), "");
}

TEST_F(DXMessageToolBarTest, TheButtonsSwitchBetweenTheFourModesWithTheirHeights) {
    // The keyboard rises and falls with the field, as the system's does.
    const double keyboard = ui::Keyboard::kHeight;
    auto& field = *bar->inputTextView;
    const double bottom = bar->frame().maxY();

    // The keyboard up, then the emoji button: the panel replaces it.
    ASSERT_TRUE(ui::testing::tap(field));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_EQ(bar->frame().height(), 46 + keyboard);
    tap(bar->faceButton);
    EXPECT_EQ(mode(), "emoji");
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(bar->activityButtomView, bar->faceView);
    EXPECT_EQ(bar->frame().height(), 46 + 200);
    EXPECT_EQ(bar->frame().maxY(), bottom);

    // Again: the keyboard comes back and the panel goes.
    tap(bar->faceButton);
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_EQ(mode(), "text");
    // The keyboard is no panel of the bar, so in text mode activityButtomView is null and the
    // height beyond 46 is the keyboard's.
    EXPECT_EQ(bar->activityButtomView, nullptr);
    EXPECT_EQ(bar->faceView->superview(), nullptr);
    EXPECT_EQ(bar->frame().height(), 46 + keyboard);

    // The emoji panel, then a tap in the field: the keyboard takes its place.
    tap(bar->faceButton);
    ASSERT_EQ(mode(), "emoji");
    // Here the field gains focus by its own tap instead of through the emoji button, and the end
    // state must be the same: no panel, keyboard up.
    ASSERT_TRUE(ui::testing::tap(field));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(mode(), "text");
    EXPECT_EQ(bar->activityButtomView, nullptr);
    EXPECT_EQ(bar->frame().height(), 46 + keyboard);

    // The more panel.
    tap(bar->moreButton);
    EXPECT_EQ(mode(), "more");
    EXPECT_EQ(bar->activityButtomView, bar->moreView);
    EXPECT_EQ(bar->frame().height(), 46 + 80);

    // Voice mode: text cleared, the row back to 46, the talk button in the field's place.
    field.setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    bar->textViewDidChange(field);
    // The row must really be taller than 46 here, or the check after the switch to voice would
    // prove nothing about collapsing it. The more panel was opened above, so its 80 points have to
    // go too.
    ASSERT_GT(bar->toolbarView->frame().height(), 46);
    tap(bar->styleChangeButton);
    EXPECT_EQ(mode(), "voice");
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(bar->frame().height(), 46);
    EXPECT_EQ(bar->frame().maxY(), bottom);
    EXPECT_FALSE(bar->recordButton->isHidden());
    EXPECT_TRUE(field.isHidden());
    EXPECT_EQ(listener->events.back(), "record");

    // Ending editing keeps voice mode.
    bar->endEditing(true);
    EXPECT_EQ(mode(), "voice");
    EXPECT_FALSE(bar->recordButton->isHidden());

    // Back to the keyboard.
    tap(bar->styleChangeButton);
    EXPECT_EQ(mode(), "text");
    EXPECT_TRUE(bar->recordButton->isHidden());
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_EQ(bar->frame().height(), 46 + keyboard);
    EXPECT_EQ(listener->events.back(), "keyboard");
}

TEST_F(DXMessageToolBarTest, TheTalkButtonReportsItsGesturesAndReleasingTakesTheRecordViewAway) {
    tap(bar->styleChangeButton);
    listener->events.clear();
    struct Case {
        std::vector<ui::ControlEvents> gestures;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {{ui::ControlEvents::TouchDown, ui::ControlEvents::TouchUpInside}, {"start", "finish"}},
        // Outside: the delegate cancels before the record view is told, so its timer still runs.
        {{ui::ControlEvents::TouchDown, ui::ControlEvents::TouchDragExit, ui::ControlEvents::TouchUpOutside},
         {"start", "outside", "cancel while running"}},
        {{ui::ControlEvents::TouchDown, ui::ControlEvents::TouchDragExit, ui::ControlEvents::TouchDragEnter,
          ui::ControlEvents::TouchUpInside},
         {"start", "outside", "inside", "finish"}},
    };
    for (const auto& c : cases) {
        listener->events.clear();
        // The owner shows the record view when recording starts.
        window->addSubview(bar->recordView);
        for (auto gesture : c.gestures) bar->recordButton->sendActions(gesture);
        // A plain "finish" means the timer had already stopped when the delegate was called, the
        // reverse of the order on cancelling.
        EXPECT_EQ(listener->events, c.events);
        EXPECT_EQ(bar->recordView->superview(), nullptr);
    }
    window->addSubview(bar->recordView);
    listener->events.clear();
    // This takes the view away without telling the delegate, unlike a release outside the button.
    bar->cancelTouchRecord();
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(bar->recordView->superview(), nullptr);
}

TEST_F(DXMessageToolBarTest, TypedTextShowsInTheFieldAtSixteenPoints) {
    // Twelve full-width characters at 16 points need about 192 points, more than the 172 the field
    // has on a 320-point bar, so the text wraps.
    bar->inputTextView->insertText("这幅山水还有更大的尺寸吗");
    base::RunLoop::main().runUntilIdle();
    // Two lines of it: the row has grown to hold them.
    const double height = bar->frame().height();
    EXPECT_GT(height, 46);
    auto holder = ui::makeView<ui::View>({0, 0, 320, height});
    holder->setBackgroundColor(gfx::Color::fromRGB(248, 248, 248));
    bar->removeFromSuperview();
    bar->setFrame({0, 0, 320, height});
    holder->addSubview(bar);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*holder), "chat/input_bar_typed"));
}

}  // namespace

namespace {

class XHMessageTextViewTest : public kovi::testing::AppTest {};

TEST_F(XHMessageTextViewTest, AFieldIsMadeForTypingSixteenPointTextOnWhite) {
    auto field = ui::makeView<XHMessageTextView>({0, 0, 200, 36});
    EXPECT_EQ(field->font(), gfx::Font::system(16));
    EXPECT_EQ(field->backgroundColor(), gfx::Color::white());
    EXPECT_EQ(field->scrollIndicatorInsets(), (gfx::EdgeInsets{10, 0, 10, 8}));
    EXPECT_FALSE(field->scrollsToTop()) << "a status-bar tap scrolls the page, not the field";
    EXPECT_EQ(field->autoresizingMask(), ui::Autoresizing::FlexibleWidth);
    EXPECT_EQ(field->placeHolderTextColor(), gfx::Color::lightGray());
}

TEST_F(XHMessageTextViewTest, ALongHintIsCutToALineLessEightAndLinesCountByALinesWorthOfCharacters) {
    auto field = ui::makeView<XHMessageTextView>({0, 0, 200, 36});
    struct Case {
        std::string hint;
        std::string shown;
    };
    const std::string line33(33, 'a');
    // The limit is 33 characters: a hint of 33 stays whole, one of 34 is cut to 25 and gets three
    // dots. Cutting comes before trimming: of the 25 characters kept from the last hint two are
    // spaces, so 23 letters remain.
    const Case cases[] = {
        {"说点什么吧", "说点什么吧"},
        {line33, line33},
        {line33 + "b", std::string(25, 'a') + "..."},
        {"  " + std::string(40, 'x'), std::string(23, 'x') + "..."},
    };
    for (const auto& c : cases) {
        field->setPlaceHolder(c.hint);
        EXPECT_EQ(field->placeHolder(), c.shown) << c.hint;
    }
    // The line count is the length divided by 33, rounded down, plus one: 0 and 32 give 1, and 33
    // gives 2. The text with the emoji is 31 letters plus two units, again 33.
    EXPECT_EQ(XHMessageTextView::maxCharactersPerLine(), 33u);
    EXPECT_EQ(XHMessageTextView::numberOfLinesForMessage(""), 1u);
    EXPECT_EQ(XHMessageTextView::numberOfLinesForMessage(std::string(32, 'a')), 1u);
    EXPECT_EQ(XHMessageTextView::numberOfLinesForMessage(std::string(33, 'a')), 2u);
    // Counted in UTF-16 units: an emoji is two.
    field->setText(std::string(31, 'a') + "😊");
    EXPECT_EQ(field->numberOfLinesOfText(), 2u);
}

}  // namespace
