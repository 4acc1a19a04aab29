// Finding members to follow: the first search with no key words, a search
// only when editing ends, following with its HUD and the button turning
// "已关注", the search again on "refleshAddressListView", and the scanner.

#include "app/members/QivAddFriendsViewController.hpp"

#include <gtest/gtest.h>

#include "app/widgets/ListNotice.hpp"

#include "app/model/MemberModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberCell.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/members/MemberNewsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivAddFriendsViewControllerTest : public MemberNewsTest {
protected:
    QivAddFriendsViewControllerTest() {
        // The factory captures the fixture while the directory is shared, so it may run only as
        // long as this fixture lives.
        ScreenDirectory::shared().memberMainPage = [this](int memberId) {
            openedMembers.push_back(memberId);
            auto page = std::make_shared<ui::ViewController>();
            page->init();
            return page;
        };
    }
    // The flag goes in as the text "1" or "0", while the model built from it holds a number, which
    // the tests compare with 1.
    static base::Value found(int id, const std::string& nick, bool followed) {
        auto m = member(id, nick);
        m["is_friend"] = followed ? "1" : "0";
        return m;
    }
    std::shared_ptr<QivAddFriendsViewController> openSearch(const base::Value& list) {
        // The reply has to be in place before the screen opens, since opening already searches.
        server.on("member_index", "member_list", okReply(list));
        auto screen = std::make_shared<QivAddFriendsViewController>();
        screen->init();
        return openScreen(screen);
    }
    // Lays the table out first so that cells exist for the loaded rows. The result is null when
    // the row has no cell or a cell of another class.
    static std::shared_ptr<MemberCell> rowOf(QivAddFriendsViewController& screen, int row) {
        screen.mTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<MemberCell>(
            screen.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }
    // Counts by operation name over the whole log, each match adding one. Opening a screen already
    // adds a search, so tests compare with a count taken just before their own step.
    std::size_t searches() const {
        std::size_t count = 0;
        for (const auto& r : server.requests()) count += r.op() == "member_list";
        return count;
    }
    std::vector<int> openedMembers;
};

// An empty result must still leave the table visible, because the notice that nobody was found is
// shown on the table itself.
TEST_F(QivAddFriendsViewControllerTest, OpeningSearchesWithNoKeyWordsAndShowsTheTableEvenEmpty) {
    auto screen = openSearch(base::Value::array());
    auto first = server.lastRequestFor("member_list");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->formValue("key_words"), "");
    EXPECT_EQ(first->formValue("key"), "k15");
    EXPECT_FALSE(screen->mTableView->isHidden());
    auto notice = ListNotice::shown(*screen->mTableView);
    ASSERT_TRUE(notice) << "no member found says so";
    EXPECT_EQ(notice->text(), "没有找到相关会员");
    // No line of the table's blank rows crosses the text: down the notice,
    // beside its words, the screen shows one colour.
    ScreenSteps::settle();
    // Rendered only after the screen has settled, so that no half-finished transition is sampled.
    const auto drawn = ui::testing::renderScreen();
    ASSERT_TRUE(drawn);
    // A null target view converts to window coordinates, which is what the rendered screen is
    // addressed in.
    const auto box = notice->convertRect_toView(notice->bounds(), nullptr);
    // The picture has two pixels to a point. The column lies 4 points inside the notice's left
    // edge, so a box starting at x = 10 is sampled at pixel column 28. The topmost pixel gives the
    // colour that the rest must match.
    const auto ground = drawn->pixelAt(int((box.minX() + 4) * 2), int(box.minY() * 2));
    // Walks every pixel row, not every point, so a line half a point thick is caught too. Dividing
    // by two in the message turns the row back into points: pixel row 301 is reported as 150.5.
    for (int y = int(box.minY() * 2); y < int(box.maxY() * 2); ++y) {
        ASSERT_EQ(drawn->pixelAt(int((box.minX() + 4) * 2), y), ground) << "a line crosses the notice at " << y / 2.0;
    }
    EXPECT_TRUE(screenMatchesSnapshot("add_friends_empty"));
    ASSERT_TRUE(screen->searchView);
    EXPECT_EQ(screen->searchView->superview(), nav->navigationBar()) << "the field sits in the navigation bar";
    EXPECT_EQ(screen->searchView->placeholder(), "搜索好友");
}

// The "&" and the blanks in the key words matter as well: sent unescaped in a form, the value
// would break off at the "&", and the comparison with the full text would fail.
TEST_F(QivAddFriendsViewControllerTest, KeyWordsGoOutOnlyWhenEditingEnds) {
    auto screen = openSearch(base::Value::array());
    server.on("member_index", "member_list",
              okReply(base::Value::array({found(21, "青衫", false), found(22, "小满", true)})));
    // Taken after opening, so the screen's first search is not counted as one caused by typing.
    const auto before = searches();
    ASSERT_TRUE(ui::testing::typeText(*screen->searchView, "青 & 衫"));
    ScreenSteps::settle();
    EXPECT_EQ(searches(), before) << "typing asks nothing";
    // Return ends the editing, and that is what starts the search.
    ASSERT_TRUE(ui::testing::pressReturn());
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(searches(), before + 1);
    EXPECT_EQ(server.lastRequestFor("member_list")->formValue("key_words"), "青 & 衫");
    EXPECT_EQ(screen->keywords, "青 & 衫");
    ASSERT_EQ(screen->dataArray.size(), 2u);
    // Row 1 is the member built with the followed flag set, so its button must read "已关注" without
    // any tap.
    auto followedRow = rowOf(*screen, 1);
    ASSERT_TRUE(followedRow);
    EXPECT_EQ(followedRow->addBt->titleForState(ui::ControlState::Normal), "已关注");
    EXPECT_TRUE(screenMatchesSnapshot("add_friends"));
    // A member already followed sends nothing.
    server.clearRequests();
    // The log was emptied just before, so a follow request found afterwards could only come from
    // this tap.
    ScreenSteps::tapOn(*followedRow->addBt);
    EXPECT_FALSE(server.lastRequestFor("member_friend_add"));
    // The page of a row's member.
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    ScreenSteps::settle();
    EXPECT_EQ(openedMembers, std::vector<int>{21});
    // The field sits in the navigation bar shared by the whole stack, so it would lie over the
    // next page if the screen did not take it out.
    EXPECT_FALSE(screen->searchView->superview()) << "the field leaves the bar with the screen";
}

// Follows one member with success and another with a refusal, each on a screen of its own, and
// checks that the button's text agrees with the record behind it.
TEST_F(QivAddFriendsViewControllerTest, FollowingTurnsTheButtonAndKeepsItThroughAReload) {
    auto screen = openSearch(base::Value::array({found(21, "青衫", false)}));
    server.on("member_index", "member_friend_add", R"({"state":1,"datas":"关注成功"})");
    auto row = rowOf(*screen, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->addBt->titleForState(ui::ControlState::Normal), "关注");
    ScreenSteps::tapOn(*row->addBt);
    ASSERT_TRUE(hudsShow({"关注成功"}));
    EXPECT_EQ(server.lastRequestFor("member_friend_add")->formValue("friend_tomid"), "21");
    // The record has to change along with the button, since a reloaded cell is filled from the
    // record.
    EXPECT_EQ(screen->dataArray[0]->is_friend, 1);
    // Forces the cells to be filled again. A title set only on the tapped button would fall back
    // to "关注" here.
    screen->mTableView->reloadData();
    EXPECT_EQ(rowOf(*screen, 0)->addBt->titleForState(ui::ControlState::Normal), "已关注");
    // Moves the run loop's clock by hand instead of waiting; 1.5 seconds is past the HUD's one
    // second.
    base::RunLoop::main().advance(1.5);
    ScreenSteps::settle();
    EXPECT_TRUE(ui::testing::hudTexts().empty()) << "the HUD goes after a second";

    // A refusal shows why and changes nothing.
    auto other = openSearch(base::Value::array({found(22, "小满", false)}));
    // Replaces the accepting reply registered above, so the same operation now answers with state
    // 0.
    server.on("member_index", "member_friend_add", R"({"state":0,"datas":"不能关注自己"})");
    ScreenSteps::tapOn(*rowOf(*other, 0)->addBt);
    ASSERT_TRUE(hudsShow({"不能关注自己"}));
    EXPECT_EQ(rowOf(*other, 0)->addBt->titleForState(ui::ControlState::Normal), "关注");
}

// Checks both ends of the subscription: one more search while the screen lives, and none once it
// has been destroyed.
TEST_F(QivAddFriendsViewControllerTest, TheListSearchesAgainOnTheNotificationWhileTheScreenLives) {
    auto screen = openSearch(base::Value::array());
    const auto before = searches();
    base::NotificationCenter::defaultCenter().post(QivAddFriendsViewController::kSearchAgainNotification);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(searches(), before + 1);
    nav->popViewControllerAnimated(false);
    // The weak pointer is taken before the test gives up its own reference, so it can tell whether
    // anything else still holds the screen.
    std::weak_ptr<QivAddFriendsViewController> gone = screen;
    screen.reset();
    ScreenSteps::settle();
    // Must hold before the second post. With the screen still alive, the unchanged count below
    // would say nothing about a destroyed one.
    ASSERT_FALSE(gone.lock());
    base::NotificationCenter::defaultCenter().post(QivAddFriendsViewController::kSearchAgainNotification);
    ScreenSteps::settle();
    EXPECT_EQ(searches(), before + 1);
}

TEST_F(QivAddFriendsViewControllerTest, AScannedNumberOpensThatMemberAndTheScannerNeedsTheCamera) {
    auto screen = openSearch(base::Value::array());
    struct Case {
        std::string scanned;
        // Left empty when the scanned text must open no page.
        std::vector<int> opens;
    };
    // The card's rule: blanks and line ends around one whole number are skipped.
    const std::vector<Case> cases = {{"12345", {12345}}, {" 42 ", {42}},     {"42\n", {42}},
                                     {"42a", {}},        {"4 2", {}},        {"http://kovi.example/12345", {}},
                                     {"", {}},           {"99999999999", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanned);
        openedMembers.clear();
        auto reader = std::make_shared<media::QRReaderController>();
        reader->init();
        // Calls the reader's delegate method directly, so the parsing is tested without a camera
        // or a presented scanner.
        screen->readerController_didReadSymbols(*reader, {media::Symbol{media::SymbolType::QRCode, c.scanned, 1}}, nullptr);
        ScreenSteps::settle();
        EXPECT_EQ(openedMembers, c.opens);
        // Pops only when a member page was opened. After a refused text the search screen itself
        // is on top, and popping would remove it before the next case.
        if (ui::testing::topViewController() != screen) nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    screen->scanClicked();
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<media::QRReaderController>(screen->presentedViewController()));
    // The scanner has to be gone before the refused attempt, or the last check would find this one
    // still presented.
    screen->dismissViewControllerAnimated(false);
    ScreenSteps::settle();
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Denied);
    // Goes through the bar button this time instead of calling scanClicked, so the button's wiring
    // is covered as well.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "未获得授权使用摄像头");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"知道了"});
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
}  // namespace kovi::testing
