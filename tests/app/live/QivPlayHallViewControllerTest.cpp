// The play hall against the fake marketplace and a messaging hub inside the
// process: its pages, the texts of empty and failed pages, a show's tile, and
// the way into a show (EnterRoom, joining the host's group, the room).

#include "app/live/QivPlayHallViewController.hpp"

#include <gtest/gtest.h>

#include "app/widgets/ListNotice.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivPlayHallViewControllerTest : public SearchTest {
protected:
    QivPlayHallViewControllerTest() {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}}));
        // The hub is ready here because members with initialisers are built before the constructor
        // body runs.
        im::ImClient::setShared(client("viewer"));
        // Stands in for the real room, so the tests need no video. A missing host is recorded as
        // 0, which keeps it apart from the host ids used here.
        ScreenDirectory::shared().liveRoom = [this](const MemberModelPtr& host, const std::string& groupId) {
            opened.emplace_back(host ? host->member_id : 0, groupId);
            auto room = std::make_shared<ui::ViewController>();
            room->init();
            return room;
        };
    }
    // The shared client is process-wide state and has to go with the fixture, or the next test
    // would start with this one's viewer.
    ~QivPlayHallViewControllerTest() override { im::ImClient::resetShared(); }

    // Creates the account on the hub before logging in with it, and gives each user a data folder
    // of its own so that host and viewer do not share stored state. The wait ends when the login
    // has answered; the callback writes to a local, which the wait keeps in scope.
    std::shared_ptr<im::ImClient> client(const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / user;
        options.transport = im::InProcessTransport::create(hub);
        auto c = std::make_shared<im::ImClient>(std::move(options));
        bool done = false;
        c->chatManager().login(user, "pw-" + user, [&](const auto&, const im::ImErrorOpt&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return c;
    }
    // A public group owned by a host's own client.
    std::string hostGroup() {
        // Kept in the fixture and not in a local, so the group's owner stays around while the
        // viewer joins later in the test.
        host_ = client("host");
        std::string id;
        host_->groupManager().createGroup("直播间", "", {}, "",
                                          im::ImGroupStyleSetting{im::ImGroupStyle::PublicOpenJoin, 200},
                                          [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) {
                                              // A failed creation yields a dash, so the wait for a
                                              // non-empty id ends at once instead of running into
                                              // its time limit.
                                              id = g ? g->groupId : "-";
                                          });
        EXPECT_TRUE(runUntil([&] { return !id.empty(); }));
        return id;
    }
    // Builds one record as the marketplace sends it: numbers travel as strings, and the post's
    // data sits in a nested trace_info beside the host's.
    base::Value show(int hostId, int traceId, const std::string& livePic, int watchers) {
        return {{"member_id", std::to_string(hostId)},
                {"member_nick", "主播" + std::to_string(hostId)},
                {"trace_info",
                 {{"trace_id", std::to_string(traceId)},
                  {"trace_content", "今晚画荷花 " + std::to_string(traceId)},
                  {"live_pic", livePic},
                  {"trace_image", server.baseUrl() + "/pictures/post" + std::to_string(traceId) + ".png"},
                  {"live_watch_number", std::to_string(watchers)}}}};
    }
    // Hosts count up from firstHost and each post id is 900 plus the host id. For example,
    // shows(20, 2) gives hosts 20 and 21, posts 920 and 921, and 0 and 7 watchers. The cover of
    // each post is registered as well.
    base::Value shows(int firstHost, int count) {
        auto list = base::Value::array();
        for (int i = 0; i < count; ++i) {
            const int trace = 900 + firstHost + i;
            list.push_back(show(firstHost + i, trace, "", i * 7));
            server.onPath("/pictures/post" + std::to_string(trace) + ".png",
                          Reply::of(pngBytes({60, 60}, gfx::Color::fromRGB(90, 140, 200))).as("image/png"));
        }
        return list;
    }
    std::shared_ptr<QivPlayHallViewController> openHall() {
        auto hall = std::make_shared<QivPlayHallViewController>();
        hall->init();
        nav = ui::testing::pushOverFirstScreen(*window, hall);
        return hall;
    }
    // Returns the ids in list order, so one comparison catches a wrong order, a lost show and a
    // doubled one.
    static std::vector<int> hosts(const QivPlayHallViewController& hall) {
        std::vector<int> ids;
        for (const auto& m : hall.arr) ids.push_back(m->member_id);
        return ids;
    }
    // Lays the grid out first, so tiles exist for data that has just arrived. The result is null
    // when no tile of this type is at the index.
    std::shared_ptr<QivPlayHallCollectionViewCell> tile(const QivPlayHallViewController& hall, int item) {
        hall.collectionView->layoutIfNeeded();
        return std::dynamic_pointer_cast<QivPlayHallCollectionViewCell>(
            hall.collectionView->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(item, 0)));
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::shared_ptr<im::ImClient> host_;
    // One pair of host id and group id for each room the hall asked for, in the order of asking.
    std::vector<std::pair<int, std::string>> opened;
};

TEST_F(QivPlayHallViewControllerTest, PagesAppendPullDownStartsOverAndEmptyPagesSayWhy) {
    server.on("liveshow", "LiveHall", okList(shows(20, 4)));
    auto hall = openHall();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 4; }));
    EXPECT_EQ(hall->title(), "直播大厅");
    EXPECT_EQ(server.lastRequestFor("LiveHall")->formValue("curpage"), "1");
    EXPECT_EQ(server.lastRequestFor("LiveHall")->formValue("key"), "k15");

    struct Step {
        const char* what;
        bool pullDown;
        std::string reply;
        std::string askedPage;
        std::vector<int> hostsAfter;
        std::vector<std::string> huds;
        std::string notice;  // what the empty hall says where its tiles would be
    };
    // The steps share one hall and each starts from the list the last one left, so they cannot be
    // reordered. The page number moves on only after a page with shows: page 2 brings two, page 3
    // comes back empty, and the next pull-up asks for 3 again. A pull-down returns to 1, and while
    // the first page is empty a pull-up asks for 1 too.
    const Step steps[] = {
        {"page 2 appends", false, okList(shows(30, 2)), "2", {20, 21, 22, 23, 30, 31}, {}, ""},
        {"an empty page keeps the list", false, okList(base::Value::array()), "3", {20, 21, 22, 23, 30, 31},
         {"没有更多直播"}, ""},
        {"and does not stop the next pull-up", false, okList(shows(40, 1)), "3", {20, 21, 22, 23, 30, 31, 40}, {}, ""},
        {"a pull-down replaces everything", true, okList(shows(50, 1)), "1", {50}, {}, ""},
        {"then paging goes on from 2", false, okList(shows(60, 1)), "2", {50, 60}, {}, ""},
        {"an empty first page", true, okList(base::Value::array()), "1", {}, {"快点来直播！"}, "暂时没有艺术家在直播"},
        {"an empty later page of an empty list", false, okList(base::Value::array()), "1", {}, {"快点来直播！"},
         "暂时没有艺术家在直播"},
        {"a refused pull-down empties the list", true, R"({"state":0,"datas":"直播服务维护中"})", "1", {},
         {"直播服务维护中"}, "加载失败，下拉重试"},
        {"shows again take the word away", true, okList(shows(70, 1)), "1", {70}, {}, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        server.on("liveshow", "LiveHall", step.reply);
        // Requests add up over all steps, so the wait is for one more than the count at this
        // point.
        const auto before = server.requestCount();
        if (step.pullDown) {
            hall->requestNetWorkData();
        } else {
            hall->pullUpRequest();
        }
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The loading text is up while the request runs. Anything else, be it a message or no text
        // at all, means the reply has been handled.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return ScreenSteps::huds() != std::vector<std::string>{"请求数据中"}; }));
        EXPECT_EQ(server.lastRequestFor("LiveHall")->formValue("curpage"), step.askedPage);
        EXPECT_EQ(hosts(*hall), step.hostsAfter);
        // Compares the grid with the model, so a list changed without a reload would show up here.
        EXPECT_EQ(hall->collectionView->numberOfItemsInSection(0), static_cast<int>(step.hostsAfter.size()));
        EXPECT_EQ(ScreenSteps::huds(), step.huds);
        auto notice = ListNotice::shown(*hall->collectionView);
        EXPECT_EQ(notice ? notice->text() : std::string(), step.notice);
        // Clears this step's message, which would otherwise be read as the next step's.
        ScreenSteps::letHudsGo();
    }
}

TEST_F(QivPlayHallViewControllerTest, AReplyAskedBeforeAPullDownNeverReachesTheNewList) {
    server.on("liveshow", "LiveHall", okList(shows(20, 2)));
    auto hall = openHall();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 2; }));
    // Page 2 is asked for but its reply is held, which leaves an old request open while the
    // pull-down below starts over.
    server.on("liveshow", "LiveHall", Reply::of(okList(shows(30, 2))).heldUntilReleased());
    hall->pullUpRequest();
    ASSERT_TRUE(server.waitForRequests(2));
    // Changes the answer for later requests; the one already held keeps its own content.
    server.on("liveshow", "LiveHall", okList(shows(50, 1)));
    hall->requestNetWorkData();
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 1; }));
    server.releaseHeld();
    // Nothing visible should happen, so there is no state to wait for. The loop runs for half a
    // second to give the late reply its chance; if it were still appended, the list would read 50,
    // 30, 31.
    ScreenSteps::waitFor([] { return false; }, 0.5);
    EXPECT_EQ(hosts(*hall), std::vector<int>{50});
}

TEST_F(QivPlayHallViewControllerTest, AVisitorIsAskedToSignInAndNothingIsAsked) {
    // The fixture has signed a member in, and the hall loads on opening, so the member must be
    // removed first.
    DataStore::removeCurMember();
    auto hall = openHall();
    // Gives the hall time to send a request, without which the count of zero would prove little.
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请登录"});
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QivPlayHallViewControllerTest, ATileShowsTheCoverTheTextAndTheWatchers) {
    // The two covers differ in colour, so the snapshot shows which tile got which picture.
    server.onPath("/pictures/live.png", Reply::of(pngBytes({120, 120}, gfx::Color::fromRGB(200, 120, 90))).as("image/png"));
    server.onPath("/pictures/post902.png",
                  Reply::of(pngBytes({120, 120}, gfx::Color::fromRGB(90, 140, 200))).as("image/png"));
    auto list = base::Value::array();
    // This post's own image, post901, is not registered, so the first tile's picture has to come
    // from live_pic.
    list.push_back(show(21, 901, server.baseUrl() + "/pictures/live.png", 0));
    list.push_back(show(22, 902, "", 1234));
    server.on("liveshow", "LiveHall", okList(list));
    auto hall = openHall();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 2; }));
    // Both covers must be in place before the snapshot at the end is taken.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return tile(*hall, 0)->mainImgV->image() && tile(*hall, 1)->mainImgV->image(); }));

    EXPECT_EQ(tile(*hall, 0)->detailL->text(), "今晚画荷花 901");
    struct Case {
        int watchers;
        std::string text;
        std::size_t numberLength;
    };
    // numberLength is the index of the first character after the digits: 1 for 0 and 4 for 1234.
    // Index 0 must have the accent colour and that index must be black, which pins the place where
    // the colour changes.
    for (const auto& c : {Case{0, "0人在看", 1}, Case{1234, "1234人在看", 4}}) {
        SCOPED_TRACE(c.text);
        const auto line = QivPlayHallCollectionViewCell::watchersText(c.watchers);
        EXPECT_EQ(line.string(), c.text);
        EXPECT_EQ(line.attributesAt(0).color, std::optional{gfx::Color::fromRGB(94, 185, 192)});
        EXPECT_EQ(line.attributesAt(c.numberLength).color, std::optional{gfx::Color::black()});
    }
    ASSERT_TRUE(tile(*hall, 1)->countLabel->attributedText());
    EXPECT_EQ(tile(*hall, 1)->countLabel->attributedText()->string(), "1234人在看");
    EXPECT_TRUE(screenMatchesSnapshot("play_hall"));
}

TEST_F(QivPlayHallViewControllerTest, EnteringAShowJoinsTheHostsGroupAndOpensTheRoom) {
    // Made before the cases because the last reply needs the real group id; the viewer can then
    // join without any step by the host.
    const std::string group = hostGroup();
    server.on("liveshow", "LiveHall", okList(shows(20, 2)));
    auto hall = openHall();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return hall->arr.size() == 2; }));

    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> huds;
        bool opens;
    };
    // The failures come first, as they leave the hall on top for the next tap. The case that
    // succeeds pushes a room over it and so has to be last.
    const Case cases[] = {
        {"the show has ended", R"({"state":0,"datas":"该直播已结束"})", {"该直播已结束"}, false},
        {"the host's group is gone",
         base::Value{{"state", 1}, {"datas", {{"member_id", "21"}, {"member_groupid", "no-such-group"}}}}.dump(),
         {"进入房间失败，请重试"}, false},
        {"the room opens", base::Value{{"state", 1}, {"datas", {{"member_id", "21"}, {"member_groupid", group}}}}.dump(),
         {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("liveshow", "EnterRoom", c.reply);
        // Item 1 of shows(20, 2) is host 21 with post 921, the values expected in the request
        // below.
        hall->collectionView->tapItemAtIndexPath(ui::IndexPath::indexPathForItem(1, 0));
        // Entering goes through two progress texts, one for the EnterRoom request and one for
        // joining the group. The wait has to pass both to reach the outcome.
        ASSERT_TRUE(ScreenSteps::waitFor([&] {
            auto h = ScreenSteps::huds();
            return h != std::vector<std::string>{"请求数据中"} && h != std::vector<std::string>{"进入房间中..."};
        }));
        const auto asked = *server.lastRequestFor("EnterRoom");
        EXPECT_EQ(asked.formValue("member_id"), "21");
        EXPECT_EQ(asked.formValue("trace_id"), "921");
        EXPECT_EQ(asked.formValue("key"), "k15");
        EXPECT_EQ(ScreenSteps::huds(), c.huds);
        EXPECT_EQ(ui::testing::topViewController() != hall, c.opens);
        ScreenSteps::letHudsGo();
    }
    // Exactly one room over three taps shows that neither failure opened one, and the assertion
    // also guards the index on the next line.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::pair<int, std::string>{21, group}));
    EXPECT_TRUE(hall->mainVideoVc);
    EXPECT_TRUE(hall->mainVideoVc->hidesBottomBarWhenPushed());
}

}  // namespace
}  // namespace kovi::testing
