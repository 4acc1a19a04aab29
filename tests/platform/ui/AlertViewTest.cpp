/*
 * Drives alerts and action sheets through the test driver, by tapping button indexes and typing,
 * and checks what reaches their delegates and handlers. Alerts pile up, so presentedAlert() names
 * the newest one and a tap goes to it before the older ones. The last test works on real views
 * instead: it compares positions among the window's subviews to see whether the keyboard or the
 * alert's overlay is in front, and compares frames to see that the alert makes room.
 */
#include "platform/ui/AlertView.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/detail/KeyboardArea.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

using kovi::testing::ControllerTest;

namespace {

// Writes each tap as title@index, so one string shows both the index that arrived and the title it
// maps to. Taps from alerts and sheets share one list, in order of arrival; dismissed counts
// alerts alone.
struct Taps : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        taps.push_back(alert.buttonTitleAtIndex(index) + "@" + std::to_string(index));
    }
    void alertView_didDismissWithButtonIndex(ui::AlertView&, int) override { ++dismissed; }
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
        taps.push_back(sheet.buttonTitleAtIndex(index) + "@" + std::to_string(index));
    }
    std::vector<std::string> taps;
    int dismissed = 0;
};

using AlertViewTest = ControllerTest;

TEST_F(AlertViewTest, ButtonsReportThePlatformsIndexes) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        int tap;
        std::string expected;
    };
    // A cancel button takes index 0 and pushes the others to start at 1; without one they start at
    // 0. So 相册, second of the others, is 2 after a cancel, and 三, third of the others, is 2
    // without one.
    const std::vector<Case> cases = {
        {"取消", {"确定"}, 0, "取消@0"},
        {"取消", {"确定"}, 1, "确定@1"},
        {"取消", {"拍照", "相册"}, 2, "相册@2"},
        {std::nullopt, {"确定"}, 0, "确定@0"},
        {std::nullopt, {"一", "二", "三"}, 2, "三@2"},
    };
    for (const auto& c : cases) {
        auto taps = std::make_shared<Taps>();
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("Kovi", "消息", taps, c.cancel, c.others);
        alert->show();
        ASSERT_TRUE(ui::testing::tapAlertButton(c.tap));
        EXPECT_EQ(taps->taps, (std::vector<std::string>{c.expected}));
        // The dismissal has been reported by the time the tap returns, with no loop step in
        // between.
        EXPECT_EQ(taps->dismissed, 1);
        EXPECT_FALSE(ui::testing::presentedAlert());
    }
}

TEST_F(AlertViewTest, SeveralAlertsQueueWithTheNewestOnTop) {
    auto first = std::make_shared<ui::AlertView>();
    first->initWithTitle("系统debug 请联系模型", "first", {}, std::nullopt, {"确定"});
    first->show();
    int handled = -1;
    auto second = std::make_shared<ui::AlertView>();
    second->initWithTitle("Kovi", "second", {}, "取消", {"好"});
    second->setHandler([&](int index, ui::AlertView&) { handled = index; });
    second->show();

    ASSERT_EQ(ui::testing::presentedAlerts().size(), 2u);
    EXPECT_EQ(ui::testing::presentedAlert()->message, "second");
    EXPECT_TRUE(ui::testing::tapAlertButton(1));
    EXPECT_EQ(handled, 1);
    // Closing the second alert uncovers the first, which kept its place underneath.
    EXPECT_EQ(ui::testing::presentedAlert()->message, "first");
    EXPECT_TRUE(ui::testing::tapAlertButton(0));  // no delegate: it just closes
    EXPECT_FALSE(ui::testing::presentedAlert());
}

TEST_F(AlertViewTest, TappingAButtonOutOfRangeDoesNothingAndLogs) {
    std::vector<std::string> lines;
    // The sink holds lines by reference and stays installed until it is reset below. An ASSERT in
    // between would return with the sink still pointing at a dead vector, so the checks there use
    // EXPECT.
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    auto taps = std::make_shared<Taps>();
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("Kovi", "", taps, "取消", {});
    alert->show();
    EXPECT_FALSE(ui::testing::tapAlertButton(1));
    EXPECT_FALSE(ui::testing::tapAlertButton(-1));
    alert->clickButton(5);
    base::setLogSink(nullptr);
    EXPECT_TRUE(taps->taps.empty());
    EXPECT_TRUE(alert->isVisible());
    // One line for each refused index: 1, -1 and 5. With 取消 as the sole button, 0 is the valid
    // one.
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(AlertViewTest, ActionSheetsPutDestructiveFirstOthersThenCancelLast) {
    auto taps = std::make_shared<Taps>();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->initWithTitle(std::nullopt, taps, "取消", std::nullopt, {"打开照相机", "从手机相册获取"});
    sheet->showInView(window);
    EXPECT_EQ(ui::testing::presentedAlert()->buttons,
              (std::vector<std::string>{"打开照相机", "从手机相册获取", "取消"}));
    // On a sheet the cancel index depends on the buttons before it: two others put it at 2, and
    // below a lone destructive button puts it at 1. Callers have to ask for it instead of taking
    // the 0 that alerts use.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    ASSERT_TRUE(ui::testing::tapAlertButton(2));

    auto report = std::make_shared<ui::ActionSheet>();
    report->initWithTitle("举报", taps, "取消", "删除好友", {});
    // A null view is accepted: the sheet still appears and takes taps.
    report->showInView(nullptr);
    EXPECT_EQ(report->destructiveButtonIndex(), 0);
    EXPECT_EQ(report->cancelButtonIndex(), 1);
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_EQ(taps->taps, (std::vector<std::string>{"取消@2", "删除好友@0"}));
}

}  // namespace

namespace {

struct ReadsField : ui::AlertViewDelegate {
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        // Reads the field during the click callback, so the alert must still hold its field and
        // text at that moment. Cancel, index 0, leaves typed empty.
        if (index == 1) typed = alert.textFieldAtIndex(0)->text();
    }
    std::string typed;
};

TEST_F(AlertViewTest, ATextInputAlertKeepsWhatWasTypedForItsDelegate) {
    auto reader = std::make_shared<ReadsField>();
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("备注", "", reader, "取消", {"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->setTag(3);
    // This style has a single field, at index 0; asking for another gives null.
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->show();
    ASSERT_TRUE(ui::testing::typeText(*alert->textFieldAtIndex(0), "小王"));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    EXPECT_EQ(reader->typed, "小王");
}

// The keyboard typing into an alert's own field stands over the alert's
// dimming, as the field does, and the alert rises into the room above it, its
// buttons in sight and taking taps; the keyboard of a field of the screen
// stays under an alert shown over it.
TEST_F(AlertViewTest, TheKeyboardOfAnAlertsOwnFieldStandsOverItsDimmingWithTheAlertAboveIt) {
    ui::Keyboard::shared().setShowsArea(true);
    auto page = ui::makeView<ui::View>(window->bounds());
    page->setBackgroundColor(gfx::Color::white());
    auto pageField = ui::makeView<ui::TextField>({20, 100, 280, 30});
    pageField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    page->addSubview(pageField);
    window->addSubview(page);
    // Later subviews are drawn over earlier ones, so a larger index means nearer the front. A view
    // that is not in the window gives the number of subviews, which would pass for the very front.
    auto indexIn = [&](const std::shared_ptr<ui::View>& view) {
        const auto& all = window->subviews();
        return std::find(all.begin(), all.end(), view) - all.begin();
    };

    auto reader = std::make_shared<ReadsField>();
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("寄回商品", "请您填写快递名称及运单号 ", reader, "取消", {"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
    auto field = alert->textFieldAtIndex(0);
    auto box = field->superview();
    auto overlay = box->superview();
    // The checks below rely on this nesting of field, box, overlay and window, so a different one
    // ends the test here.
    ASSERT_EQ(overlay->superview(), window);
    // Copied before the keyboard rises, to compare with the frame once it has gone.
    const gfx::Rect centred = box->frame();
    ASSERT_TRUE(ui::testing::tap(*field));
    runLoop();
    ASSERT_TRUE(field->isFirstResponder());
    auto keys = ui::Keyboard::shared().area();
    ASSERT_TRUE(keys);
    EXPECT_GT(indexIn(keys), indexIn(overlay)) << "the keyboard stands over the dimming";
    // y grows downwards, so the box's lower edge may touch the keyboard's top but not pass it.
    EXPECT_LE(box->frame().maxY(), ui::Keyboard::shared().frame().minY()) << "the alert stands above the keyboard";
    EXPECT_GE(box->frame().minY(), 20) << "under the status bar";
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::testing::renderScreen(), "alert_text_input_keyboard"));

    // Typed with the keys, and 确定 takes the tap.
    for (const char* label : {"s", "f"}) {
        for (const auto& key : keys->keys()) {
            if (key.label == label) {
                // Key frames are in the keyboard's own coordinates. The tap goes to the window, so
                // the centre is converted first, and the key is reached only if nothing in front
                // takes the tap.
                ASSERT_TRUE(ui::testing::tap(*window, keys->convertPoint_toView(key.frame.center(), window.get())));
            }
        }
    }
    EXPECT_EQ(field->text(), "sf");
    ASSERT_TRUE(ui::testing::tap(*alert->buttonView(1)));
    runLoop();
    EXPECT_EQ(reader->typed, "sf");
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(box->frame(), centred) << "the keyboard fell with the alert: back in the middle";

    // A keyboard of the screen: an alert shown over it stays over it, its buttons in sight.
    ASSERT_TRUE(ui::testing::tap(*pageField));
    runLoop();
    auto notice = std::make_shared<ui::AlertView>();
    notice->initWithTitle("提示", "您已输入30个字", {}, "返回", {});
    notice->show();
    runLoop();
    // The notice came last, so its overlay should be the last subview. If the keyboard were in
    // front, this would be the keyboard itself and the comparison below would fail.
    auto noticeOverlay = window->subviews().back();
    ASSERT_TRUE(ui::Keyboard::shared().area());
    EXPECT_LT(indexIn(ui::Keyboard::shared().area()), indexIn(noticeOverlay));
    notice->dismissWithClickedButtonIndex(0, false);
}

}  // namespace
