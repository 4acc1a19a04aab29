/*
 * Checks a collection view with a flow layout: where items land, how cells are made and reused,
 * and how selection, paging and typed cells behave. One helper object answers as data source,
 * delegate and layout delegate, and counts the cells that the registered factory makes. A test
 * first adjusts the layout or that helper, then calls show(), which connects it and reloads;
 * frames and visible cells are read after that.
 */
#include "platform/ui/CollectionView.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/base/Log.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using ui::IndexPath;

struct Tiles : ui::CollectionViewDataSource, ui::CollectionViewDelegate, ui::CollectionViewDelegateFlowLayout {
    int count = 0;
    // Counts cells newly built by the factory; a reused cell does not raise it.
    int made = 0;
    std::vector<IndexPath> selected;
    std::optional<gfx::Size> wide;  // the size of item 0, when set

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                 const IndexPath& ip) override {
        auto cell = view.dequeueReusableCellWithReuseIdentifier("tile", ip);
        // A reused cell still carries the tag of its former item, so the tag is set on every
        // request. The reuse test compares it with the item the cell now stands for.
        cell->setTag(ip.item());
        return cell;
    }
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
    std::optional<gfx::Size> collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                         ui::CollectionViewLayout&,
                                                                         const IndexPath& ip) override {
        if (ip.item() == 0 && wide) return wide;
        // No size of its own: the layout falls back to its item size, 100 by 100 in this fixture.
        return std::nullopt;
    }
};

// The two classes differ in nothing but their type, which is all the typed dequeue test needs.
class PaintingCell : public ui::CollectionViewCell {};
class ArtistCell : public ui::CollectionViewCell {};

class CollectionViewTest : public kovi::testing::AppTest {
protected:
    // The layout and the tiles are built by their member initialisers before this body runs, so
    // both can be used here. The data source is left for show(), so that a test can change the
    // layout first.
    CollectionViewTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        layout->setItemSize({100, 100});
        view = std::make_shared<ui::CollectionView>();
        view->initWithFrame_collectionViewLayout({0, 0, 320, 568}, layout);
        view->registerCell(
            [this] {
                ++tiles->made;
                return ui::makeView<ui::CollectionViewCell>();
            },
            "tile");
        window->addSubview(view);
    }
    void show(int count) {
        tiles->count = count;
        view->setDataSource(tiles);
        view->setDelegate(tiles);
        view->reloadData();
    }
    // The item must exist after show(): the result is dereferenced directly.
    gfx::Rect frameOf(int item) const { return *layout->frameForItemAtIndexPath({0, item}); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout = std::make_shared<ui::CollectionViewFlowLayout>();
    std::shared_ptr<ui::CollectionView> view;
    std::shared_ptr<Tiles> tiles = std::make_shared<Tiles>();
};

TEST_F(CollectionViewTest, AFlowLayoutFillsLinesAndSpreadsThemToTheEdges) {
    layout->setSectionInset({5, 10, 5, 10});
    show(5);
    // 300 points across: two 100-point items per line, spread to the insets.
    EXPECT_EQ(frameOf(0), (gfx::Rect{10, 5, 100, 100}));
    // Three items would need at least 300 plus their gaps. With two, the spare 100 points go
    // between them: 10 + 100 + 100 = 210.
    EXPECT_EQ(frameOf(1), (gfx::Rect{210, 5, 100, 100}));
    // Top inset 5, one line of 100 and a line gap of 10. The third line starts another 110 further
    // down, at 225.
    EXPECT_EQ(frameOf(2).minY(), 115);
    // A line of one item centres it.
    EXPECT_EQ(frameOf(4), (gfx::Rect{110, 225, 100, 100}));
    // The last line ends at 225 + 100 = 325, and the bottom inset adds 5.
    EXPECT_EQ(view->contentSize().height, 330);
}

TEST_F(CollectionViewTest, PerItemSizesComeFromTheDelegate) {
    tiles->wide = gfx::Size{320, 40};
    show(3);
    EXPECT_EQ(frameOf(0), (gfx::Rect{0, 0, 320, 40}));
    EXPECT_EQ(frameOf(1).minY(), 50);
}

TEST_F(CollectionViewTest, AHorizontalFlowFillsColumnsAndScrollsSideways) {
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    show(20);
    EXPECT_EQ(frameOf(0).origin, (gfx::Point{0, 0}));
    EXPECT_EQ(frameOf(1).minX(), 0);
    // Columns fill from the top: five items of 100 fit into 568 points and six would need 600, so
    // item 5 opens the second column. Twenty items make four columns, at least 400 wide.
    EXPECT_GT(frameOf(5).minX(), 0);
    EXPECT_GT(view->contentSize().width, 320);
}

TEST_F(CollectionViewTest, OnlyTheItemsInViewHaveCellsAndScrolledAwayOnesAreReused) {
    show(300);
    auto visible = view->visibleCells().size();
    EXPECT_LT(visible, 30u);
    EXPECT_EQ(tiles->made, static_cast<int>(visible));
    // Steps of 200 are shorter than the screen, so part of the old cells stays in view each time
    // while the others become free for reuse.
    for (double y = 0; y < view->contentSize().height - 568; y += 200) view->setContentOffset({0, y});
    // All but the end of 300 items has passed by, yet the total made stays close to one screenful.
    EXPECT_LT(tiles->made, 40);
    for (const auto& cell : view->visibleCells()) {
        EXPECT_EQ(view->indexPathForCell(*cell)->item(), cell->tag());
    }
}

TEST_F(CollectionViewTest, TappingAnItemSelectsItAndTellsTheDelegate) {
    show(30);
    // Item 25 lies below the first screen, so it has no cell when the test begins.
    ASSERT_TRUE(ui::testing::tapItem(*view, {0, 25}));
    EXPECT_EQ(tiles->selected, (std::vector<IndexPath>{{0, 25}}));
    auto cell = view->cellForItemAtIndexPath({0, 25});
    // Only an item in view has a cell, so this also shows that the tapped item was brought into
    // view.
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
}

TEST_F(CollectionViewTest, ANegativeCountGivesAnEmptyGridAndALoggedError) {
    int errors = 0;
    base::setLogSink([&](base::LogLevel level, const std::string&) { errors += level == base::LogLevel::Error; });
    show(-4);
    // The sink refers to a local counter, so it is taken out before the test ends; the checks
    // below can then add nothing to the count.
    base::setLogSink(nullptr);
    EXPECT_EQ(view->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(view->visibleCells().empty());
    EXPECT_EQ(errors, 1);
}

TEST_F(CollectionViewTest, PagingMovesAPageAtATime) {
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setItemSize({320, 568});
    // With items as large as the view and no gap, page n starts at 320 * n. A gap of 10 would put
    // the second item at 330, out of step with the page.
    layout->setMinimumLineSpacing(0);
    view->setPagingEnabled(true);
    show(4);
    ASSERT_TRUE(ui::testing::flipPage(*view, 1));
    EXPECT_EQ(view->contentOffset().x, 320);
    // Item 0 ends exactly at 320 and item 2 starts at 640; touching the edge does not count as
    // visible.
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(CollectionViewTest, TypedCellsComeBackAsTheirClassAndAWrongClassFailsLoudly) {
    view->registerClass<PaintingCell>("PaintingCell");
    auto painting = view->dequeueReusableCell<PaintingCell>("PaintingCell", {0, 0});
    ASSERT_TRUE(painting);
    EXPECT_EQ(painting->reuseIdentifier(), "PaintingCell");

    // Caught by hand rather than with EXPECT_THROW, because the message is checked too: it must
    // name the kind of view, the identifier, the class asked for and the index path.
    try {
        view->dequeueReusableCell<ArtistCell>("PaintingCell", {0, 2});
        FAIL() << "a wrong cell class must not pass";
    } catch (const std::logic_error& e) {
        std::string message = e.what();
        for (const char* name : {"collection view", "\"PaintingCell\"", "ArtistCell", "[0, 2]"}) {
            EXPECT_NE(message.find(name), std::string::npos) << message;
        }
    }
    // An identifier that was never registered fails in the same way as a wrong class.
    EXPECT_THROW(view->dequeueReusableCell<ArtistCell>("ArtistCell", {0, 0}), std::logic_error);
}

}  // namespace
