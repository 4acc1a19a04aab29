#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;

// Digits only, at most 6 UTF-16 units; records what it was asked and told.
struct DigitsDelegate : ui::TextFieldDelegate {
    std::vector<std::string> log;
    bool allowBegin = true;
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return allowBegin; }
    void textFieldDidBeginEditing(ui::TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(ui::TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(ui::TextField&) override { log.push_back("didEnd"); }
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override {
        log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" +
                      replacement + "'");
        for (char c : replacement) {
            if (c < '0' || c > '9') return false;
        }
        return base::text::length(field.text()) - range.length + base::text::length(replacement) <= 6;
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        log.push_back("return");
        field.resignFirstResponder();
        return true;
    }
};

class TextInputTest : public UiTest {
protected:
    std::shared_ptr<ui::TextField> addField() {
        auto field = ui::makeView<ui::TextField>({10, 100, 300, 40});
        window->addSubview(field);
        field->setDelegate(delegate);
        field->addAction([this](ui::Control&) { ++editingChanged; }, ui::ControlEvents::EditingChanged);
        return field;
    }
    std::shared_ptr<DigitsDelegate> delegate = std::make_shared<DigitsDelegate>();
    int editingChanged = 0;
};

TEST_F(TextInputTest, AFieldRefusesACharacterItsDelegateRefuses) {
    auto field = addField();
    ASSERT_TRUE(ui::testing::typeText(*field, "12a3"));
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(editingChanged, 3);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"didBegin", "change 0,0 '1'", "change 1,0 '2'",
                                                        "change 2,0 'a'", "change 2,0 '3'"}));
}

TEST_F(TextInputTest, RangesCountUtf16UnitsAndBackspaceTakesAWholeEmoji) {
    auto field = addField();
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>());
    std::vector<base::text::Range> ranges;
    struct Recorder : ui::TextFieldDelegate {
        std::vector<base::text::Range>* ranges;
        bool textField_shouldChangeCharactersInRange(ui::TextField&, base::text::Range r, const std::string&) override {
            ranges->push_back(r);
            return true;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->ranges = &ranges;
    field->setDelegate(recorder);
    ui::testing::typeText(*field, "中😀a");
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    EXPECT_EQ(field->text(), "中");
    EXPECT_EQ(ranges, (std::vector<base::text::Range>{{0, 0}, {1, 0}, {3, 0}, {3, 1}, {1, 2}}));
}

TEST_F(TextInputTest, SettingTextInCodeSendsNothing) {
    auto field = addField();
    field->setText("123456");
    EXPECT_EQ(editingChanged, 0);
    EXPECT_TRUE(delegate->log.empty());
    // The length limit counts the text set in code.
    ui::testing::typeText(*field, "7");
    EXPECT_EQ(field->text(), "123456");
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndNeverTypes) {
    auto field = addField();
    ui::testing::typeText(*field, "1");
    ui::testing::pressReturn();
    EXPECT_EQ(field->text(), "1");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->log.back(), "didEnd");
    EXPECT_EQ(delegate->log[delegate->log.size() - 2], "return");
}

TEST_F(TextInputTest, FocusMovesBetweenFieldsUnlessTheDelegateHoldsIt) {
    auto first = addField();
    auto second = ui::makeView<ui::TextField>({10, 200, 300, 40});
    window->addSubview(second);
    ASSERT_TRUE(first->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    // endEditing with force wins over the refusal.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(first->isFirstResponder());
    delegate->allowEnd = true;
    delegate->allowBegin = false;
    EXPECT_FALSE(first->becomeFirstResponder());
    EXPECT_TRUE(ui::testing::tap(*second) && second->isFirstResponder());
}

TEST_F(TextInputTest, RemovingTheFocusedFieldResignsIt) {
    auto field = addField();
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
}

TEST_F(TextInputTest, ClearButtonShowsWhileEditingAndEmptiesTheField) {
    auto field = addField();
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    ui::testing::typeText(*field, "12");
    runLoop();
    auto clear = field->clearButton();
    ASSERT_TRUE(clear);
    ui::testing::tap(*clear);
    EXPECT_EQ(field->text(), "");
    runLoop();
    EXPECT_EQ(field->clearButton(), nullptr);
}

TEST_F(TextInputTest, LeftViewAlwaysShownSitsAtTheLeftEdge) {
    auto field = addField();
    auto icon = ui::makeView({0, 0, 24, 15});
    field->setLeftView(icon);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    runLoop();
    EXPECT_EQ(icon->frame(), gfx::Rect(0, 12.5, 24, 15));
    EXPECT_FALSE(icon->isHidden());
    EXPECT_DOUBLE_EQ(field->textRectForBounds(field->bounds()).minX(), 24);
}

struct SendOnReturn : ui::TextViewDelegate {
    std::vector<std::string> sent;
    int changes = 0;
    bool textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range, const std::string& text) override {
        if (text == "\n") {
            sent.push_back(view.text());
            view.setText("");
            return false;
        }
        return true;
    }
    void textViewDidChange(ui::TextView&) override { ++changes; }
};

TEST_F(TextInputTest, ATextViewSendsOnReturnAndReportsEachChange) {
    auto view = ui::makeView<ui::TextView>({0, 500, 320, 36});
    window->addSubview(view);
    auto delegate = std::make_shared<SendOnReturn>();
    view->setDelegate(delegate);
    int notified = 0;
    auto owner = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(
        owner, ui::TextViewTextDidChangeNotification, [&](const base::Notification& n) {
            EXPECT_EQ(n.object(), view.get());
            ++notified;
        });
    ui::testing::typeText(*view, "你好");
    ui::testing::pressReturn();
    EXPECT_EQ(delegate->sent, (std::vector<std::string>{"你好"}));
    EXPECT_EQ(view->text(), "");
    EXPECT_EQ(delegate->changes, 2);
    EXPECT_EQ(notified, 2);
}

TEST_F(TextInputTest, ATextViewGrowsWithItsText) {
    auto view = ui::makeView<ui::TextView>({0, 0, 200, 36});
    view->setFont(gfx::Font::system(16));
    double oneLine = view->sizeThatFits({200, 1000}).height;
    view->setText("一段很长的文字，会在两百点宽的输入框里折成好几行，用来测量高度是否随内容增长。");
    gfx::Size grown = view->sizeThatFits({200, 1000});
    EXPECT_EQ(grown.width, 200);
    EXPECT_GT(grown.height, oneLine * 2);
    EXPECT_EQ(grown.height, std::ceil(grown.height));
    EXPECT_EQ(oneLine, std::ceil(gfx::Font::system(16).lineHeight() + 16));
}

}  // namespace
