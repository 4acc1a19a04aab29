// The sandbox's home page as the app meets it: the home record with banners,
// bulletins, artists and goods of every kind, every picture it names drawn at
// its size, the bulletin pages, and the home tab drawn from it.

#include <gtest/gtest.h>

#include <regex>

#include "app/catalogue/QivNewHomePageController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/ArticleModel.hpp"
#include "app/model/HomeModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Starts a sandbox process for each test and checks its home page through the app's own models,
// HTTP client and screens. The constructor launches it and keeps the origin that picture addresses
// are built on. Tests load the home record, fetch what it names and compare sizes, texts or
// snapshots. The state lives in a directory under the test's home, so a test may stop the sandbox,
// edit its file and start it again on the same data.
class SandboxHomeTest : public QivTest {
protected:
    SandboxHomeTest() { startSandbox(); }

    // The banners show the exhibitions' dates, which count from the day the
    // sandbox runs: one day keeps the pictures the same.
    void startSandbox() {
        // A second call uses the same data directory, so the new process picks up the state the
        // last one left. The origin is stored anew because it belongs to the process just
        // launched.
        origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .settings = {{"KOVI_SANDBOX_TODAY", "2016-07-01"}}});
    }

    HomeModelPtr loadHome() {
        HomeModelPtr home;
        bool failed = false;
        // The callbacks write to locals by reference, so the wait below has to end before this
        // method returns. It ends on either outcome, and a failure gives null.
        HomeModel::gethome_page({}, [&](const HomeModelPtr& h) { home = h; }, [&](const base::Error&) { failed = true; });
        EXPECT_TRUE(runUntil([&] { return home || failed; }));
        return home;
    }

    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
};

TEST_F(SandboxHomeTest, AStateWrittenBeforeTheHomePageExistedGetsItsSampleSectionsAndKeepsItsChanges) {
    ASSERT_TRUE(loadHome());
    // The process is stopped before its file is edited, so it cannot write its own state over the
    // change.
    sandbox->stop();
    // The state file as a sandbox without the home page left it, with a change of a person's.
    auto file = env.home() / "sandbox" / "state.json";
    auto state = base::Value::parse(base::Files::read(file).value_or(""));
    // Taking these three sections out makes the file look older than the home page, while the
    // members stay.
    for (const char* key : {"activities", "articles", "home"}) state.erase(key);
    state["members"][0]["member_nick"] = "改过的名字";
    ASSERT_TRUE(base::Files::writeAtomic(file, state.dump()));

    startSandbox();
    auto home = loadHome();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->activityList.empty());
    EXPECT_FALSE(home->notice_list.empty());
    EXPECT_FALSE(home->artist_list.empty());
    // Read from the file and not through a call, to show that filling in the missing sections left
    // the changed name on disk.
    EXPECT_EQ(base::Value::parse(base::Files::read(file).value_or(""))["members"][0]["member_nick"], "改过的名字");
}

TEST_F(SandboxHomeTest, TheHomePageHasEverySectionAndEveryPictureItNames) {
    auto home = loadHome();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->activityList.empty());
    EXPECT_FALSE(home->notice_list.empty());
    EXPECT_FALSE(home->artist_list.empty());
    for (const auto* list : {&home->goods_list_pop, &home->goods_list_paintings, &home->goods_list_videos,
                             &home->goods_list_clothes, &home->goods_list_notpop}) {
        EXPECT_FALSE(list->empty());
    }
    // Pairs each address with the pixel size it must have: fixed for banners and avatars, and for
    // goods the width and height that their own record states, so layout can rely on them before
    // the picture arrives.
    std::vector<std::pair<std::string, gfx::Size>> pictures;
    for (const auto& banner : home->activityList) pictures.push_back({banner->activity_banner, {750, 489}});
    for (const auto& artist : home->artist_list) pictures.push_back({artist->member_avatar, {160, 160}});
    for (const auto* list : {&home->goods_list_pop, &home->goods_list_clothes, &home->goods_list_notpop}) {
        for (const auto& goods : *list) {
            pictures.push_back({goods->goods_image_url, {goods->goods_image_width, goods->goods_image_height}});
        }
    }
    for (const auto& [url, size] : pictures) {
        SCOPED_TRACE(url);
        // Stops at an address outside this sandbox, so the fetch below goes to the process under
        // test.
        ASSERT_TRUE(url.starts_with(origin + "/pictures/"));
        auto body = fetchFromSandbox(url);
        ASSERT_TRUE(body);
        auto image = gfx::Image::fromData(*body);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), size.width);
        EXPECT_EQ(image->pixelHeight(), size.height);
    }
}

TEST_F(SandboxHomeTest, BulletinsOpenTheirPagesAndNothingOutsideThePagesIsServed) {
    ArticleModelList articles;
    // No error callback is given, so a failed request shows up as the wait below running out.
    ArticleModel::notice_list_allWithcurpage(1, {}, [&](const ArticleModelList& a) { articles = a; }, {});
    ASSERT_TRUE(runUntil([&] { return !articles.empty(); }));
    for (const auto& article : articles) {
        SCOPED_TRACE(article->article_url);
        auto page = fetchFromSandbox(article->article_url);
        ASSERT_TRUE(page);
        EXPECT_NE(page->find(article->article_title), std::string::npos) << "the page is the bulletin's own";
    }
    bool refused = false;
    // The path climbs out of the pages' directory. A served file would go to the empty success
    // callback and leave refused false, so only an error lets the wait succeed.
    net::HttpClient::shared().get(origin + "/mobile/cache/../../CMakeLists.txt", [](std::string) {},
                                  [&](const net::HttpError&) { refused = true; });
    EXPECT_TRUE(runUntil([&] { return refused; }));
}

TEST_F(SandboxHomeTest, TheHomeTabLooksLikeAShop) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto page = std::make_shared<QivNewHomePageController>();
    page->init();
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(page);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->init();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    // The record has arrived, but the pictures it names load afterwards, which is why two more
    // waits follow.
    ASSERT_TRUE(runUntil([&] { return page->homeModel != nullptr; }));
    // Every strip has laid out its pictures once they have come.
    ASSERT_TRUE(runUntil(
        [&] {
            // The casts give the three strips one pointer type, so that a single list can hold
            // them.
            for (const QivGoodsListView* section :
                 {static_cast<QivGoodsListView*>(page->goodsListPopView.get()),
                  static_cast<QivGoodsListView*>(page->goodsListClothesView.get()),
                  static_cast<QivGoodsListView*>(page->goodsListNotPopView.get())}) {
                std::size_t shown = 0;
                // Each comparison adds 0 or 1, so this counts the pictures that have a width. With
                // three goods and two pictures laid out, 2 is less than 3 and the wait goes on.
                for (const auto& picture : section->scrollView()->subviews()) shown += picture->frame().width() > 0;
                if (shown < section->goodsList().size()) return false;
            }
            return true;
        },
        30));
    ASSERT_TRUE(ScreenSteps::waitUntilLoaded()) << "the pictures are still coming";
    EXPECT_TRUE(screenMatchesSnapshot("sandbox_home_top"));
    // Renders the page's whole content view, including what lies below the window's 568 points,
    // which the first snapshot cannot show.
    auto whole = ui::render(*page->linerLyoutView);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(matchesSnapshot(*whole, "sandbox_home_whole"));
}

}  // namespace
}  // namespace kovi::testing
