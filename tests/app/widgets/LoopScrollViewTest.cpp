// The endless pager and the banner built on it: index arithmetic, the
// automatic advance on the run loop's clock, taps and the banner's pictures.

#include <gtest/gtest.h>

#include "app/widgets/AdView.hpp"
#include "app/widgets/LoopScrollView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace kovi::testing {
namespace {

constexpr int kLoopPageTag = 100;

// Pages are plain views tagged kLoopPageTag + their page.
class LoopPages : public LoopScrollViewDelegate {
public:
    explicit LoopPages(std::size_t count) : count(count) {}
    std::size_t numberOfPageInLoopScrollView(LoopScrollView&) override { return count; }
    std::shared_ptr<ui::View> viewForLoopScrollView(LoopScrollView&, std::size_t index) override {
        // A new view each time: with two pages the same page stands on both sides of the current
        // one, and a view can have one superview only.
        auto page = ui::makeView({0, 0, 320, 200});
        page->setTag(kLoopPageTag + static_cast<int>(index));
        return page;
    }
    void loopScrollView_clickedAtIndex(LoopScrollView&, std::size_t index) override { clicks.push_back(index); }
    void loopScrollView_didScrollToIndex(LoopScrollView&, std::size_t index) override { moves.push_back(index); }

    std::size_t count;
    std::vector<std::size_t> clicks;
    std::vector<std::size_t> moves;
};

class LoopScrollViewTest : public WidgetUiTest {
protected:
    // The delegate is set before reloadData, which needs it for the count and the views. Calling
    // show again replaces both members, but the old pager stays in the window until the caller
    // removes it.
    void show(std::size_t count) {
        pages = std::make_shared<LoopPages>(count);
        pager = ui::makeView<LoopScrollView>({0, 0, 320, 200});
        pager->setDelegate(pages);
        window->addSubview(pager);
        pager->reloadData();
    }
    // The page each holder shows, previous, current, next (-1 for an empty holder).
    std::vector<int> holderPages() const {
        std::vector<int> out;
        for (const auto& holder : pager->scrollViewPlaceHolders()) {
            out.push_back(holder->subviews().empty() ? -1 : holder->subviews()[0]->tag() - kLoopPageTag);
        }
        return out;
    }
    static void advance(double seconds) { base::RunLoop::main().advance(seconds); }

    std::shared_ptr<LoopPages> pages;
    std::shared_ptr<LoopScrollView> pager;
};

TEST_F(LoopScrollViewTest, IndexesLoopAroundInBothDirectionsAndTwoPagesUseFourIndexes) {
    struct Case {
        std::size_t pages;
        std::size_t index;
        std::size_t after;
        std::size_t before;
    };
    // Two pages are counted as four indexes, 0 to 3, where 2 and 3 stand for pages 0 and 1 again;
    // hence 0 comes after 3. One page is its own neighbour on both sides.
    const Case cases[] = {
        {1, 0, 0, 0},  //
        {2, 0, 1, 3}, {2, 1, 2, 0}, {2, 2, 3, 1}, {2, 3, 0, 2},
        {3, 0, 1, 2}, {3, 2, 0, 1},  //
        {5, 4, 0, 3}, {5, 0, 1, 4}, {5, 2, 3, 1},
    };
    for (const auto& c : cases) {
        show(c.pages);
        EXPECT_EQ(pager->pageIndexAfterIndex(c.index), c.after) << c.pages << " pages, after " << c.index;
        EXPECT_EQ(pager->pageIndexBeforeIndex(c.index), c.before) << c.pages << " pages, before " << c.index;
        pager->removeFromSuperview();
    }
}

TEST_F(LoopScrollViewTest, TheOffsetTellsWhichHolderShows) {
    show(3);
    struct Case {
        double x;
        int position;
    };
    // Holders are 320 wide, so the position is the number of whole widths in the offset: 639 is
    // still 1, 640 is 2. An offset below zero counts as the last holder.
    for (const Case c : {Case{0, 0}, Case{319.9, 0}, Case{320, 1}, Case{639, 1}, Case{640, 2}, Case{-5, 2}}) {
        pager->scrollView()->setContentOffset({c.x, 0});
        EXPECT_EQ(pager->scrollViewCurrentPostion(), c.position) << "x " << c.x;
    }
}

TEST_F(LoopScrollViewTest, ThreeHoldersShowThePreviousCurrentAndNextPageAndTheAdvanceLoopsOnTheClock) {
    show(3);
    EXPECT_EQ(pager->scrollView()->contentSize(), (gfx::Size{960, 200}));
    EXPECT_EQ(holderPages(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(pager->scrollViewCurrentPostion(), 1);
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 3);

    pager->setautoPlay(true);
    advance(1.9);
    EXPECT_TRUE(pages->moves.empty()) << "nothing moves before the interval";
    // The interval is two seconds, and the move is reported when the animation ends, so both spans
    // have to pass.
    advance(0.1 + LoopScrollView::kAdvanceAnimation);
    EXPECT_EQ(pages->moves, (std::vector<std::size_t>{1}));
    EXPECT_EQ(holderPages(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pager->scrollViewCurrentPostion(), 1) << "back on the middle holder";
    EXPECT_EQ(pager->pageControl()->currentPage(), 1);
    // The clock stands at 2 seconds plus the animation. The ticks at 4 and 6 are counted from the
    // previous tick, not from the animation's end, so each further two seconds finish exactly one
    // move.
    advance(2);
    advance(2);
    EXPECT_EQ(pages->moves, (std::vector<std::size_t>{1, 2, 0})) << "after the last page comes the first";
    EXPECT_EQ(holderPages(), (std::vector<int>{2, 0, 1}));
}

TEST_F(LoopScrollViewTest, TwoPagesCycleFourIndexesWithTwoDifferentViewsBesideTheCurrent) {
    show(2);
    pager->setautoPlay(true);
    // Ticks at 2, 4, 6 and 8 seconds pass through indexes 1, 2, 3 and 0, reported as pages 1, 0,
    // 1, 0. The last animation needs its own time afterwards.
    for (int tick = 0; tick < 4; ++tick) advance(2);
    advance(LoopScrollView::kAdvanceAnimation);
    EXPECT_EQ(pages->moves, (std::vector<std::size_t>{1, 0, 1, 0}));
    advance(2);
    EXPECT_EQ(pager->currentIndex(), 1u);
    // Index 1 lies between 0 and 2, and both of those show page 0.
    EXPECT_EQ(holderPages(), (std::vector<int>{0, 1, 0}));
    const auto& holders = pager->scrollViewPlaceHolders();
    EXPECT_NE(holders[0]->subviews()[0], holders[2]->subviews()[0]) << "the previous and the next are two views";
}

TEST_F(LoopScrollViewTest, OnePageFillsOneHolderAndItsFirstTickEndsTheAdvance) {
    show(1);
    EXPECT_EQ(pager->scrollViewPlaceHolders().size(), 1u);
    EXPECT_EQ(pager->scrollView()->contentSize(), (gfx::Size{320, 200}));
    EXPECT_EQ(holderPages(), (std::vector<int>{0}));
    pager->setautoPlay(true);
    // Five intervals long, yet a single page has nowhere to go and no move is reported.
    advance(10);
    EXPECT_TRUE(pages->moves.empty());
    EXPECT_EQ(pager->currentIndex(), 0u);
}

TEST_F(LoopScrollViewTest, NoPagesLeaveThePagerEmptyWithoutDots) {
    show(0);
    EXPECT_TRUE(pager->scrollViewPlaceHolders().empty());
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 0);
    pager->setautoPlay(true);
    advance(5);
    EXPECT_TRUE(pages->moves.empty());
}

TEST_F(LoopScrollViewTest, AReloadCutsTheRunningAdvanceSoExactlyOneChainRunsAfter) {
    show(3);
    pager->setautoPlay(true);
    // The first chain would tick at 2 seconds; the one started after the reload ticks at 3. At 2.5
    // nothing may have moved, at 3 plus the animation there is one move, and two seconds later the
    // second. A surviving first chain would add moves of its own.
    advance(1);
    pager->reloadData();
    pager->setautoPlay(true);
    advance(1.5);
    EXPECT_TRUE(pages->moves.empty()) << "the first chain's tick was cancelled";
    advance(0.5 + LoopScrollView::kAdvanceAnimation);
    EXPECT_EQ(pages->moves.size(), 1u);
    advance(2);
    EXPECT_EQ(pages->moves.size(), 2u) << "one move per interval";
}

TEST_F(LoopScrollViewTest, AReloadDuringTheAdvanceAnimationDoesNotMoveTheNewPagesOn) {
    show(3);
    pager->setautoPlay(true);
    // Stops when the tick has started the animation but its end has not yet reported a move. The
    // reload has to drop that pending end, or the new pages would begin on page 1.
    advance(2);
    pager->reloadData();
    advance(LoopScrollView::kAdvanceAnimation);
    EXPECT_TRUE(pages->moves.empty());
    EXPECT_EQ(holderPages(), (std::vector<int>{2, 0, 1}));
}

TEST_F(LoopScrollViewTest, ATapReportsTheShownPageAndTheFirstAfterTheLast) {
    show(3);
    ASSERT_TRUE(ui::testing::tap(*pager));
    pager->scrollToViewAtIndex(2);
    // Goes on past the last page: the index after 2 is 0, so the second tap reports the first page
    // again.
    pager->scrollToViewAtIndex(pager->pageIndexAfterIndex(2));
    ASSERT_TRUE(ui::testing::tap(*pager));
    EXPECT_EQ(pages->clicks, (std::vector<std::size_t>{0, 0}));
}

TEST_F(LoopScrollViewTest, ASwipeToTheNextHolderMovesOnAndRestartsTheInterval) {
    show(3);
    pager->setautoPlay(true);
    advance(1.5);
    // Plays a finished swipe by hand: the offset rests on the third holder and the end callback
    // tells the pager, which reports the move without any animation time.
    pager->scrollView()->setContentOffset({640, 0});
    pager->scrollViewDidEndDecelerating(*pager->scrollView());
    EXPECT_EQ(pages->moves, (std::vector<std::size_t>{1}));
    // The old tick was due at 2 seconds, the new one at 3.5. At 3 there is still one move, and at
    // 3.5 plus the animation the second.
    advance(1.5);
    EXPECT_EQ(pages->moves.size(), 1u) << "the interval starts again at the swipe's end";
    advance(0.5 + LoopScrollView::kAdvanceAnimation);
    EXPECT_EQ(pages->moves, (std::vector<std::size_t>{1, 2}));
}

// Banner items: addresses of both schemes, a bundled picture, an image, nothing.
class BannerItems : public AdViewDelegate {
public:
    std::size_t numberOfImagesInAdView(AdView&) override { return items.size(); }
    Item imageForAdViewe_atIndex(AdView&, std::size_t index) override { return items[index]; }
    void adView_clickedAtIndex(AdView&, std::size_t index) override { clicks.push_back(index); }
    std::vector<Item> items;
    std::vector<std::size_t> clicks;
};

class AdViewTest : public WidgetUiTest {
protected:
    // Holders run previous, current, next, so 1 is the picture in view. Null stands for a holder
    // that is absent, empty or shows something other than an image view.
    std::shared_ptr<ui::ImageView> pictureOf(const AdView& banner, std::size_t holder) {
        const auto& holders = banner.scrollView()->scrollViewPlaceHolders();
        if (holder >= holders.size() || holders[holder]->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<ui::ImageView>(holders[holder]->subviews()[0]);
    }

    FakeMarketServer server;
};

TEST_F(AdViewTest, PicturesLoadFromHttpAndHttpsAddressesAndByNameWithoutCaptionOrVeil) {
    server.onPath("/wide.png", Reply::of(pngBytes({300, 200}, gfx::Color::fromRGB(200, 60, 60))).as("image/png"));
    bundlePicture("local_banner", {30, 20}, gfx::Color::fromRGB(60, 60, 200));
    auto items = std::make_shared<BannerItems>();
    const std::string http = server.baseUrl() + "/wide.png";
    std::string https = http;
    https.replace(0, 4, "https");
    // Page 0 is shown first, with the bundled picture in the next holder and the https one in the
    // previous.
    items->items = {http, std::string("local_banner"), https};
    auto banner = std::make_shared<AdView>();
    banner->initWithFrame_hiddenTransparentview({0, 0, 320, 200}, true);
    banner->setDelegate(items);
    window->addSubview(banner);
    banner->reloadData();
    // The picture arrives while the run loop turns. The condition dereferences the result of
    // pictureOf, which relies on reloadData having filled the holders already.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return pictureOf(*banner, 1)->image() != nullptr; }, 10));
    EXPECT_EQ(pictureOf(*banner, 1)->image()->size(), (gfx::Size{300, 200}));
    EXPECT_EQ(pictureOf(*banner, 2)->image()->size(), (gfx::Size{30, 20})) << "a name is a picture of the app";
    EXPECT_FALSE(pictureOf(*banner, 1)->viewWithTag(AdView::kVeilTag));
    EXPECT_TRUE(banner->infoView()->isHidden()) << "no captions, no caption bar";
    EXPECT_EQ(banner->scrollView()->pageControl()->superview(), banner) << "the dots sit on the banner";
    // https goes to the network too (and fails here, leaving the default picture: none).
    banner->scrollView()->scrollToViewAtIndex(1);
    banner->scrollView()->scrollToViewAtIndex(2);
    // The page is reported by its index, whether or not its picture has loaded.
    ASSERT_TRUE(ui::testing::tap(*banner));
    EXPECT_EQ(items->clicks, (std::vector<std::size_t>{2}));
}

TEST_F(AdViewTest, TheVeilCoversEachPictureWhenAsked) {
    auto items = std::make_shared<BannerItems>();
    // An image and an empty item; with two items the holder after the current one shows index 1,
    // the empty one.
    items->items = {discPicture({40, 20}, gfx::Color::black()), AdViewDelegate::Item{}};
    auto banner = std::make_shared<AdView>();
    banner->initWithFrame_hiddenTransparentview({0, 0, 320, 200}, false);
    // Set before reloadData, and sized 10 x 10 so that the checks can tell it from the item's 40 x
    // 20.
    banner->setDefaultImage(discPicture({10, 10}, gfx::Color::white()));
    banner->setDelegate(items);
    window->addSubview(banner);
    banner->reloadData();
    auto shown = pictureOf(*banner, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image()->size(), (gfx::Size{40, 20}));
    EXPECT_TRUE(shown->viewWithTag(AdView::kVeilTag));
    EXPECT_EQ(pictureOf(*banner, 2)->image()->size(), (gfx::Size{10, 10})) << "a missing item shows the default";
}

}  // namespace
}  // namespace kovi::testing
