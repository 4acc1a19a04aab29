// The wallet's panels on their own: what the amount and card fields let in,
// the balance line, the received-dorlo header, the method selector and the
// withdrawal form's rows for each method.

#include <gtest/gtest.h>

#include "app/wallet/QivWithDrawBottomView.hpp"
#include "app/wallet/QivWithDrawMiddleView.hpp"
#include "app/wallet/QivWithDrawView.hpp"
#include "app/wallet/WalletLook.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/wallet/WalletTestFixture.hpp"

namespace kovi::testing {
namespace {

class WalletPanelsTest : public WalletTest {
protected:
    ~WalletPanelsTest() override { ui::Screen::mainScreen().reset(); }

    // The form in the key window, where a person can type into it.
    std::shared_ptr<QivWithDrawBottomView> form() {
        auto view = ui::makeView<QivWithDrawBottomView>({0, 20, 320, 380});
        window->addSubview(view);
        settle();
        return view;
    }
    // What pasting `text` at the end of the field would be answered.
    static bool acceptsPaste(QivWithDrawBottomView& form, ui::TextField& field, const std::string& text) {
        const auto end = base::text::length(field.text());
        return form.textField_shouldChangeCharactersInRange(field, {end, 0}, text);
    }
};

TEST_F(WalletPanelsTest, TheAmountTakesDigitsOnePointAndTwoDecimals) {
    auto panel = form();
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"1.5", "1.5"},      {"1.5.", "1.5"},    {"1..5", "1.5"},   {"12.345", "12.34"},
        {"a1b2", "12"},      {".5", ".5"},       {"100", "100"},    {"0.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(*panel->balanceField, c.typed);
        EXPECT_EQ(panel->balanceField->text(), c.shown);
    }
    panel->balanceField->setText("");
    EXPECT_FALSE(acceptsPaste(*panel, *panel->balanceField, "2.5"));
    EXPECT_TRUE(acceptsPaste(*panel, *panel->balanceField, "25"));
    EXPECT_TRUE(panel->textField_shouldChangeCharactersInRange(*panel->balanceField, {0, 0}, ""));
}

TEST_F(WalletPanelsTest, TheCardNumberTakesDigitsOnlyAndTheOtherFieldsAnything) {
    auto panel = form();
    panel->setSelectType(2);
    typeInto(*panel->numTextF, "6222 08-1");
    EXPECT_EQ(panel->numTextF->text(), "6222081");
    EXPECT_FALSE(acceptsPaste(*panel, *panel->numTextF, "62.2"));
    typeInto(*panel->banckTextF, "建行 3.1");
    EXPECT_EQ(panel->banckTextF->text(), "建行 3.1");
}

TEST_F(WalletPanelsTest, EachMethodLabelsTheAccountRowAndKeepsWhatWasTyped) {
    auto panel = form();
    typeInto(*panel->banckTextF, "lin@alipay");
    struct Case {
        int type;
        const char* label;
        const char* placeholder;
        bool card;
    };
    for (const auto& c : {Case{3, "微信账号", "微信账号", false}, Case{2, "开户行", "开户行(如建行北三环支行)", true},
                          Case{1, "支付宝账号", "支付宝账号", false}}) {
        SCOPED_TRACE(c.label);
        panel->setSelectType(c.type);
        EXPECT_EQ(panel->bankLabel->text(), c.label);
        EXPECT_EQ(panel->banckTextF->placeholder(), c.placeholder);
        EXPECT_EQ(panel->numTextF->isHidden(), !c.card);
        EXPECT_EQ(panel->cardLabel->isHidden(), !c.card);
        const auto& above = c.card ? panel->numTextF : panel->banckTextF;
        EXPECT_EQ(panel->submitBt->frame(), (gfx::Rect{panel->numTextF->frame().maxX() - 96, above->frame().maxY() + 34, 96, 37}));
        EXPECT_EQ(panel->banckTextF->text(), "lin@alipay");
    }
}

// Each label 30 points high with its field under it: the amount's field 10
// points below its label, every later label on the field above it.
TEST_F(WalletPanelsTest, TheFormsRowsStandWhereTheyBelongForEachMethod) {
    auto panel = form();
    auto labelFrame = [&](const char* text) {
        auto label = ui::testing::findLabel(*panel, text);
        return label ? label->frame() : gfx::Rect{};
    };
    EXPECT_EQ(labelFrame("提现金额"), (gfx::Rect{42, 10, 236, 30}));
    EXPECT_EQ(panel->balanceField->frame(), (gfx::Rect{42, 50, 236, 33}));
    EXPECT_EQ(labelFrame("姓名"), (gfx::Rect{42, 83, 236, 30}));
    EXPECT_EQ(panel->nameTextF->frame(), (gfx::Rect{42, 113, 236, 33}));
    EXPECT_EQ(panel->bankLabel->frame(), (gfx::Rect{42, 146, 236, 30}));
    EXPECT_EQ(panel->banckTextF->frame(), (gfx::Rect{42, 176, 236, 33}));
    EXPECT_EQ(panel->cardLabel->frame(), (gfx::Rect{42, 209, 236, 30}));
    EXPECT_EQ(panel->numTextF->frame(), (gfx::Rect{42, 239, 236, 33}));
    struct Case {
        int type;
        double submitTop;
    };
    for (const auto& c : {Case{1, 243}, Case{2, 306}, Case{3, 243}}) {
        SCOPED_TRACE(c.type);
        panel->setSelectType(c.type);
        EXPECT_EQ(panel->submitBt->frame(), (gfx::Rect{182, c.submitTop, 96, 37}));
    }
}

TEST_F(WalletPanelsTest, AnAmountEqualToTheBalancePassesAndSpacesCountAsText) {
    signIn("12.50", 0, 0);
    auto panel = form();
    int confirmed = 0;
    panel->bindConfirmWithDrawWithBlock([&] { ++confirmed; });
    typeInto(*panel->balanceField, "12.5");
    typeInto(*panel->nameTextF, " ");
    typeInto(*panel->banckTextF, " ");
    tapOn(*panel->submitBt);
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(huds().empty());
}

TEST_F(WalletPanelsTest, TheBalanceLineIsTheLabelInBlackThenTheAmountLargeInTheAccent) {
    auto line = WalletLook::balanceLine(Money::fromFen(1250));
    EXPECT_EQ(line.string(), "可用余额:￥12.50");
    auto label = line.attributesAt(0);
    EXPECT_EQ(label.font, gfx::Font::boldSystem(17));
    EXPECT_EQ(label.color, gfx::Color::black());
    EXPECT_EQ(line.attributesAt(4), label);
    auto amount = line.attributesAt(5);
    EXPECT_EQ(amount.font, gfx::Font::boldSystem(25));
    EXPECT_EQ(amount.color, WalletLook::kAccentColor);
    EXPECT_EQ(line.attributesAt(line.length() - 1), amount);
}

TEST_F(WalletPanelsTest, TheHeaderShowsTheReceivedDorloAndTheirValueBetweenArrows) {
    struct Case {
        double screenWidth;
        double gap;
    };
    for (const auto& c : {Case{320, 2}, Case{375, 20}}) {
        SCOPED_TRACE(c.screenWidth);
        ui::Screen::mainScreen().setSize({c.screenWidth, 667});
        auto header = QivWithDrawView::loadFromNib(c.screenWidth);
        header->showReceivedDorlo(3);
        window->addSubview(header);
        EXPECT_EQ(header->dorloCountLabel->text(), "3");
        EXPECT_EQ(header->priceLabel->text(), "¥ 0.24");
        const auto price = header->priceLabel->frame();
        EXPECT_DOUBLE_EQ(price.center().x, c.screenWidth / 2 + 10);
        EXPECT_EQ(header->leftArrawImgV->frame(), (gfx::Rect{price.origin.x - c.gap - 20, 57, 20, 15}));
        EXPECT_EQ(header->rightArrawImgV->frame(), (gfx::Rect{price.maxX() + c.gap, 57, 20, 15}));
        header->removeFromSuperview();
    }
}

TEST_F(WalletPanelsTest, TheMethodSelectorMarksOneButtonAndReportsItsType) {
    auto selector = ui::makeView<QivWithDrawMiddleView>({0, 20, 320, 140});
    window->addSubview(selector);
    std::vector<int> reported;
    selector->bindSelectPayTypeWithBlock([&](int type) { reported.push_back(type); });
    EXPECT_TRUE(selector->alpayBtn->isSelected());
    for (const auto& button : {selector->weixinBtn, selector->bankBtn, selector->alpayBtn}) {
        tapOn(*button);
        for (const auto& each : {selector->alpayBtn, selector->weixinBtn, selector->bankBtn}) {
            EXPECT_EQ(each->isSelected(), each == button);
        }
    }
    EXPECT_EQ(reported, (std::vector<int>{3, 2, 1}));
}

}  // namespace
}  // namespace kovi::testing
