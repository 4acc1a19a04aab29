#include "app/live/QivGiftView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/live/QivPureGiftCollectionViewCell.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

class QivGiftViewTest : public kovi::testing::AppTest {
protected:
    QivGiftViewTest() {
        auto me = makeRecord<MemberModel>();
        me->member_id = 9;
        me->key = "k";
        me->member_ava_dorlo = 1280;
        DataStore::setCurMember(me);
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::fromRGB(60, 75, 90));
        panel = QivGiftView::loadFromNib(320);
        panel->bindSendBtnBlock(
            [this](const GiftModelPtr& g) { sent.push_back(g); }, [this](const GiftModelPtr& g) { combos.push_back(g); },
            [this] { ++recharges; });
        gfx::Rect f = panel->frame();
        f.origin.y = 568 - QivGiftView::kHeight;
        panel->setFrame(f);
        window->addSubview(panel);
        window->layoutAndDisplayIfNeeded();
    }

    void tapGift(int page, int item) {
        panel->giftView->collectionViews.at(page)->tapItemAtIndexPath(ui::IndexPath::indexPathForItem(item, 0));
        loop().runUntilIdle();
    }
    static base::RunLoop& loop() { return base::RunLoop::main(); }
    // The countdown's ticks, one run-loop step each.
    static void ticks(int count) {
        for (int i = 0; i < count; ++i) loop().advance(QivGiftView::kTickSeconds);
    }
    bool sendable() const { return panel->sendBtn->isUserInteractionEnabled() && !panel->sendBtn->isHidden(); }
    bool comboShown() const { return !panel->lianView->isHidden() && panel->sendBtn->isHidden(); }
    std::shared_ptr<QivPureGiftCollectionViewCell> cell(int page, int item) {
        auto pageView = panel->giftView->collectionViews.at(page);
        pageView->layoutAndDisplayIfNeeded();
        return std::dynamic_pointer_cast<QivPureGiftCollectionViewCell>(
            pageView->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(item, 0)));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QivGiftView> panel;
    std::vector<GiftModelPtr> sent;
    std::vector<GiftModelPtr> combos;
    int recharges = 0;
};

TEST_F(QivGiftViewTest, OnlyASelectedGiftCanBeSentAndOneGiftAtMostIsSelected) {
    EXPECT_FALSE(sendable());
    tapGift(0, 2);
    EXPECT_TRUE(sendable());
    EXPECT_EQ(panel->sendBtn->backgroundColor(), QivGiftView::kAccentColor);
    EXPECT_EQ(panel->giftM->gift_HXname, "$orvane_liwu_meiguihua$");
    EXPECT_EQ(cell(0, 2)->lianV->image(), gfx::Image::named(QivPureGiftCollectionViewCell::kSelectedMark));

    tapGift(0, 5);
    EXPECT_EQ(panel->dataArr[2]->gift_selected, 1);
    EXPECT_EQ(panel->dataArr[5]->gift_selected, 2);
    EXPECT_EQ(cell(0, 2)->lianV->image(), gfx::Image::named(QivPureGiftCollectionViewCell::kNotSelectedMark));
    EXPECT_TRUE(sendable());

    tapGift(0, 5);
    EXPECT_EQ(panel->dataArr[5]->gift_selected, 1);
    EXPECT_FALSE(sendable());
    EXPECT_NE(panel->sendBtn->backgroundColor(), QivGiftView::kAccentColor);

    // Built again, the panel selects nothing.
    tapGift(0, 1);
    panel->removeFromSuperview();
    window->addSubview(panel);
    EXPECT_FALSE(sendable());
    for (const auto& gift : panel->dataArr) EXPECT_EQ(gift->gift_selected, 1);
}

TEST_F(QivGiftViewTest, ASendOpensAThreeSecondComboWindowCountedDownFromThirty) {
    tapGift(0, 0);
    panel->sendBtnClick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], panel->giftM);
    struct Moment {
        int after;  // ticks of 0.1 s since the send
        const char* label;
        bool combo;
    };
    const std::vector<Moment> moments = {
        {0, "30", true}, {1, "29", true}, {10, "20", true}, {29, "1", true}, {30, "0", false}, {40, "0", false},
    };
    int now = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.after);
        ticks(m.after - now);
        now = m.after;
        EXPECT_EQ(panel->lianLabel->text(), m.label);
        EXPECT_EQ(comboShown(), m.combo);
    }
    EXPECT_TRUE(sendable());
}

TEST_F(QivGiftViewTest, EachComboTapGivesOneMoreAndRestartsTheWindow) {
    tapGift(0, 0);
    panel->sendBtnClick();
    ticks(10);
    EXPECT_EQ(panel->lianLabel->text(), "20");
    panel->lianBtnClick();
    loop().runUntilIdle();
    ASSERT_EQ(combos.size(), 1u);
    EXPECT_EQ(combos[0], panel->giftM);
    EXPECT_EQ(panel->lianLabel->text(), "29");
    ticks(28);
    EXPECT_TRUE(comboShown());
    EXPECT_EQ(panel->lianLabel->text(), "1");
    ticks(1);
    EXPECT_FALSE(comboShown());
}

TEST_F(QivGiftViewTest, SendingAgainWhileAnUnseenCountdownRunsRestartsItWithoutASecondTimer) {
    tapGift(0, 0);
    panel->sendBtnClick();
    ticks(10);
    // Another gift: the send button is back and the countdown runs on unseen.
    tapGift(0, 1);
    EXPECT_FALSE(comboShown());
    ticks(10);
    EXPECT_EQ(panel->lianLabel->text(), "10");
    panel->sendBtnClick();
    EXPECT_EQ(panel->lianLabel->text(), "30");
    // One tick every 0.1 s: a second timer would count twice as fast.
    ticks(10);
    EXPECT_EQ(panel->lianLabel->text(), "20");
    ticks(20);
    EXPECT_FALSE(comboShown());
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(QivGiftViewTest, TheNineGiftsTakeTwoPagesAndTheSecondHoldsTheBrick) {
    auto grid = panel->giftView;
    ASSERT_EQ(grid->collectionViews.size(), 2u);
    EXPECT_EQ(grid->page->numberOfPages(), 2);
    EXPECT_EQ(grid->collectionViews[0]->numberOfItemsInSection(0), 8);
    EXPECT_EQ(grid->collectionViews[1]->numberOfItemsInSection(0), 1);
    EXPECT_EQ(grid->collectionViews[1]->frame().origin.x, 320);
    EXPECT_EQ(grid->mainScorllView->contentSize().width, 640);
    auto brick = cell(1, 0);
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->imv->image(), gfx::Image::named("liwu_zhuan"));
    EXPECT_EQ(brick->label->text(), "5");
    // The page dots follow the scrolling.
    grid->mainScorllView->setContentOffset({320, 0});
    EXPECT_EQ(grid->page->currentPage(), 1);
}

TEST_F(QivGiftViewTest, TheBalanceLineLeadsToRechargingAndItsMarksFollowTheNumber) {
    EXPECT_EQ(panel->dorloCountLabel->attributedText()->string(), "充值：1280 ");
    struct Case {
        int count;
        const char* text;
    };
    std::vector<double> iconX;
    for (const Case& c : std::vector<Case>{{0, "充值：0 "}, {99999, "充值：99999 "}}) {
        panel->confCurDorloCountWithInt(c.count);
        const auto& line = *panel->dorloCountLabel->attributedText();
        EXPECT_EQ(line.string(), c.text);
        EXPECT_EQ(line.attributesAt(2).color, QivGiftView::kAccentColor);
        EXPECT_EQ(line.attributesAt(3).color, gfx::Color::white());
        const double width = panel->dorloCountLabel->frame().width();
        EXPECT_EQ(panel->dorloImgV->center().x, width + 18);
        EXPECT_EQ(panel->rightArrowImgV->center().x, width + 40);
        iconX.push_back(panel->dorloImgV->center().x);
    }
    EXPECT_GT(iconX[1], iconX[0]);
    panel->rechargeBtnClick();
    EXPECT_EQ(recharges, 1);
}

TEST_F(QivGiftViewTest, ThePanelWithAGiftSelected) {
    tapGift(0, 2);
    window->layoutAndDisplayIfNeeded();
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*panel), "live/gift_panel"));
    panel->sendBtnClick();
    ticks(5);
    window->layoutAndDisplayIfNeeded();
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*panel), "live/gift_panel_combo"));
}

}  // namespace
