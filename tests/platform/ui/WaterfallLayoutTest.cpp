/*
 * Checks where the waterfall layout places items of differing heights in two columns. A single
 * Heights object answers as both data source and delegate, so a test sets its list, calls
 * reloadData() and reads the resulting frames.
 */
#include "platform/ui/WaterfallLayout.hpp"

#include <gtest/gtest.h>

#include "platform/ui/CollectionView.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

struct Heights : ui::CollectionViewDataSource, ui::WaterfallLayoutDelegate {
    std::vector<double> heights;
    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        // The count and the heights come from the same list, which keeps the index used for a
        // height within range.
        return static_cast<int>(heights.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                 const ui::IndexPath& ip) override {
        return view.dequeueReusableCellWithReuseIdentifier("MyCell", ip);
    }
    double collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&, ui::WaterfallLayout&,
                                                          const ui::IndexPath& ip) override {
        return heights[static_cast<std::size_t>(ip.item())];
    }
};

class WaterfallLayoutTest : public kovi::testing::AppTest {
protected:
    WaterfallLayoutTest() {
        // The goods grid: insets 5, 7, 50, 6 leave two columns of (320 - 20) / 2 with 7 between.
        layout->setSectionInset({5, 7, 50, 6});
        layout->setColumnSpacing(7);
        layout->setItemSpacing(7);
        layout->setDelegate(heights);
        view = std::make_shared<ui::CollectionView>();
        // The layout is fully set up before the view takes it, and the cell class is registered
        // under the same identifier that the data source asks for.
        view->initWithFrame_collectionViewLayout({0, 0, 320, 568}, layout);
        view->registerClass<ui::CollectionViewCell>("MyCell");
        view->setDataSource(heights);
    }
    // Dereferences the result directly, so the item must already be laid out in section 0.
    gfx::Rect frameOf(int item) const { return *layout->frameForItemAtIndexPath({0, item}); }

    std::shared_ptr<ui::WaterfallLayout> layout = std::make_shared<ui::WaterfallLayout>();
    std::shared_ptr<ui::CollectionView> view;
    std::shared_ptr<Heights> heights = std::make_shared<Heights>();
};

// The third item starts at 5 + 50 + 7 = 62 and ends at 142; the fourth starts at 5 + 100 + 7 = 112
// and also ends at 142. The content height adds the bottom inset of 50 to that.
TEST_F(WaterfallLayoutTest, EachItemGoesToTheShorterColumn) {
    heights->heights = {100, 50, 80, 30};
    view->reloadData();

    EXPECT_EQ(layout->itemWidth(), 150);
    EXPECT_EQ(frameOf(0), (gfx::Rect{7, 5, 150, 100}));
    EXPECT_EQ(frameOf(1), (gfx::Rect{164, 5, 150, 50}));
    // The right column is shorter (55 against 105): the third item joins it.
    EXPECT_EQ(frameOf(2), (gfx::Rect{164, 62, 150, 80}));
    // Now the left one is (105 against 142).
    EXPECT_EQ(frameOf(3), (gfx::Rect{7, 112, 150, 30}));
    EXPECT_EQ(view->contentSize().height, 142 + 50);
}

// Both columns end at 45, so the third item goes left with height 0. Its spacing still counts and
// moves that column to 52, which sends the fourth item right.
TEST_F(WaterfallLayoutTest, ATieGoesLeftAndBadHeightsCountAsNothing) {
    heights->heights = {40, 40, -5, 10};
    view->reloadData();
    EXPECT_EQ(frameOf(2).minX(), 7);
    EXPECT_EQ(frameOf(2).height(), 0);
    EXPECT_EQ(frameOf(3).minX(), 164);
}

}  // namespace
