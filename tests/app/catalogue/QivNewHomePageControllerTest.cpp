// The home page against the fake marketplace: the home request fed into the
// sections, failures, the cart badge, the login gate and where every tap leads.

#include "app/catalogue/QivNewHomePageController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "app/catalogue/AddViewController.hpp"
#include "app/catalogue/QivBulletinDetailViewController.hpp"
#include "app/catalogue/QivBulletinViewController.hpp"
#include "app/catalogue/QivNewVrViewController.hpp"
#include "app/catalogue/QivOriginalListViewController.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivPaintingsListViewController.hpp"
#include "app/catalogue/QivPrefaceViewController.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/foundation/QivModelNavController.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/catalogue/QivVideoListViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/base/RunLoopWakes.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TabBar.hpp"
#include "tests/app/catalogue/HomePageTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using QivNewHomePageControllerTest = HomePageTest;

// Looks for the text among all the HUDs that are up, so a loading text and a failure text can be
// told apart even if both show.
bool homeHudShows(const std::string& text) {
    auto texts = ui::testing::hudTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Counts by op because the home page also asks for pictures and the cart, which would make a plain
// total useless.
std::size_t homeRequestsFor(const FakeMarketServer& server, const std::string& op) {
    std::size_t count = 0;
    for (const auto& r : server.requests()) count += r.op() == op ? 1 : 0;
    return count;
}

// Has to run before openHome for the page to start with this member. An empty key gives a member
// who is known but can't ask for a cart.
void signInHomeMember(const std::string& key) {
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", key}}));
}

// Follows one load from its spinner to the filled sections, and compares them with what homeReply
// contains.
TEST_F(QivNewHomePageControllerTest, TheHomeRecordFillsEverySectionAndTheSpinnerGoes) {
    // Held back so that the loading text can be seen for certain; an immediate answer might take
    // it down before the check.
    server.on("home_page", "home_page", Reply::of(homeReply).heldUntilReleased());
    openHome();
    EXPECT_TRUE(homeHudShows(QivNewHomePageController::kLoadingText));
    server.releaseHeld();
    ASSERT_TRUE(homeLoaded());
    EXPECT_FALSE(homeHudShows(QivNewHomePageController::kLoadingText));
    EXPECT_EQ(homeRequestsFor(server, "home_page"), 1u);
    EXPECT_EQ(homeRequestsFor(server, "cart_list"), 0u) << "a visitor has no cart to count";
    EXPECT_TRUE(home->tipsLabel->isHidden());

    // The carousel is asked for its item count and not for its subviews, while the goods sections
    // are asked for the lists they were given.
    EXPECT_EQ(home->activityListView->adView()->scrollView()->itemCount(), 3u);
    EXPECT_EQ(home->goodsListPopView->goodsList().size(), 5u);
    EXPECT_EQ(home->goodsListPaintingsView->goodsList().size(), 5u);
    EXPECT_EQ(home->goodsListVideosView->goodsList().size(), 2u);
    EXPECT_EQ(home->goodsListClothesView->goodsList().size(), 2u);
    EXPECT_EQ(home->goodsListNotPopView->goodsList().size(), 4u);
    EXPECT_EQ(home->noticeListView->contentView()->subviews().size(), 3u);
    // A bulletin takes 45 points and the rest of the section 56, so three of them make 191.
    // Without bulletins only the 56 remain, as the next test checks.
    EXPECT_DOUBLE_EQ(home->noticeListView->frame().height(), 45 * 3 + 56);
    EXPECT_TRUE(ui::testing::findLabel(*home->noticeListView, "新功能上线：VR 展厅开放体验"));
    // An artist takes 76 points of the strip, with 14 more for the whole: five artists make 394.
    EXPECT_DOUBLE_EQ(home->artistListView->contentScrollView()->contentSize().width, 76 * 5 + 14);
    EXPECT_TRUE(ui::testing::findLabel(*home->artistListView, "周若溪"));
    // The stack follows the bulletins' height and the page scrolls as far as it reaches.
    base::RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(home->mainScrollView->contentSize().height, home->linerLyoutView->frame().height());
    // The section starts at the whole point below which the tile above it ends: a lower edge at
    // 640.5 puts it at 640. playingView is a weak pointer, hence the lock.
    EXPECT_DOUBLE_EQ(home->noticeListView->frame().minY(), std::trunc(home->playingView.lock()->frame().maxY()));
}

// A reply without the lists must leave the sections standing but empty.
TEST_F(QivNewHomePageControllerTest, AReplyMissingListsGivesEmptySectionsAndAShortBulletinSection) {
    // Covers two kinds of nothing: the bulletins come as an empty list, and the other lists are
    // absent from the record altogether.
    server.on("home_page", "home_page", R"({"state":1,"datas":{"notice_list":[]}})");
    openHome();
    ASSERT_TRUE(homeLoaded());
    EXPECT_FALSE(home->activityListView->adView()) << "no banners, no carousel";
    EXPECT_TRUE(home->goodsListPopView->goodsList().empty());
    EXPECT_TRUE(home->goodsListPopView->scrollView()->subviews().empty());
    EXPECT_TRUE(home->artistListView->contentScrollView()->subviews().empty());
    EXPECT_DOUBLE_EQ(home->noticeListView->frame().height(), 56);
}

// Loads the page properly first, so that there is something the failed reload could wipe out.
TEST_F(QivNewHomePageControllerTest, AFailedReloadShowsItsTextAndKeepsWhatTheSectionsShow) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    server.on("home_page", "home_page", R"({"state":0,"datas":"服务器维护中"})");
    // Starts the reload through the refresh header, as a pull by hand does, so the header's own
    // state can be checked afterwards.
    home->mainScrollView->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(base::RunLoop::main().runUntil([] { return homeHudShows("服务器维护中"); }, 10));
    // When the failure shows, the loading text must be down and the refresh header at rest, or the
    // page would look busy after the load has ended.
    EXPECT_FALSE(homeHudShows(QivNewHomePageController::kLoadingText));
    EXPECT_FALSE(home->mainScrollView->refreshHeader()->isRefreshing());
    EXPECT_EQ(home->noticeListView->contentView()->subviews().size(), 3u);
    EXPECT_EQ(home->goodsListPopView->goodsList().size(), 5u);
    base::RunLoop::main().advance(1.5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(homeHudShows("服务器维护中")) << "the failure shows for 1.5 s";
}

// Opens a new home page for each case, since the badge is filled from a cart request that goes
// with the page's start.
TEST_F(QivNewHomePageControllerTest, TheBadgeCountsThePiecesOfEveryCartLineOfASignedInMember) {
    struct Case {
        const char* what;
        std::string key;
        const char* reply;  // null: no cart request may be made
        bool hidden;
        const char* text;
    };
    // What hides the badge is a cart without lines, not a sum of zero: an empty cart hides it,
    // while a line of 0 pieces shows "0". The text of a hidden badge is not compared.
    const Case cases[] = {
        {"lines of two stores", "key-15", nullptr, false, "4"},
        {"an empty cart", "key-15", R"({"state":1,"datas":[]})", true, "0"},
        {"lines of no pieces", "key-15", R"({"state":1,"datas":[{"cart_list":[{"goods_num":"0"}]}]})", false, "0"},
        {"a member without a key", "", nullptr, true, "0"},
    };
    for (const auto& c : cases) {
        // A null reply serves the cart_list.json fixture. Whether a cart request is expected at
        // all is decided further down by the member's key.
        server.on("member_cart", "cart_list",
                  c.reply ? Reply::of(c.reply) : Reply::fixture("app/cart_list.json"));
        server.clearRequests();
        signInHomeMember(c.key);
        openHome();
        ASSERT_TRUE(homeLoaded()) << c.what;
        if (!c.key.empty()) {
            ASSERT_TRUE(server.waitForRequests(2)) << c.what;
            // A loaded machine may take a while; the checks below say what was seen.
            base::RunLoop::main().runUntil(
                [&] { return home->tipsLabel->isHidden() == c.hidden && (c.hidden || home->tipsLabel->text() == c.text); },
                15);
            for (const auto& r : server.requests()) {
                if (r.op() == "cart_list") {
                    EXPECT_EQ(r.formValue("key"), c.key) << c.what;
                }
            }
        } else {
            // A request of the case before may still come in late; this member's would carry no key.
            for (const auto& r : server.requests()) {
                if (r.op() == "cart_list") {
                    // An absent key and an empty one are treated alike, so a cart request sent for
                    // the keyless member fails here in either form.
                    EXPECT_NE(r.formValue("key").value_or(""), "") << c.what;
                }
            }
        }
        EXPECT_EQ(home->tipsLabel->isHidden(), c.hidden) << c.what;
        if (!c.hidden) {
            EXPECT_EQ(home->tipsLabel->text(), c.text) << c.what;
        }
        // Takes this case's page out of the window before the next case opens its own.
        window->setRootViewController(nullptr);
    }
}

// Nobody is signed in here. Both ways in must stop at the login and leave the navigation stack
// alone.
TEST_F(QivNewHomePageControllerTest, TheCartAndThePlayHallAskAVisitorToSignInAndDoNothingElse) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    using Action = void (QivNewHomePageController::*)();
    // Calls the two handlers through member pointers, so the same checks run for the cart and for
    // the play hall.
    for (Action target : {&QivNewHomePageController::onClickShopCartBtn, &QivNewHomePageController::playingBtnClick}) {
        ((*home).*target)();
        base::RunLoop::main().runUntilIdle();
        // The login is presented over the tabs inside a navigation controller of its own. That is
        // why it is looked for there and not on the home page's stack.
        auto presented = std::dynamic_pointer_cast<QivModelNavController>(tabs->presentedViewController());
        ASSERT_TRUE(presented);
        EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(presented->topViewController()));
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "nothing was opened behind the login";
        // The login has to go before the next handler is called, or the second round could find
        // the one left from the first.
        tabs->dismissViewControllerAnimated(false, {});
        base::RunLoop::main().runUntilIdle();
    }
}

// Casts the address and not the reference, so a different screen gives false where a failed
// reference cast would throw. The instances fit the cases' check as they are.
template <class Screen>
bool homeOpened(ui::ViewController& top) {
    return dynamic_cast<Screen*>(&top) != nullptr;
}

// Taps everything on the page that leads somewhere, one after another on the same home page, and
// looks at the screen that arrives.
TEST_F(QivNewHomePageControllerTest, EveryTapReachesItsScreenWithTheTabBarHidden) {
    // Signed in because the cart and the play hall would otherwise stop at the login, as the test
    // above shows.
    signInHomeMember("key-15");
    server.on("member_cart", "cart_list", Reply::of(R"({"state":1,"datas":[]})"));
    server.on("liveshow", "LiveHall", R"({"state":1,"datas":[]})");
    // The goods tiles open the detail, which loads its goods; only the arrival matters here.
    for (const char* act : {"paintings", "videos", "goods"}) {
        server.on(act, std::string(act) + "_info", Reply::of(R"({"state":0,"datas":"该商品不存在"})"));
    }
    // The lists by class load their classes and first page as they open.
    server.on("goods_class", "goods_class", Reply::fixture("app/sandbox/goods_class.json"));
    server.on("paintings", "paintings_list", Reply::fixture("app/sandbox/paintings_list.json"));
    server.on("art_clothes", "art_clothes_list", Reply::fixture("app/sandbox/art_clothes_list.json"));
    server.on("videos", "videos_list", Reply::fixture("app/sandbox/videos_list.json"));
    // An artist's page reads the artist and their posts.
    server.on("friends_home_page", "friends_home", Reply::of(R"({"state":1,"datas":{"member_id":"16","member_nick":"周若溪"}})"));
    server.on("friends_home_page", "friends_traces", Reply::of(R"({"state":1,"datas":[]})"));
    openHome();
    ASSERT_TRUE(homeLoaded());
    ASSERT_TRUE(picturesArrived());
    auto& page = *home;
    // Written when the banner is picked for the tap and read when its screen is checked. It stands
    // outside the table because two separate lambdas hold it by reference.
    ActivityModelPtr shownBanner;
    // Finds a goods tile by its tag, the base tag plus its place in the section. A missing tile
    // gives null, which the loop reports under the case's name.
    auto goodsButton = [](const QivGoodsListView& section, int index) {
        return section.scrollView()->viewWithTag(QivGoodsListView::kGoodsButtonTag + index);
    };
    // The target is a function, so each view is looked up when its turn comes and not when the
    // table is built. That matters for the banner, which changes with time.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ui::View>()> target;
        std::function<bool(ui::ViewController&)> check;
    };
    // The goods' kind must reach the detail: 0 for a painting, 1 for a video, 2 for an original.
    // The popular strip mixes them, with a video at index 1 and an original at index 3, so there
    // the kind has to come from the goods and not from the section. The three class tiles pass 1,
    // 2 and 3 as gc_id to their lists.
    const Case cases[] = {
        {"search", [&] { return page.searchView; }, homeOpened<QivSearchViewController>},
        {"the banner section's header", [&] { return page.activityListView->headerBtn(); },
         [](ui::ViewController& s) { return homeOpened<AddViewController>(s) && dynamic_cast<AddViewController&>(s).intoHome == 1; }},
        {"a banner",
         [&] {
             // The carousel moves on by itself: the banner tapped is the one showing.
             auto banner = page.activityListView->adView();
             shownBanner = page.activityListView->activityList()[banner->scrollView()->currentIndex()];
             return banner;
         },
         [&](ui::ViewController& s) {
             auto* preface = dynamic_cast<QivPrefaceViewController*>(&s);
             return preface && preface->activityModel == shownBanner;
         }},
        {"a popular video", [&] { return goodsButton(*page.goodsListPopView, 1); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->goods->goods_name == "写意山水入门" && detail->categoryType == 1;
         }},
        {"a popular original", [&] { return goodsButton(*page.goodsListPopView, 3); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->goods->goods_id == 40201 && detail->categoryType == 2;
         }},
        {"the play hall tile", [&] { return page.playingView.lock(); }, homeOpened<QivPlayHallViewController>},
        {"the bulletins' header", [&] { return page.noticeListView->headerBtn(); }, homeOpened<QivBulletinViewController>},
        {"a bulletin", [&] { return page.noticeListView->contentView()->viewWithTag(QivNoticeListView::kNoticeButtonTag + 2); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivBulletinDetailViewController*>(&s);
             return detail && detail->model->article_title == "艺术家入驻认证流程说明";
         }},
        {"the VR tile", [&] { return page.vrExhibitionView.lock(); }, homeOpened<QivNewVrViewController>},
        {"an artist", [&] { return page.artistListView->contentScrollView()->viewWithTag(QivArtistListView::kArtistButtonTag + 1); },
         [&](ui::ViewController& s) {
             auto* main = dynamic_cast<QivUserMainViewController*>(&s);
             // The artist's page loads on opening, so its requests must have been answered before
             // the one for friends_home is looked up. The tile at index 1 belongs to member 16.
             if (!main || !waitForReplies()) return false;
             const auto asked = server.lastRequestFor("friends_home");
             return main->memberId() == 16 && asked && asked->queryValue("member_id") == "16";
         }},
        {"the paintings tile", [&] { return page.paintingView.lock(); },
         [](ui::ViewController& s) {
             auto* list = dynamic_cast<QivPaintingsListViewController*>(&s);
             return list && list->gc_id == 1;
         }},
        {"the videos tile", [&] { return page.vedioView.lock(); },
         [](ui::ViewController& s) {
             auto* list = dynamic_cast<QivVideoListViewController*>(&s);
             return list && list->gc_id == 2;
         }},
        {"the originals tile", [&] { return page.yuanchuangView.lock(); },
         [](ui::ViewController& s) {
             auto* list = dynamic_cast<QivOriginalListViewController*>(&s);
             return list && list->gc_id == 3;
         }},
        {"a painting", [&] { return goodsButton(*page.goodsListPaintingsView, 0); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->categoryType == 0;
         }},
        {"the videos' header", [&] { return page.goodsListVideosView->headerBtn(); }, homeOpened<QivVideoListViewController>},
        {"a video", [&] { return goodsButton(*page.goodsListVideosView, 0); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->categoryType == 1;
         }},
        {"the originals' header", [&] { return page.goodsListClothesView->headerBtn(); },
         homeOpened<QivOriginalListViewController>},
        {"an original", [&] { return goodsButton(*page.goodsListClothesView, 1); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->categoryType == 2;
         }},
        {"a goods to discover", [&] { return goodsButton(*page.goodsListNotPopView, 0); },
         [](ui::ViewController& s) {
             auto* detail = dynamic_cast<QivPaintDetailViewController*>(&s);
             return detail && detail->goods->goods_id == 20552 && detail->categoryType == 0;
         }},
        {"the cart", [&] { return page.navView; }, homeOpened<QIVCartViewController>},
    };
    for (const auto& c : cases) {
        auto target = c.target();
        ASSERT_TRUE(target) << c.what;
        // The target of the cart case is the whole header, whose middle is not the cart. The tap
        // therefore goes to a point of the window, 300 across and 50 down.
        if (target == page.navView) {
            ASSERT_TRUE(ui::testing::tap(*window, {300, 50})) << c.what;
        } else {
            // The page is longer than the window, so the target is brought into sight before it is
            // tapped.
            reveal(*target);
            ASSERT_TRUE(ui::testing::tap(*target)) << c.what;
        }
        // A second on the clock lets the push finish. Only then is the top screen read, and only
        // after the assertion on it is it passed to the check.
        base::RunLoop::main().advance(1);
        auto top = nav->topViewController();
        ASSERT_TRUE(top && top != home) << c.what << " opened nothing";
        EXPECT_TRUE(c.check(*top)) << c.what << " opened the wrong screen";
        EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << c.what;
        // Back to the home page without animation, so that the next case starts from the same
        // stack.
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().advance(1);
    }
}

// The home page hides the navigation bar for its own header; a screen not built
// yet still shows the bar and its way back, and leaving it restores the home page.
TEST_F(QivNewHomePageControllerTest, APlaceholderItOpensShowsTheBarAndItsBackButtonReturnsHome) {
    signInHomeMember("key-15");
    server.on("member_cart", "cart_list", Reply::of(R"({"state":1,"datas":[]})"));
    // Held, so the hall shows its spinner whenever the picture is taken.
    server.on("liveshow", "LiveHall", Reply::of(R"({"state":1,"datas":[]})").heldUntilReleased());
    openHome();
    ASSERT_TRUE(homeLoaded());
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ui::View>()> target;
        const char* title;
    };
    const Case cases[] = {
        {"the play hall tile", [&] { return home->playingView.lock(); }, "直播大厅"},
    };
    // Taken while the home page is on top and kept for the whole test, so the same bar is looked
    // at before, during and after the visit.
    const auto& tabBar = home->tabBarController()->tabBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked at the start of a round as well as at its end: the bar has to be hidden before
        // the push for its appearance to mean anything.
        ASSERT_TRUE(nav->isNavigationBarHidden());
        auto target = c.target();
        ASSERT_TRUE(target);
        reveal(*target);
        ASSERT_TRUE(ui::testing::tap(*target));
        base::RunLoop::main().advance(1);
        auto top = nav->topViewController();
        ASSERT_TRUE(top && top != home);
        EXPECT_EQ(top->title(), c.title);
        EXPECT_FALSE(nav->isNavigationBarHidden());
        EXPECT_TRUE(tabBar->isHidden()) << "pushed over the home page without the tab bar";
        // The snapshot has a single name, so the picture is taken for the first case only; a case
        // added later would otherwise be compared with the wrong screen.
        if (&c == &cases[0]) {
            EXPECT_TRUE(screenMatchesSnapshot("home_play_hall_placeholder"));
        }
        // Leaves by the bar's own button and not by a pop from the test, since the way back is
        // part of what is checked.
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_FALSE(tabBar->isHidden());
    }
    // Released after the last round, when the hall has already been left; until then its request
    // stays unanswered.
    server.releaseHeld();
}

// These three headers can be tapped like the others, but the stack must still hold the home page
// alone afterwards.
TEST_F(QivNewHomePageControllerTest, TheHeadersOfThePopularAndPaintingsSectionsOpenNothing) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    for (const auto& header : {home->goodsListPopView->headerBtn(), home->goodsListPaintingsView->headerBtn(),
                               home->goodsListNotPopView->headerBtn()}) {
        // Each header is brought into sight first, so that nothing opening means the header does
        // nothing and not that the tap missed it.
        reveal(*header);
        ASSERT_TRUE(ui::testing::tap(*header));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
}

// Compares the page in three pictures: its top, the part around the bulletins, and the whole
// stack.
TEST_F(QivNewHomePageControllerTest, TheWholePageDrawsWithItsPictures) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    // The strip's widths depend on the pictures' own sizes, so the frames are read after the
    // pictures have come in.
    ASSERT_TRUE(picturesArrived());
    base::RunLoop::main().runUntilIdle();
    // The pop strip lays its pictures at the strip's height in their aspect, a point apart.
    auto strip = home->goodsListPopView->scrollView();
    ASSERT_GE(strip->subviews().size(), 2u);
    // The width is 900 * 150 / 600 = 225, and the next picture starts one point further on, at
    // 226.
    EXPECT_DOUBLE_EQ(strip->subviews()[0]->frame().width(), 225) << "900 x 600 at 150 high";
    EXPECT_DOUBLE_EQ(strip->subviews()[1]->frame().minX(), 226);
    EXPECT_TRUE(screenMatchesSnapshot("home_page_top"));
    reveal(*home->noticeListView);
    EXPECT_TRUE(screenMatchesSnapshot("home_page_bulletins"));
    // Draws the stack itself and not the window, which takes in the sections outside the visible
    // part as well.
    auto whole = ui::render(*home->linerLyoutView);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(matchesSnapshot(*whole, "home_page_whole"));
}

// At start the main thread is still launching or opening the window when the
// home page's reply comes: the pictures it names are asked for where it
// arrives, before the main thread has read it, each once, and the sections
// take them as they would have.
TEST_F(QivNewHomePageControllerTest, ThePicturesAreAskedForFromTheReplyBeforeTheMainThreadReadsIt) {
    server.on("home_page", "home_page", Reply::of(homeReply).heldUntilReleased());
    openHome();
    // Waits until the home request has reached the server, so that the count taken next includes
    // it and what is added later are the pictures.
    ASSERT_TRUE(server.waitForRequests(1, 10 * kRealTimeAllowance));
    // The base for the wait below: with this many requests so far, the pictures are all asked for
    // when the total has grown by the size of picturePaths.
    const auto asked = server.requestCount();
    server.releaseHeld();
    // The main loop is not turned until the pictures are asked for.
    EXPECT_TRUE(server.waitForRequests(asked + picturePaths.size(), 10 * kRealTimeAllowance))
        << "the pictures waited for the main thread";
    // An empty model shows that the main thread has not taken the reply yet, although the pictures
    // it names are already asked for.
    EXPECT_FALSE(home->homeModel);
    ASSERT_TRUE(homeLoaded());
    ASSERT_TRUE(picturesArrived());
    base::RunLoop::main().runUntilIdle();
    std::map<std::string, int> asks;
    // Keyed by path and query together, so the same picture asked for with other parameters counts
    // as a separate address.
    for (const auto& r : server.requests()) {
        if (r.path.starts_with("/pictures/")) ++asks[r.path + "?" + r.rawQuery];
    }
    // A lower bound, because more addresses than those in picturePaths may have been asked for by
    // now.
    EXPECT_GE(asks.size(), picturePaths.size());
    // A count of 2 would mean that a section asked again for a picture already fetched ahead, and
    // the early request was wasted.
    for (const auto& [address, times] : asks) EXPECT_EQ(times, 1) << address;
    auto strip = home->goodsListPopView->scrollView();
    ASSERT_GE(strip->subviews().size(), 2u);
    EXPECT_DOUBLE_EQ(strip->subviews()[0]->frame().width(), 225) << "the strip did not take its first picture";
    EXPECT_TRUE(screenMatchesSnapshot("home_page_top"));
}

// A home page at rest must let the process sleep: on a minute of the clock
// the banners turn a page every two seconds, and nothing else wakes the loop
// or changes what the window shows.
TEST_F(QivNewHomePageControllerTest, AtRestTheLoopWakesAtMostOnceASecondAndOnlyTheBannersRedraw) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    ASSERT_TRUE(picturesArrived());
    auto& loop = base::RunLoop::main();
    // Five seconds for the start to settle, so that what still ends after loading is not counted
    // as unrest of a page at rest.
    loop.advance(5);
    const auto wakes = base::mainLoopTimedWakes();
    // Converted to the window's coordinates, because the pictures compared below are of the
    // window.
    const gfx::Rect banner = home->activityListView->convertRect_toView(home->activityListView->bounds(), nullptr);
    // Rows of the window's picture the banners do not cover never change.
    auto sameOutsideBanner = [&](const gfx::Image& a, const gfx::Image& b) {
        // Rounds outwards, so a row the banners cover only in part is left out too. A top edge at
        // 88.25 points and scale 2 is 176.5 pixels, and the skipped rows begin at 176.
        const int top = int(std::floor(banner.minY() * a.scale())), bottom = int(std::ceil(banner.maxY() * a.scale()));
        // Four bytes a pixel. Only these are compared, not what a row's stride may add after them.
        const auto rowBytes = std::size_t(a.pixelWidth()) * 4;
        for (int y = 0; y < a.pixelHeight(); ++y) {
            if (y >= top && y < bottom) continue;
            // Each picture's rows are found with its own stride, as the two need not be laid out
            // alike in memory. Both have the same size in pixels, being drawn from the same
            // window.
            if (std::memcmp(a.data() + std::ptrdiff_t(y) * a.stride(), b.data() + std::ptrdiff_t(y) * b.stride(),
                            rowBytes) != 0) {
                return false;
            }
        }
        return true;
    };
    // A window draws at most once a frame, when something that shows changed.
    constexpr double kFrame = 1.0 / 60;
    int frames = 0;
    auto shown = ui::drawingGeneration();
    auto picture = ui::render(*window);
    ASSERT_TRUE(picture);
    // 3600 steps of a sixtieth of a second make the one minute that the limits below refer to.
    for (int step = 0; step < 60 * 60; ++step) {
        loop.advance(kFrame);
        // With the generation unchanged there is nothing new to draw, so the costly rendering is
        // skipped and the step does not count as a frame.
        if (ui::drawingGeneration() == shown) continue;
        ++frames;
        auto next = ui::render(*window);
        // Read after the rendering, so a change that drawing itself brings about is not taken for
        // another frame in the next step.
        shown = ui::drawingGeneration();
        ASSERT_TRUE(next);
        EXPECT_TRUE(sameOutsideBanner(*picture, *next)) << "something besides the banners changed at frame " << step;
        // The next frame is compared with this one and not with the first, so a failure names the
        // step at which something changed.
        picture = next;
    }
    // The difference to the count taken after settling. A turn every two seconds makes about 30 in
    // the minute; the upper limit leaves two wakes for a turn, and the lower one of 25 catches a
    // carousel that has stopped.
    const auto woke = base::mainLoopTimedWakes() - wakes;
    EXPECT_LE(woke, 60u) << "wakes in a minute at rest";
    EXPECT_GE(woke, 25u) << "the banners stopped turning";
    // Each turn shows twice: the banner moved a page, then put back in the
    // middle of its three when the move's animation ends.
    EXPECT_LE(frames, 2 * 31) << "frames drawn in a minute at rest";
    // Ties the two counts together: a change on screen has to come from a wake that was counted,
    // so there can't be more frames than wakes.
    EXPECT_LE(frames, int(woke)) << "a frame drawn without a wake";
}

// On another tab the banners keep their turn (the home page is as it would
// be when the member comes back) but, not on screen, they animate nothing and
// ask the window for no picture: the turn's timer is all that wakes the loop.
TEST_F(QivNewHomePageControllerTest, OnAnotherTabTheBannersTurnWithoutAnimationOrRedraw) {
    openHome();
    ASSERT_TRUE(homeLoaded());
    ASSERT_TRUE(picturesArrived());
    // An empty screen for the second tab. It brings no timers or drawing of its own, so what is
    // counted comes from the home page.
    auto other = std::make_shared<ui::ViewController>();
    other->init();
    tabs->setViewControllers({nav, other});
    tabs->setSelectedIndex(1);
    auto& loop = base::RunLoop::main();
    loop.advance(5);
    // Has to hold before the counting starts: with the page still in the window, redraws would be
    // expected and the test would say nothing.
    ASSERT_EQ(home->view()->window(), nullptr) << "the home page is still in the window";
    const auto wakes = base::mainLoopTimedWakes();
    const auto shown = ui::drawingGeneration();
    const auto& banners = home->activityListView->adView()->scrollView();
    int turns = 0;
    for (int step = 0; step < 60 * 60; ++step) {
        // The index is read on both sides of the step, and a change adds one turn. Comparing only
        // the first and the last index would miss turns, as the carousel comes round to the same
        // banner again.
        const auto page = banners->currentIndex();
        loop.advance(1.0 / 60);
        turns += banners->currentIndex() != page;
    }
    // Equality over the whole minute: not a single redraw is allowed while the page is off screen.
    EXPECT_EQ(ui::drawingGeneration(), shown) << "a redraw was asked for a page not on screen";
    const auto woke = base::mainLoopTimedWakes() - wakes;
    // Thirty turns in a minute and one more for where the minute happens to begin. An animation
    // would wake the loop for its frames and go far beyond that.
    EXPECT_LE(woke, 31u) << "wakes in a minute: more than the banners' turn, an animation ran";
    EXPECT_GE(woke, 25u) << "the banners stopped turning";
    // Wakes alone would not prove that the banners move, so the turns themselves are counted as
    // well.
    EXPECT_GE(turns, 25) << "the banners stood still";
    // Back on the home tab the page shows again, in one picture.
    tabs->setSelectedIndex(0);
    // Coming back must change the generation that stood still for the minute; otherwise the window
    // would go on showing the other tab.
    loop.runUntilIdle();
    EXPECT_NE(ui::drawingGeneration(), shown);
    EXPECT_NE(home->view()->window(), nullptr);
}

}  // namespace
}  // namespace kovi::testing
