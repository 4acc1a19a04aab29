#include "app/live/KLRewardMessageListView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

GiftModelPtr gift(const std::string& hash, int count, const std::string& nick = "林墨", int row = 0) {
    auto g = GiftCatalogue::record(GiftCatalogue::rows()[row], 2);
    g->lianfa_hash = hash;
    g->gift_lianfa = count;
    g->member_nick = nick;
    g->HX_userName = nick;
    g->fangjian_state = "000";
    return g;
}

std::shared_ptr<gfx::Image> digit(int d) { return gfx::Image::named("liwu_donghua_" + std::to_string(d)); }

class KLRewardMessageListViewTest : public kovi::testing::AppTest {
protected:
    // On screen in a live room's window: the banners' fades run their time there.
    KLRewardMessageListViewTest() {
        list = ui::makeView<KLRewardMessageListView>({0, 0, 260, 105});
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        window->addSubview(list);
    }

    void insert(const GiftModelPtr& g) {
        list->insertRewardData(g);
        loop().runUntilIdle();
    }
    static base::RunLoop& loop() { return base::RunLoop::main(); }
    // What the banner's counter shows now.
    static int shown(const std::shared_ptr<KLRewardMessageView>& banner) {
        return banner->rewardAnmationView()->numberView()->currentValue;
    }

    std::shared_ptr<KLRewardMessageListView> list;
    std::shared_ptr<ui::Window> window;
};

TEST_F(KLRewardMessageListViewTest, TakingAComboOutMergesIntoItsHighestCountStartingAtItsLowest) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> queue;
        std::string hash;
        int merged;  // index in the queue; -1 for none
        int start;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"highest count wins", {{"a", 1}, {"a", 3}, {"a", 2}}, "a", 1, 1, {}},
        {"the oldest of equals", {{"a", 2}, {"a", 2}}, "a", 0, 2, {}},
        {"others stay in order", {{"b", 1}, {"a", 4}, {"c", 1}, {"a", 5}, {"b", 2}}, "a", 3, 4, {"b", "c", "b"}},
        {"nothing waits", {{"b", 1}}, "a", -1, 0, {"b"}},
        {"empty queue", {}, "a", -1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->waitShowArray.clear();
        for (const auto& [hash, count] : c.queue) list->waitShowArray.push_back(gift(hash, count));
        auto queued = list->waitShowArray;
        auto merged = list->extractGiftWithHash(c.hash);
        if (c.merged < 0) {
            EXPECT_FALSE(merged);
        } else {
            ASSERT_TRUE(merged);
            EXPECT_EQ(merged, queued[c.merged]);
            EXPECT_EQ(merged->gift_lianfa_start, c.start);
        }
        std::vector<std::string> left;
        for (const auto& g : list->waitShowArray) left.push_back(g->lianfa_hash);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(KLRewardMessageListViewTest, ThreeGiversTakeTheTwoSlotsAndTheThirdWaitsForTheFirstToFinish) {
    insert(gift("a", 1, "甲"));
    insert(gift("b", 1, "乙"));
    insert(gift("c", 1, "丙"));
    auto top = list->topRewardMessageView;
    auto lower = list->centerRewardMessageView;
    ASSERT_TRUE(top && lower);
    EXPECT_EQ(top->gm->lianfa_hash, "a");
    EXPECT_EQ(lower->gm->lianfa_hash, "b");
    EXPECT_EQ(lower->frame().origin.y, KLRewardMessageListView::kLowerSlotY);
    ASSERT_EQ(list->waitShowArray.size(), 1u);
    EXPECT_EQ(list->getLianfaHashForAvilabeShowGift(), "c");

    // The counters show 0.8 s in, pulse once for 0.5 s, and the slots free up.
    loop().advance(KLRewardMessageView::kCounterDelay);
    EXPECT_EQ(shown(top), 1);
    EXPECT_EQ(list->topRewardMessageView, top);
    loop().advance(KLRewardAnmationView::kPulseSeconds);
    EXPECT_FALSE(top->isWorking);
    ASSERT_NE(list->topRewardMessageView, top);
    EXPECT_EQ(list->topRewardMessageView->gm->lianfa_hash, "c");
    EXPECT_EQ(list->centerRewardMessageView, lower);
    EXPECT_TRUE(list->waitShowArray.empty());

    // The finished banner leaves 0.8 s later, fading out to the left over 1.5 s.
    EXPECT_EQ(top->superview(), list);
    loop().advance(KLRewardMessageView::kLeaveDelay);
    EXPECT_EQ(top->alpha(), 0);
    EXPECT_EQ(top->frame().origin.x, -KLRewardMessageView::kWidth);
    EXPECT_EQ(top->superview(), list);
    loop().advance(KLRewardMessageView::kLeaveSeconds);
    EXPECT_FALSE(top->superview());
}

TEST_F(KLRewardMessageListViewTest, AFiveGiftComboQueuedWhileBothSlotsAreBusyCountsUpOnOneBanner) {
    insert(gift("a", 1, "甲"));
    insert(gift("b", 1, "乙"));
    for (int count = 1; count <= 5; ++count) insert(gift("d", count, "丁"));
    EXPECT_EQ(list->waitShowArray.size(), 5u);

    loop().advance(KLRewardMessageView::kCounterDelay + KLRewardAnmationView::kPulseSeconds);
    auto banner = list->topRewardMessageView;
    ASSERT_EQ(banner->gm->lianfa_hash, "d");
    EXPECT_EQ(banner->gm->gift_lianfa, 5);
    EXPECT_EQ(banner->gm->gift_lianfa_start, 1);
    EXPECT_TRUE(list->waitShowArray.empty());
    // The lower slot took nothing of the combo.
    EXPECT_EQ(list->centerRewardMessageView->gm->lianfa_hash, "b");

    loop().advance(KLRewardMessageView::kCounterDelay);
    std::vector<int> counted = {shown(banner)};
    while (banner->isWorking) {
        loop().advance(KLRewardAnmationView::kPulseSeconds);
        counted.push_back(shown(banner));
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4, 5, 5}));
}

TEST_F(KLRewardMessageListViewTest, AComboKeepsItsBannerWhileCountingAndStartsANewOneAfterwards) {
    insert(gift("e", 1));
    auto banner = list->topRewardMessageView;
    loop().advance(KLRewardMessageView::kCounterDelay);
    insert(gift("e", 2));
    insert(gift("e", 3));
    EXPECT_FALSE(list->centerRewardMessageView);
    EXPECT_EQ(banner->rewardAnmationView()->count, 3);
    loop().advance(3 * KLRewardAnmationView::kPulseSeconds);
    EXPECT_FALSE(banner->isWorking);
    EXPECT_EQ(shown(banner), 3);

    // A later gift of the same combo starts a new banner from its own count.
    insert(gift("e", 4));
    auto next = list->topRewardMessageView;
    ASSERT_NE(next, banner);
    EXPECT_EQ(next->gm->gift_lianfa, 4);
    EXPECT_EQ(next->gm->gift_lianfa_start, 4);
    loop().advance(KLRewardMessageView::kCounterDelay);
    EXPECT_EQ(shown(next), 4);
}

TEST_F(KLRewardMessageListViewTest, TheCountFillsItsDigitPlacesAndShowsNineHundredNinetyNinePlusBeyond) {
    struct Case {
        int value;
        std::shared_ptr<gfx::Image> hundreds, tens, units, more;
    };
    const std::vector<Case> cases = {
        {7, nullptr, digit(7), nullptr, nullptr},
        {42, nullptr, digit(4), digit(2), nullptr},
        {305, digit(3), digit(0), digit(5), nullptr},
        {999, digit(9), digit(9), digit(9), nullptr},
        {1000, digit(9), digit(9), digit(9), gfx::Image::named("liwu_donghua_+")},
        {123456, digit(9), digit(9), digit(9), gfx::Image::named("liwu_donghua_+")},
    };
    auto image = [](const std::shared_ptr<ui::ImageView>& view) {
        return view ? view->image() : std::shared_ptr<gfx::Image>();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(digit(0));
        auto number = std::make_shared<KLNumberView>();
        number->initWithFrame({0, 0, 36, 18}, c.value, c.value);
        EXPECT_EQ(number->rideView->image(), gfx::Image::named("liwu_donghua_×"));
        EXPECT_EQ(image(number->baiUnitView), c.hundreds);
        EXPECT_EQ(image(number->tensUnitView), c.tens);
        EXPECT_EQ(image(number->digitUnitView), c.units);
        EXPECT_EQ(image(number->moreView), c.more);
    }
    // Two digits sit after the "×" at 26 and 39.
    auto number = std::make_shared<KLNumberView>();
    number->initWithFrame({0, 0, 36, 18}, 12, 12);
    EXPECT_EQ(number->tensUnitView->frame().origin.x, 26);
    EXPECT_EQ(number->digitUnitView->frame().origin.x, 39);
}

TEST_F(KLRewardMessageListViewTest, ABannerShowsTheGiverTheLineThePictureAndTheCount) {
    auto host = ui::makeView<ui::View>({0, 0, 260, 105});
    host->setBackgroundColor(gfx::Color::fromRGB(70, 90, 110));
    host->addSubview(list);
    auto rose = gift("f", 12, "林墨", 2);
    rose->gift_lianfa_start = 12;
    insert(rose);
    auto unknown = gift("g", 1, "无名");
    unknown->gift_HXname = "$orvane_liwu_jinbi$";
    insert(unknown);
    loop().advance(KLRewardMessageView::kCounterDelay);
    auto banner = list->topRewardMessageView;
    EXPECT_EQ(banner->userNameLabel->text(), "林墨");
    EXPECT_EQ(banner->sendGiftLabel->text(), "我送了1个玫瑰花");
    EXPECT_EQ(banner->giftImageView->image(), gfx::Image::named("liwu_meiguihua"));
    EXPECT_FALSE(list->centerRewardMessageView->giftImageView->image());
    // The avatar comes from the giver's address; here a drawn one stands in.
    gfx::Canvas face({40, 40}, 2);
    face.fillRect({{0, 0}, {40, 40}}, gfx::Color::fromRGB(230, 180, 140));
    face.fillEllipse({{8, 10}, {24, 24}}, gfx::Color::fromRGB(250, 220, 190));
    banner->iconImageView->setImage(face.image());
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*host), "live/reward_banners"));
}

}  // namespace
