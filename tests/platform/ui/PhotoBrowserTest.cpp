// The full-screen photo browser driven like a person: pictures from the
// marketplace and from memory, swiping between them, closing by a tap or the
// back button, and nothing opened without pictures.

#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Fills the whole canvas with one colour, so a test can tell pictures apart by colour, by size or
// by the object itself.
std::shared_ptr<gfx::Image> solidPicture(gfx::Size size, const gfx::Color& color) {
    gfx::Canvas canvas(size);
    canvas.fillRect({{}, size}, color);
    return canvas.takeImage();
}

std::string pngOf(gfx::Size size, const gfx::Color& color) {
    // If encoding gives nothing, the result is an empty string and the fake server would answer
    // with an empty body.
    return solidPicture(size, color)->pngData().value_or("");
}

// Gives each test its own fake server with two pictures of different shapes, and a bare root
// controller on the window to present browsers from. The replies are set up before any browser can
// ask for them.
class PhotoBrowserTest : public UiTest {
  protected:
    PhotoBrowserTest() {
        server.onPath("/wide.png",
                      Reply::of(pngOf({300, 200}, gfx::Color::fromRGB(236, 83, 48))).as("image/png"));
        server.onPath("/tall.png",
                      Reply::of(pngOf({100, 200}, gfx::Color::fromRGB(53, 187, 176))).as("image/png"));
        root = std::make_shared<ui::ViewController>();
        root->init();
        window->setRootViewController(root);
        runLoop();
    }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Mixes two pictures fetched by URL with a third that is already in memory. The presentation
    // has run when this returns, but the fetched pictures may still be on their way; a test that
    // needs them waits with `allArrived`.
    std::shared_ptr<ui::PhotoBrowser> openThree(std::size_t start = 0) {
        auto photos = ui::PhotoBrowser::photosWithURLs({url("/wide.png"), url("/tall.png")});
        photos.push_back({"", solidPicture({200, 200}, gfx::Color::fromRGB(48, 120, 236))});
        auto browser = ui::PhotoBrowser::present(root, photos, start);
        base::RunLoop::main().advance(1);
        return browser;
    }

    // Asks for the image view of every page, not only the one on show, so it also covers pages
    // that nobody has swiped to yet. With no photos it is true at once.
    static bool allArrived(const ui::PhotoBrowser& browser) {
        for (std::size_t i = 0; i < browser.photoCount(); ++i) {
            if (!browser.imageViewAt(i)->image()) return false;
        }
        return true;
    }

    FakeMarketServer server;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(PhotoBrowserTest, SwipingTurnsThePagesAndTheLabelFollows) {
    auto browser = openThree();
    ASSERT_TRUE(browser);
    EXPECT_EQ(ui::testing::topViewController(), browser);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return allArrived(*browser); }, 5));
    // The size shows that the first page holds the picture served as /wide.png, not merely some
    // image.
    EXPECT_EQ(browser->imageViewAt(0)->image()->size(), gfx::Size(300, 200));
    EXPECT_EQ(browser->pageLabel()->text(), "1/3");
    EXPECT_TRUE(screenMatchesSnapshot("photo_browser_first"));

    // Swipes twice to the last page and back to the first, with one swipe too many at each end:
    // index, label and offset must then stay as they were. Pages are 320 points wide, so index 2
    // rests at an offset of 640.
    struct Step {
        int pages;
        std::size_t index;
        const char* label;
    } steps[] = {{1, 1, "2/3"}, {1, 2, "3/3"}, {1, 2, "3/3"}, {-1, 1, "2/3"}, {-1, 0, "1/3"}, {-1, 0, "1/3"}};
    for (const auto& step : steps) {
        ui::testing::flipPage(*browser->pager(), step.pages);
        base::RunLoop::main().advance(1);
        EXPECT_EQ(browser->currentIndex(), step.index) << step.label;
        EXPECT_EQ(browser->pageLabel()->text(), step.label);
        EXPECT_DOUBLE_EQ(browser->pager()->contentOffset().x, 320.0 * static_cast<double>(step.index));
    }
    // The steps end on the first page, so one more swipe brings up the second for the snapshot.
    ui::testing::flipPage(*browser->pager(), 1);
    base::RunLoop::main().advance(1);
    EXPECT_TRUE(screenMatchesSnapshot("photo_browser_second"));
}

TEST_F(PhotoBrowserTest, ATapOnThePictureOrTheBackButtonCloses) {
    // The second round also shows that the root can present a new browser after the first was
    // closed by a tap.
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back" : "tap");
        auto browser = openThree(1);
        ASSERT_TRUE(browser);
        // The two views have different types, and the conditional operator needs a common one,
        // hence the casts to the base view.
        ASSERT_TRUE(ui::testing::tap(byBack ? static_cast<const ui::View&>(*browser->backButton())
                                            : static_cast<const ui::View&>(*browser->imageViewAt(1))));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(ui::testing::topViewController(), root);
        EXPECT_FALSE(root->presentedViewController());
    }
}

TEST_F(PhotoBrowserTest, ItOpensAtThePageAskedWithinThePicturesAndNotAtAllWithoutAny) {
    // A start past the end opens the last picture: 7 of three pictures becomes index 2, labelled
    // "3/3".
    struct Case {
        std::size_t start;
        std::size_t shown;
        const char* label;
    } cases[] = {{0, 0, "1/3"}, {2, 2, "3/3"}, {7, 2, "3/3"}};
    for (const auto& c : cases) {
        auto browser = openThree(c.start);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->currentIndex(), c.shown) << c.start;
        EXPECT_EQ(browser->pageLabel()->text(), c.label) << c.start;
        EXPECT_DOUBLE_EQ(browser->pager()->contentOffset().x, 320.0 * static_cast<double>(c.shown));
        // Frees the root, which would otherwise still be presenting this browser when the next
        // case opens its own.
        browser->close();
        base::RunLoop::main().advance(1);
    }

    // Without pictures, or without a controller to present from, the result is null. The loop is
    // run before the root is checked, so that a presentation that came late would be noticed too.
    EXPECT_FALSE(ui::PhotoBrowser::present(root, {}));
    EXPECT_FALSE(ui::PhotoBrowser::present(nullptr, ui::PhotoBrowser::photosWithURLs({url("/wide.png")})));
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());

    auto single = ui::PhotoBrowser::present(root, ui::PhotoBrowser::photosWithURLs({url("/tall.png")}));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->pageLabel()->isHidden()) << "no page count over a single picture";
}

// A browser kind that keeps what it was asked to save.
struct SavingBrowser : ui::PhotoBrowser {
    std::vector<std::shared_ptr<gfx::Image>> saved;
    // Only records the image and does not call the base class, so a test can look at what would
    // have been saved.
    void savePhoto(const std::shared_ptr<gfx::Image>& image) override { saved.push_back(image); }
};

TEST_F(PhotoBrowserTest, TheArrowsTurnThePagesAndStopAtTheEnds) {
    auto photos = ui::PhotoBrowser::photosWithURLs({url("/wide.png"), url("/tall.png")});
    photos.push_back({"", solidPicture({200, 200}, gfx::Color::fromRGB(48, 120, 236))});
    auto browser = std::make_shared<SavingBrowser>();
    // Set before the browser is presented, since the test looks for both arrows straight
    // afterwards.
    browser->setDisplayNavArrows(true);
    ASSERT_TRUE(ui::PhotoBrowser::present(root, browser, photos, 1));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(browser->previousButton());
    ASSERT_TRUE(browser->nextButton());
    EXPECT_FALSE(browser->actionButton()) << "not asked for";

    // Starting from index 1, the first tap reaches the last page and disables the next arrow, and
    // the second tap changes nothing. Two taps back reach index 0, where the previous arrow is
    // disabled instead.
    struct Step {
        bool next;
        std::size_t index;
        bool previousEnabled, nextEnabled;
    } steps[] = {
        {true, 2, true, false}, {true, 2, true, false}, {false, 1, true, true}, {false, 0, false, true}};
    for (const auto& step : steps) {
        // The result is not checked because the second step taps a disabled arrow. No time passes
        // before the checks, so an arrow has to turn the page, the label and the offset at once.
        ui::testing::tap(step.next ? *browser->nextButton() : *browser->previousButton());
        EXPECT_EQ(browser->currentIndex(), step.index);
        EXPECT_EQ(browser->pageLabel()->text(), std::to_string(step.index + 1) + "/3");
        EXPECT_DOUBLE_EQ(browser->pager()->contentOffset().x, 320.0 * static_cast<double>(step.index));
        EXPECT_EQ(browser->previousButton()->isEnabled(), step.previousEnabled);
        EXPECT_EQ(browser->nextButton()->isEnabled(), step.nextEnabled);
    }
}

TEST_F(PhotoBrowserTest, TheActionButtonSavesThePictureShownOnlyWhenAsked) {
    auto blue = solidPicture({200, 200}, gfx::Color::fromRGB(48, 120, 236));
    auto red = solidPicture({100, 100}, gfx::Color::red());
    auto browser = std::make_shared<SavingBrowser>();
    browser->setDisplayActionButton(true);
    // Opens on the second picture, so that saving the first one by mistake would show in the last
    // check.
    ASSERT_TRUE(ui::PhotoBrowser::present(root, browser, {{"", blue}, {"", red}}, 1));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(browser->actionButton());

    ASSERT_TRUE(ui::testing::tap(*browser->actionButton()));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));  // "取消"
    base::RunLoop::main().advance(1);
    // The action button only brings up the choice; nothing may be saved until the first alert
    // button is tapped, as in the second half.
    EXPECT_TRUE(browser->saved.empty());

    ASSERT_TRUE(ui::testing::tap(*browser->actionButton()));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));  // "保存图片"
    base::RunLoop::main().advance(1);
    ASSERT_EQ(browser->saved.size(), 1u);
    // Compares pointers: the browser must hand over the very image it was given, not a copy.
    EXPECT_EQ(browser->saved[0], red);
}

// A delegate over a list that tests change directly. The browser learns of a change through a
// reload or through its own deletions.
struct ListSource : ui::PhotoBrowserDelegate {
    std::vector<ui::PhotoBrowser::Photo> photos;
    std::vector<std::size_t> removed;
    std::size_t numberOfPhotosInPickerBrowser(ui::PhotoBrowser&) override { return photos.size(); }
    std::optional<ui::PhotoBrowser::Photo> photoBrowser_photoAtIndex(ui::PhotoBrowser&,
                                                                     std::size_t i) override {
        // An index past the end gives no photo instead of reading beyond the vector.
        if (i >= photos.size()) return std::nullopt;
        return photos[i];
    }
    void photoBrowser_removePhotoAtIndex(ui::PhotoBrowser&, std::size_t i) override {
        removed.push_back(i);
        // Later pictures move down by one, so each recorded index refers to the list as it stood
        // at that deletion.
        photos.erase(photos.begin() + static_cast<std::ptrdiff_t>(i));
    }
};

TEST_F(PhotoBrowserTest, ADelegateGivesThePicturesAndHearsOfEachDeletion) {
    auto source = std::make_shared<ListSource>();
    auto browser = std::make_shared<ui::PhotoBrowser>();
    browser->init();
    browser->setDelegate(source);
    browser->setEditing(true);
    // Chosen while the list is still empty. The same browser later opens at index 2, so the choice
    // has to survive the failed attempt to present.
    browser->setCurrentPhotoIndex(2);
    EXPECT_FALSE(browser->presentFromViewController(root)) << "nothing to show";
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());

    for (int i = 0; i < 3; ++i) {
        // Dividing by 3.0 keeps the fraction and gives whites of 0, 1/3 and 2/3; an integer
        // division would make all three black.
        source->photos.push_back({"", solidPicture({50, 50}, gfx::Color::fromWhite(i / 3.0, 1))});
    }
    ASSERT_TRUE(browser->presentFromViewController(root));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(browser->photoCount(), 3u);
    EXPECT_EQ(browser->currentIndex(), 2u);
    EXPECT_EQ(browser->imageViewAt(2)->image(), source->photos[2].image);

    // The delegate's list changes: a reload shows it, within the pictures.
    source->photos.pop_back();
    browser->reloadData();
    EXPECT_EQ(browser->photoCount(), 2u);
    // Index 2 no longer exists in a list of two, so the reload moves to the last picture left.
    EXPECT_EQ(browser->currentIndex(), 1u);

    ASSERT_TRUE(browser->deleteButton());
    ASSERT_TRUE(ui::testing::tap(*browser->deleteButton()));
    ASSERT_TRUE(ui::testing::tap(*browser->deleteButton()));
    base::RunLoop::main().advance(1);
    // The first tap deletes index 1 of two pictures, which leaves index 0 as the current one for
    // the second tap. The list is then empty and the browser dismisses itself.
    EXPECT_EQ(source->removed, (std::vector<std::size_t>{1, 0}));
    EXPECT_FALSE(root->presentedViewController()) << "it closes with its last picture";
}

}  // namespace
}  // namespace kovi::testing
