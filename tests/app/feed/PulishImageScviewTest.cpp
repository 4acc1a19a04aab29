// The image grid of a new post and the two browsers of its pictures: where the
// tiles sit and how high the grid is, picks landing before the add tile,
// dragging a tile to another slot, and deleting in the browsers.

#include "app/feed/PulishImageScview.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/feed/PicBrowserOfAddImgViewController.hpp"
#include "app/feed/PicBrowserViewController.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ZoomingPhotoView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// A screen owning a grid as the publishing screens do.
class GridHost : public ui::ViewController, public SZAddImagedelegate {
public:
    // The order here follows how the tests use the grid: the add tile is created first, so the
    // grid already holds one tile before any pick, and both callbacks are in place before a test
    // taps anything. The grid starts at y 64 with the full width of 320, which is what four tiles
    // of 70 and five gaps of 8 add up to.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(gfx::Color::white());
        grid = ui::makeView<PulishImageScview>({0, 64, 320, 100});
        view()->addSubview(grid);
        grid->createAddItem();
        grid->setDelegate(weakSelf<SZAddImagedelegate>());
        // The host owns the grid and the grid keeps this callback, so the host is bound weakly; a
        // strong capture would make the two own each other. A later call to startCreatePicBrowser
        // replaces this callback, which the pager test relies on.
        grid->startCreatePicBrowser(base::bind(weakSelf<GridHost>(), [](GridHost& h, const GridTilesPtr& tiles, long index) {
            // The grid hands over its own tile list and the index tapped. It also goes in as the
            // last argument, so that the browser can report back to it and the grid can rebuild
            // when the browser closes.
            h.browser = PicBrowserOfAddImgViewController::presentFrom(h, tiles, index, h.grid);
        }));
    }
    void isAddImageFunc() override { ++addTaps; }

    // Null until viewDidLoad has run, so a test may only touch it once the host has been pushed.
    std::shared_ptr<PulishImageScview> grid;
    // Kept by the host so a test can press the browser's buttons after the tap that opened it;
    // null until a picture is tapped.
    std::shared_ptr<PicBrowserOfAddImgViewController> browser;
    int addTaps = 0;
};

// Fixture that tells pictures apart by identity rather than by colour. A test picks numbered
// pictures, calls remember() once while the tiles still stand in pick order, and from then on
// order() translates the tiles back into those numbers.
class PulishImageScviewTest : public FeedTest {
protected:
    // Tests dereference host->grid right after this call, so the push has to have loaded the
    // host's view by the time it returns.
    std::shared_ptr<GridHost> openHost() {
        auto host = std::make_shared<GridHost>();
        host->init();
        pushOverFirst(host);
        return host;
    }
    // The number wraps at the six colours, so 6 would look like 0 again; it must not be negative.
    // The colours matter to the snapshots only, since order() compares image pointers.
    static std::shared_ptr<gfx::Image> picture(int n) {
        static const gfx::Color colours[] = {gfx::Color::fromRGB(200, 90, 80), gfx::Color::fromRGB(90, 160, 110),
                                             gfx::Color::fromRGB(80, 120, 200), gfx::Color::fromRGB(210, 170, 60),
                                             gfx::Color::fromRGB(150, 100, 180), gfx::Color::fromRGB(60, 170, 170)};
        return discPicture({120, 90}, colours[n % 6]);
    }
    // Picks the pictures numbered in `numbers` as shots of the camera.
    static void pick(PulishImageScview& grid, std::initializer_list<int> numbers) {
        // An entry carries either a ready image, as here, or a null image with a library photo, as
        // in the album test. The entries wait in assetsArray until AddSelectPhoneroSnap turns them
        // into tiles and empties it.
        for (int n : numbers) grid.assetsArray.push_back({picture(n), std::nullopt});
        grid.AddSelectPhoneroSnap();
    }
    // Which picture each tile shows (-1 the add tile), and whether each tile's
    // index and frame are its position's.
    std::vector<int> order(PulishImageScview& grid) {
        // The result has one number per tile, so a missing or surplus tile shows up as a
        // difference in length. The add tile is skipped before its image is looked at.
        std::vector<int> shown;
        const auto& tiles = *grid.images();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const auto& tile = tiles[i];
            // A tile's stored index has to be renumbered whenever tiles are inserted, moved or
            // deleted, because taps and drags start from it. Checking it here covers each test
            // that asks for the order.
            EXPECT_EQ(tile->index, static_cast<long>(i));
            if (tile->isAddBtn) {
                shown.push_back(-1);
                continue;
            }
            // -2 stays when the tile shows an image that remember() never saw, which keeps an
            // unknown picture distinct from the add tile's -1.
            int found = -2;
            for (int n = 0; n < 6; ++n) {
                if (known_[n] == tile->imageView->image()) found = n;
            }
            shown.push_back(found);
        }
        return shown;
    }
    // Each picture goes into the first free slot, in tile order, so picture n gets number n only
    // if this runs before tiles are moved or deleted. Nothing checks for duplicates: a second call
    // would store the same images again under higher numbers. Six slots are the limit.
    void remember(PulishImageScview& grid) {
        for (const auto& tile : *grid.images()) {
            if (!tile->isAddBtn && tile->imageView) {
                for (int n = 0; n < 6; ++n) {
                    if (!known_[n]) {
                        known_[n] = tile->imageView->image();
                        break;
                    }
                }
            }
        }
    }
    std::shared_ptr<gfx::Image> known_[6];
};

// The slots follow from tile and gap sizes: x is 8 + column * 78 and y is 10 + row * 86, four
// columns to a row. Index 5 is column 1 of row 1, hence (86, 96).
TEST_F(PulishImageScviewTest, TilesSitFourARowAndTheGridIsAsHighAsItsRows) {
    auto host = openHost();
    auto& grid = *host->grid;
    EXPECT_EQ(grid.tileSize(), (gfx::Size{70, 78}));
    struct Case {
        std::size_t tiles;
        double height;
    };
    // The height is 10 plus 86 for each row begun: one to four tiles give 96, the fifth starts a
    // second row and gives 182, the ninth a third and gives 268. Without tiles only the top margin
    // of 10 is left.
    for (const auto& c : std::vector<Case>{{0, 10}, {1, 96}, {4, 96}, {5, 182}, {8, 182}, {9, 268}}) {
        SCOPED_TRACE(c.tiles);
        EXPECT_DOUBLE_EQ(SZAddImage::heightForTiles(c.tiles), c.height);
    }
    // An empty grid is the add tile alone in the first slot.
    ASSERT_EQ(grid.images()->size(), 1u);
    EXPECT_TRUE(grid.images()->front()->isAddBtn);
    EXPECT_EQ(grid.images()->front()->frame(), (gfx::Rect{8, 10, 70, 78}));
    EXPECT_DOUBLE_EQ(grid.frame().height(), 96);

    // Five pictures and the add tile make six tiles, so the add tile counts toward the height as
    // well. The scroll view inside has to grow with the grid, or the second row would be cut off.
    pick(grid, {0, 1, 2, 3, 4});
    ASSERT_EQ(grid.images()->size(), 6u);
    EXPECT_DOUBLE_EQ(grid.frame().height(), 182);
    EXPECT_DOUBLE_EQ(grid.imageScroll->frame().height(), 182);
    struct Slot {
        long index;
        gfx::Point origin;
    };
    for (const auto& s : std::vector<Slot>{{0, {8, 10}}, {3, {242, 10}}, {4, {8, 96}}, {5, {86, 96}}}) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ((*grid.images())[s.index]->frame().origin, s.origin);
        EXPECT_EQ(grid.orginPointOfIndex(s.index), s.origin);
    }
    struct Hit {
        gfx::Point point;
        long index;
    };
    // With six tiles, (200, 120) falls in column 2 of row 1, index 6, one past the end. Above the
    // grid the row comes from (y - 10) / 86: for y 5 that is a small fraction that drops to row 0,
    // for y -80 it is beyond -1 and gives a negative row.
    for (const auto& h : std::vector<Hit>{{{40, 40}, 0},
                                          {{300, 40}, 3},
                                          {{100, 120}, 5},
                                          {{200, 120}, -1},   // past the last tile
                                          {{40, 190}, -1},    // a row with nothing
                                          {{40, 5}, 0},       // above the first row rounds into it
                                          {{40, -80}, -1}}) { // far above: a negative index
        SCOPED_TRACE(h.index);
        EXPECT_EQ(grid.indexOfLocation(h.point), h.index);
    }
    // Indexes outside the six tiles answer with the zero point instead of a computed slot, so a
    // caller can't tell a bad index from the point alone.
    EXPECT_EQ(grid.orginPointOfIndex(-1), (gfx::Point{0, 0}));
    EXPECT_EQ(grid.orginPointOfIndex(7), (gfx::Point{0, 0}));
}

// Picking twice shows that the second batch goes between the earlier pictures and the add tile,
// not in front of the first batch and not behind the add tile.
TEST_F(PulishImageScviewTest, PicksLandBeforeTheAddTileInTheOrderTheyCame) {
    auto host = openHost();
    auto& grid = *host->grid;
    pick(grid, {0, 1});
    pick(grid, {2, 3, 4});
    remember(grid);
    EXPECT_EQ(order(grid), (std::vector<int>{0, 1, 2, 3, 4, -1}));
    // The picks are consumed, so a second call can't add them again. pickedImages leaves the add
    // tile out, which is why it counts five where images() holds six.
    EXPECT_TRUE(grid.assetsArray.empty());
    EXPECT_EQ(grid.pickedImages().size(), 5u);
    // An empty pick changes nothing.
    grid.AddSelectPhoneroSnap();
    EXPECT_EQ(grid.images()->size(), 6u);
    // The add tile asks the owner for pictures.
    ASSERT_TRUE(ui::testing::tap(*grid.images()->back()->clickBtn));
    EXPECT_EQ(host->addTaps, 1);
    EXPECT_TRUE(screenMatchesSnapshot("publish_grid"));
}

// Library photos are decoded when they are taken over, not when they are picked, so a file may
// turn out unreadable at that point; the rest of the batch has to come through all the same.
TEST_F(PulishImageScviewTest, AlbumPicksComeFittedAndAnUnreadableFileIsLeftOutWithAMessage) {
    auto host = openHost();
    auto& grid = *host->grid;
    auto& album = media::PhotoLibrary::shared();
    auto good = album.addPhoto(*discPicture({1600, 1200}, gfx::Color::fromRGB(90, 160, 110)));
    auto broken = album.addPhoto(*discPicture({200, 100}, gfx::Color::fromRGB(200, 90, 80)));
    ASSERT_TRUE(good && broken);
    // The file is overwritten only after the library has registered it, so the photo is still
    // listed but its bytes no longer decode.
    std::ofstream(broken->path, std::ios::binary | std::ios::trunc) << "not a picture";
    // The unreadable photo goes first on purpose: the good one behind it proves that the loop
    // carries on after a failure.
    grid.assetsArray.push_back({nullptr, *broken});
    grid.assetsArray.push_back({nullptr, *good});
    grid.AddSelectPhoneroSnap();
    ASSERT_EQ(grid.pickedImages().size(), 1u);
    const auto size = grid.pickedImages().front()->size();
    // The picture of 1600 by 1200 must come back no larger than 320 by 568, so the grid never
    // holds the full-size pixels of an album photo.
    EXPECT_LE(size.width, 320);
    EXPECT_LE(size.height, 568);
    EXPECT_EQ(presenter->toasts, (std::vector<std::string>{"有1张图片无法读取，已跳过"}));
}

TEST_F(PulishImageScviewTest, DraggingATileMovesTheOthersTowardItsOldSlot) {
    struct Case {
        const char* what;
        int tile;            // the tile lifted
        gfx::Point to;       // where the finger lifts, in the grid's scroll view
        std::vector<int> order;
    };
    // Slot centres are at x 43, 121, 199 and 277 and at y 49 and 135. Moving picture 0 to slot 2
    // shifts 1 and 2 one place forward; moving 3 to slot 0 shifts 0, 1 and 2 one place back. A
    // drop on the add tile or past the grid changes nothing, and the add tile itself can't be
    // moved.
    const std::vector<Case> cases = {
        {"first onto the third slot", 0, {197, 49}, {1, 2, 0, 3, -1}},
        {"fourth onto the first slot", 3, {43, 49}, {3, 0, 1, 2, -1}},
        {"onto the add tile", 1, {43, 135}, {0, 1, 2, 3, -1}},
        {"outside the grid", 2, {43, 300}, {0, 1, 2, 3, -1}},
        {"the add tile itself", 4, {43, 49}, {0, 1, 2, 3, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = openHost();
        auto& grid = *host->grid;
        // remember() fills only free slots, so the pictures of the previous case have to go first
        // or this case's would find no numbers of their own.
        for (auto& k : known_) k.reset();
        pick(grid, {0, 1, 2, 3});
        remember(grid);
        // The tile is held by pointer because its index may change during the drag, and the
        // starting point is taken as a copy before it moves.
        auto lifted = (*grid.images())[static_cast<std::size_t>(c.tile)];
        const auto from = lifted->center();
        ASSERT_TRUE(ui::testing::longPressAndDrag(*grid.imageScroll, from, c.to));
        // Lets the settling animation finish, so that the frames read below are the final ones.
        base::RunLoop::main().advance(1);
        EXPECT_EQ(order(grid), c.order);
        // Every tile settles into its own slot, the lifted one a little see-through.
        for (std::size_t i = 0; i < grid.images()->size(); ++i) {
            EXPECT_EQ((*grid.images())[i]->frame().origin, grid.orginPointOfIndex(static_cast<long>(i)));
        }
        // The lifted tile keeps an alpha of 0.9 after the drop, also where the drop was refused.
        EXPECT_DOUBLE_EQ(lifted->alpha(), 0.9);
        ui::testing::tapBack();
    }
}

// The browser pages through the grid's own list, so the add tile has to be taken out while it is
// open; otherwise the counter would read 3/6 and the last page would be no picture.
TEST_F(PulishImageScviewTest, TappingAPictureOpensTheBrowserThereWithoutTheAddTile) {
    auto host = openHost();
    auto& grid = *host->grid;
    pick(grid, {0, 1, 2, 3, 4});
    remember(grid);
    ASSERT_TRUE(ui::testing::tap(*(*grid.images())[2]->clickBtn));
    ASSERT_TRUE(host->browser);
    EXPECT_EQ(ui::testing::topViewController(), host->browser);
    EXPECT_EQ(host->browser->lableDes->text(), "3/5");
    // Read while the browser is still open: the list is short by the add tile. Closing appends it
    // again, and six tiles bring the height back to 182.
    EXPECT_EQ(order(grid), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(screenMatchesSnapshot("publish_browser"));
    // Closing without deleting puts the same pictures back, the add tile last.
    ASSERT_TRUE(ui::testing::tap(*host->browser->exitBtn));
    EXPECT_EQ(ui::testing::topViewController(), host);
    EXPECT_EQ(order(grid), (std::vector<int>{0, 1, 2, 3, 4, -1}));
    EXPECT_DOUBLE_EQ(grid.frame().height(), 182);
}

// After a deletion the page before is shown, except at the front, where the next picture moves
// into place 0. Opened at index 2 of five, one deletion leaves index 1 and "2/4"; opened at index
// 3 of four, two deletions go through index 2 to index 1 and "2/2".
TEST_F(PulishImageScviewTest, DeletingInTheBrowserShowsThePictureBeforeAndRebuildsTheGridOnClosing) {
    struct Case {
        const char* what;
        int count;
        int openAt;
        int deletions;
        std::string counter;  // after the deletions
        int shown;            // the picture on the shown page
        std::vector<int> grid;  // after closing
    };
    const std::vector<Case> cases = {
        {"third of five", 5, 2, 1, "2/4", 1, {0, 1, 3, 4, -1}},
        {"first of three", 3, 0, 1, "1/2", 1, {1, 2, -1}},
        {"twice from the last", 4, 3, 2, "2/2", 1, {0, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& k : known_) k.reset();
        auto host = openHost();
        auto& grid = *host->grid;
        std::vector<int> numbers;
        for (int i = 0; i < c.count; ++i) pick(grid, {i});
        remember(grid);
        ASSERT_TRUE(ui::testing::tap(*(*grid.images())[static_cast<std::size_t>(c.openAt)]->clickBtn));
        auto browser = host->browser;
        ASSERT_TRUE(browser);
        for (int i = 0; i < c.deletions; ++i) ASSERT_TRUE(ui::testing::tap(*browser->deletteBtn));
        EXPECT_EQ(browser->lableDes->text(), c.counter);
        const auto pager = browser->collectionView();
        // The pager's offset and the index have to agree, or the counter would name a different
        // picture from the one on screen. Pages are 320 wide here.
        EXPECT_DOUBLE_EQ(pager->contentOffset().x, static_cast<double>(browser->currentIndexView) * 320);
        auto cell = pager->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(static_cast<int>(browser->currentIndexView), 0));
        ASSERT_TRUE(cell);
        std::shared_ptr<ui::ZoomingPhotoView> photo;
        // The cell doesn't expose its photo view, so it is looked up by type among the subviews.
        for (const auto& sub : cell->contentView()->subviews()) {
            if (auto p = std::dynamic_pointer_cast<ui::ZoomingPhotoView>(sub)) photo = p;
        }
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->image(), known_[c.shown]);
        ASSERT_TRUE(ui::testing::tap(*browser->exitBtn));
        EXPECT_EQ(order(grid), c.grid);
        ui::testing::tapBack();
    }
}

// With no picture left there is no page to show, so the deletion closes the browser by itself and
// no tap on the exit button follows.
TEST_F(PulishImageScviewTest, DeletingTheOnlyPictureClosesTheBrowserAndLeavesTheAddTile) {
    auto host = openHost();
    auto& grid = *host->grid;
    pick(grid, {0});
    ASSERT_TRUE(ui::testing::tap(*grid.images()->front()->clickBtn));
    ASSERT_TRUE(ui::testing::tap(*host->browser->deletteBtn));
    EXPECT_EQ(ui::testing::topViewController(), host);
    ASSERT_EQ(grid.images()->size(), 1u);
    EXPECT_TRUE(grid.images()->front()->isAddBtn);
    EXPECT_TRUE(grid.pickedImages().empty());
    EXPECT_DOUBLE_EQ(grid.frame().height(), 96);
}

TEST_F(PulishImageScviewTest, SwipingToAnotherPageUpdatesTheCounterWhenItStops) {
    auto host = openHost();
    auto& grid = *host->grid;
    pick(grid, {0, 1, 2});
    ASSERT_TRUE(ui::testing::tap(*grid.images()->front()->clickBtn));
    auto browser = host->browser;
    auto pager = browser->collectionView();
    // The offset is set directly and the end of the swipe is reported by hand. 640 / 320 is page
    // 2, shown as "3/3" because the counter starts at one.
    pager->setContentOffset({640, 0});
    browser->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(browser->currentIndexView, 2);
    EXPECT_EQ(browser->lableDes->text(), "3/3");
}

// The pushed pager with gaps between its pages.
TEST_F(PulishImageScviewTest, TheGappedPagerShiftsByItsGapOnTheLastPageAndPopsOnClosing) {
    // Pages are 340 wide, 320 of screen and 20 of gap. On the last of three pages the whole view
    // shifts 20 to the left, while a single picture stays at 0 although its page is the last one
    // too.
    struct Case {
        int count;
        int openAt;
        double x;
        bool othersHidden;
    };
    for (const auto& c : std::vector<Case>{{3, 0, 0, true}, {3, 2, -20, true}, {1, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.openAt));
        auto host = openHost();
        auto& grid = *host->grid;
        for (int i = 0; i < c.count; ++i) pick(grid, {i});
        // Its way in: the grid's tap, pushing rather than presenting.
        std::shared_ptr<PicBrowserViewController> pager;
        // This replaces the callback set in viewDidLoad. The local pager is captured by reference,
        // which holds because the tap comes later in the same pass of the loop.
        grid.startCreatePicBrowser(base::bind(std::weak_ptr<GridHost>(host), [&pager](GridHost& h, const GridTilesPtr& tiles, long index) {
            pager = std::make_shared<PicBrowserViewController>();
            pager->init();
            // Index, pictures and delegate are all set before the push, so the pager has them when
            // it first lays out its pages.
            pager->setCurrentIndexView(index);
            pager->setImageArray(tiles);
            pager->setDelegate(h.grid);
            h.navigationController()->pushViewController(pager, false);
        }));
        ASSERT_TRUE(ui::testing::tap(*(*grid.images())[static_cast<std::size_t>(c.openAt)]->clickBtn));
        ASSERT_TRUE(pager);
        base::RunLoop::main().advance(1);
        auto cv = pager->collectionView();
        EXPECT_DOUBLE_EQ(cv->frame().width(), 340);
        EXPECT_DOUBLE_EQ(cv->frame().origin.x, c.x);
        // Offsets step by the page width including the gap: the third picture sits at 2 * 340 =
        // 680.
        EXPECT_DOUBLE_EQ(cv->contentOffset().x, c.openAt * 340.0);
        auto shown = cv->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(c.openAt, 0));
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->isHidden());
        EXPECT_EQ(pager->lableDes->text(), std::to_string(c.openAt + 1) + "/" + std::to_string(c.count));
        ASSERT_TRUE(ui::testing::tap(*pager->exitBtn));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(ui::testing::topViewController(), host);
        // Leaving the pager gives the grid its add tile back, so there is one tile more than there
        // are pictures.
        EXPECT_EQ(grid.images()->size(), static_cast<std::size_t>(c.count + 1));
        EXPECT_TRUE(grid.images()->back()->isAddBtn);
        ui::testing::tapBack();
    }
}

}  // namespace
}  // namespace kovi::testing
