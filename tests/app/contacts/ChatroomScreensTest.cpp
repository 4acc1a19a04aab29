// The chat-room screens against a messaging hub inside the process: the
// rooms the server lists, the rooms the member joined once (the record per
// chat account) and one room's details, with partners on their own clients
// filling the rooms.

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "app/contacts/ChatroomDetailViewController.hpp"
#include "app/contacts/ChatroomListViewController.hpp"
#include "app/contacts/ContactView.hpp"
#include "app/contacts/ContactsViewController.hpp"
#include "app/contacts/MyChatroomListViewController.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/im/ChatroomManager.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Exercises the server's room list, the list of rooms joined once and the details of one room,
// driven by taps, swipes and typed text. The fixture puts three rooms into the hub before a screen
// opens; the tests then change the hub, drop the connection or edit the stored record, and poll
// until the screen shows the effect. Joined rooms are kept in user defaults as a map from room id
// to name under a key ending in the account, here "me", so several tests compare that record as
// well as the rows. Chats opened by a tap are read from `opened`.
constexpr const char* kMyRooms = "OnceJoinedChatrooms_me";

class ChatroomScreensTest : public ContactsTest {
protected:
    // The rooms differ where the screens do: r1 has a subject, a description and the limit of 500
    // that the details show, r2 has no subject and so is listed by its id, and r3 has a Latin
    // subject for the search that ignores case.
    ChatroomScreensTest() {
        hub->createChatroom(im::ImChatroom{"r1", "画室", "每晚八点写生", "admin", 500, 0});
        hub->createChatroom(im::ImChatroom{"r2", "", "", "admin", 100, 0});
        hub->createChatroom(im::ImChatroom{"r3", "Sketch", "速写交流", "admin", 100, 0});
    }

    // Returns when no spinner or message is left on screen, so callers can compare rows at once.
    // The wait uses EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::shared_ptr<ChatroomListViewController> openRooms() {
        auto list = std::make_shared<ChatroomListViewController>();
        list->initWithStyle(ui::TableViewStyle::Plain);
        show(list);
        EXPECT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            return ScreenSteps::huds().empty();
        }));
        return list;
    }
    // Needs no wait for a server answer, as the rows come from the stored record. Tests that need
    // certain rooms write the record before calling this.
    std::shared_ptr<MyChatroomListViewController> openMyRooms() {
        auto list = std::make_shared<MyChatroomListViewController>();
        list->initWithStyle(ui::TableViewStyle::Plain);
        return show(list);
    }
    std::shared_ptr<ChatroomDetailViewController> openDetail(const std::string& roomId) {
        auto detail = std::make_shared<ChatroomDetailViewController>();
        detail->initWithChatroomId(roomId);
        show(detail);
        // Read once, off the main thread; done when the spinner goes.
        EXPECT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            // Waits for the loading text to go and not for success: a failure message also ends
            // the wait, and the caller has to look for it.
            return ScreenSteps::huds() != std::vector<std::string>{"正在加载..."};
        }));
        settle();
        return detail;
    }
    // Types `text` into the list's search bar; the results once they are `rows` rows.
    static std::shared_ptr<ui::TableView> search(ChatroomSearchList& list, const std::string& text, int rows) {
        auto field = list.searchBar()->textField();
        EXPECT_TRUE(ui::testing::tap(*field));
        EXPECT_TRUE(ui::testing::typeText(*field, text));
        auto results = list.searchController()->searchResultsTableView();
        // The results follow the typing with a delay, so their count is polled. Only the count is
        // compared here; callers check the texts themselves.
        EXPECT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == rows; })) << text;
        return results;
    }
    // Joins through the client, without a chat screen, and runs the loop until the answer comes,
    // so the membership is in place before the next step.
    void join(im::ImClient& client, const std::string& roomId) {
        bool done = false;
        client.chatroomManager().joinChatroom(roomId, [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e) << roomId;
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    // A key that was not stored reads as an empty object, so callers can compare it or ask for a
    // room without a null check.
    static base::Value record(const char* key = kMyRooms) {
        return base::UserDefaults::standard().dictionaryForKey(key).value_or(base::Value::object());
    }
    // at() throws for a section the table lacks, which fails the test instead of reading past the
    // end.
    static std::vector<std::string> texts(ui::TableView& table, int section = 0) { return rowTexts(table).at(section); }
    // The title the screen on top was given.
    static std::string topTitle() {
        auto top = ui::testing::topViewController();
        // "?" stands for no screen at all, to keep that apart from a screen whose title is empty,
        // which one test expects.
        return top ? top->title() : "?";
    }
};

// --- The rooms of the server

TEST_F(ChatroomScreensTest, TheServersRoomsShowBySubjectOrIdAndOpenTheirChat) {
    auto list = openRooms();
    EXPECT_EQ(list->title(), "聊天室");
    // The rows keep the order in which the fixture created the rooms.
    EXPECT_EQ(texts(*list->tableView()), (std::vector<std::string>{"画室", "r2", "Sketch"}));
    EXPECT_TRUE(screenMatchesSnapshot("chatroom_list"));

    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(2, 0)));
    settle();
    // Comparing the whole list also proves that the tap opened exactly one chat.
    EXPECT_EQ(opened, (decltype(opened){{"r3", im::ImConversationType::ChatRoom}}));
    EXPECT_EQ(topTitle(), "Sketch");
}

TEST_F(ChatroomScreensTest, SearchFiltersBySubjectIgnoringCaseAndARoomWithoutOneShowsNoText) {
    auto list = openRooms();
    auto bar = list->searchBar();
    // "sK" matches "Sketch" in spite of the different capitals and leaves out the other two rooms.
    auto results = search(*list, "sK", 1);
    EXPECT_EQ(texts(*results), std::vector<std::string>{"Sketch"});
    EXPECT_TRUE(ui::testing::isVisible(*results));

    // An empty text finds every room; one without a subject shows blank here.
    list->searchBar_textDidChange(*bar, "");
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results->numberOfRowsInSection(0) == 3; }));
    // The same room reads "r2" in the full list, where the id stands in for the missing subject.
    EXPECT_EQ(texts(*results), (std::vector<std::string>{"画室", "", "Sketch"}));

    ASSERT_TRUE(ui::testing::tapRow(*results, ui::IndexPath::indexPathForRow(0, 0)));
    settle();
    EXPECT_EQ(opened, (decltype(opened){{"r1", im::ImConversationType::ChatRoom}}));
    EXPECT_EQ(topTitle(), "画室");
}

TEST_F(ChatroomScreensTest, CancellingTheSearchEmptiesTheBarAndPutsItBackOverTheRooms) {
    auto list = openRooms();
    auto bar = list->searchBar();
    auto results = search(*list, "画", 1);
    list->searchBarCancelButtonClicked(*bar);
    settle();
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(ui::testing::isVisible(*results));
    // The same bar object has to be the table's header again, not a new one that looks alike.
    EXPECT_EQ(list->tableView()->tableHeaderView(), bar);
    // The keyboard's search button only closes the keyboard.
    list->searchBarSearchButtonClicked(*bar);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ChatroomScreensTest, AFailedFetchKeepsTheRoomsShownAndSaysSo) {
    auto list = openRooms();
    // Copied before the refresh, to compare with what is shown after the failure.
    const auto shown = texts(*list->tableView());
    ASSERT_EQ(shown.size(), 3u);
    // Earlier messages are cleared first, so a message found below comes from this refresh. The
    // connection is dropped before the pull, so the fetch fails.
    ScreenSteps::letHudsGo();
    hub->dropConnection("me");
    list->slimeRefreshStartRefresh(*list->slimeView());
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        const auto huds = ScreenSteps::huds();
        // Searched for among the messages, since others may be on screen at the same time.
        return std::find(huds.begin(), huds.end(), "聊天室列表读取失败，显示的是上次的列表") != huds.end();
    }));
    EXPECT_EQ(texts(*list->tableView()), shown);
    EXPECT_TRUE(screenMatchesSnapshot("chatroom_list_fetch_failed"));
}

TEST_F(ChatroomScreensTest, ADestroyedRoomLeavesTheListWhileARoomTheMemberWasRemovedFromStays) {
    // "me" has to be in r3 for the removal below to concern this member.
    join(*me, "r1");
    join(*me, "r3");
    auto list = openRooms();
    hub->kickFromChatroom("r3", "me");
    // The list should stay as it is, so there is no change to poll for; the destroyed room further
    // down does change it and is awaited.
    settle();
    EXPECT_EQ(texts(*list->tableView()), (std::vector<std::string>{"画室", "r2", "Sketch"}));
    hub->destroyChatroom("r1");
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        return list->dataSource.size() == 2;
    }));
    EXPECT_EQ(texts(*list->tableView()), (std::vector<std::string>{"r2", "Sketch"}));
}

TEST_F(ChatroomScreensTest, EachVisitFromTheContactsBuildsANewListThatFetchesAgain) {
    auto contacts = std::make_shared<ContactsViewController>();
    contacts->init();
    show(contacts);
    // Holding the earlier lists keeps them alive. Otherwise a new list could be given the address
    // of a released one, and the comparison of pointers below would mean nothing.
    std::vector<std::shared_ptr<ui::ViewController>> lists;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(ui::testing::tapRow(*contacts->tableView, ui::IndexPath::indexPathForRow(2, 0)));
        settle();
        auto list = std::dynamic_pointer_cast<ChatroomListViewController>(ui::testing::topViewController());
        ASSERT_TRUE(list);
        ASSERT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            // The first visit finds the fixture's 3 rooms, the second 4.
            return list->dataSource.size() == 3u + visit;
        }));
        for (const auto& earlier : lists) EXPECT_NE(earlier, list);
        lists.push_back(list);
        ASSERT_TRUE(goBack());
        settle();
        // Created after the visit is over, so the next list can show the room only by fetching
        // again.
        hub->createChatroom(im::ImChatroom{"r4", "新开的", "", "admin", 100, 0});
    }
}

// --- The rooms joined once

TEST_F(ChatroomScreensTest, JoinedRoomsAreSortedByNameIgnoringCaseUnderTheRowOfTheServersRooms) {
    auto& defaults = base::UserDefaults::standard();
    // The entries are out of order on purpose, and x1 has no name.
    defaults.setObject(base::Value{{"g1", "gamma"}, {"a1", "Alpha"}, {"b1", "beta"}, {"x1", ""}}, kMyRooms);
    // Another account's record that shares b1, to show that the swipe below leaves it alone.
    defaults.setObject(base::Value{{"b1", "beta"}}, "OnceJoinedChatrooms_other");
    auto list = openMyRooms();
    auto& table = *list->tableView();
    EXPECT_EQ(list->title(), "我的聊天室");
    // x1 comes first because its empty stored name is what gets sorted, although the row shows the
    // id. Sorted by the text shown, it would come last.
    EXPECT_EQ(rowTexts(table), (std::vector<std::vector<std::string>>{{"聊天室"}, {"x1", "Alpha", "beta", "gamma"}}));
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 1), 22);
    // The row that leads to the server's rooms is no joined room, so it cannot be swiped away.
    EXPECT_FALSE(list->tableView_canEditRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)));
    EXPECT_TRUE(screenMatchesSnapshot("chatroom_joined_list"));

    // A pull ends at once and leaves the rows.
    list->slimeRefreshStartRefresh(*list->slimeView());
    EXPECT_FALSE(list->slimeView()->isLoading());
    EXPECT_EQ(rowTexts(table).at(1), (std::vector<std::string>{"x1", "Alpha", "beta", "gamma"}));

    // A swipe forgets the room for this chat account only.
    ASSERT_TRUE(ui::testing::swipeToDelete(table, ui::IndexPath::indexPathForRow(2, 1)));
    settle();
    // Row 2 of section 1 was "beta", after x1 and Alpha.
    EXPECT_EQ(rowTexts(table).at(1), (std::vector<std::string>{"x1", "Alpha", "gamma"}));
    // The swipe removes the entry from the stored record too, so the room does not come back when
    // the list is read again.
    EXPECT_EQ(record(), (base::Value{{"g1", "gamma"}, {"a1", "Alpha"}, {"x1", ""}}));
    EXPECT_EQ(record("OnceJoinedChatrooms_other"), (base::Value{{"b1", "beta"}}));

    // A room opens its chat under its stored name; one without a name under none.
    for (const auto& [row, id, title] : {std::tuple{1, "a1", "Alpha"}, std::tuple{0, "x1", ""}}) {
        SCOPED_TRACE(id);
        // `opened` collects across rounds, so it is emptied for the comparison to see this tap
        // alone.
        opened.clear();
        // Row numbers hold in both rounds: delta, recorded during the first, sorts in after Alpha
        // and moves neither x1 nor Alpha.
        ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(row, 1)));
        settle();
        EXPECT_EQ(opened, (decltype(opened){{id, im::ImConversationType::ChatRoom}}));
        EXPECT_EQ(topTitle(), title);
        // Back from the chat, a room recorded meanwhile shows.
        base::UserDefaults::standard().setObject(
            base::Value{{"g1", "gamma"}, {"a1", "Alpha"}, {"x1", ""}, {"d1", "delta"}}, kMyRooms);
        ASSERT_TRUE(goBack());
        settle();
        // delta lands between Alpha and gamma, so coming back reads the record again and sorts it
        // anew.
        EXPECT_EQ(rowTexts(table).at(1), (std::vector<std::string>{"x1", "Alpha", "delta", "gamma"}));
    }

    ASSERT_TRUE(ui::testing::tapRow(table, ui::IndexPath::indexPathForRow(0, 0)));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatroomListViewController>(ui::testing::topViewController()));
}

TEST_F(ChatroomScreensTest, JoiningARoomTwiceKeepsTheNameOfTheFirstJoin) {
    auto chat = std::make_shared<ChatViewController>();
    chat->initWithChatter("r1", im::ImConversationType::ChatRoom);
    show(chat);
    // Opening the chat joins the room and records it a little later. Without this wait the save
    // below could be the first one, and its name would be kept.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        return record().contains("r1");
    }));
    // The room is renamed and joined again.
    chat->saveChatroom(im::ImChatroom{"r1", "新画室", "", "admin", 500, 0});
    auto list = openMyRooms();
    // The second save carried "新画室", yet the row shows the name stored first.
    EXPECT_EQ(rowTexts(*list->tableView()).at(1), std::vector<std::string>{"画室"});
    // Searched by that name.
    auto results = search(*list, "画", 1);
    EXPECT_EQ(texts(*results), std::vector<std::string>{"画室"});
}

TEST_F(ChatroomScreensTest, RemovedFromARoomTheMemberForgetsItAndOtherRoomsStay) {
    // r2 is joined below but left out of this record, so its removal concerns a room the list does
    // not hold.
    base::UserDefaults::standard().setObject(base::Value{{"r1", "画室"}, {"r3", "Sketch"}}, kMyRooms);
    join(*me, "r1");
    join(*me, "r2");
    auto list = openMyRooms();
    // A room that is not in the list changes nothing, not even the record.
    hub->kickFromChatroom("r2", "me");
    settle();
    EXPECT_EQ(rowTexts(*list->tableView()).at(1), (std::vector<std::string>{"Sketch", "画室"}));
    EXPECT_EQ(record(), (base::Value{{"r1", "画室"}, {"r3", "Sketch"}}));

    // r1 is both joined and recorded, so this removal has to take it out of the rows and out of
    // the record.
    hub->kickFromChatroom("r1", "me");
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        return list->dataSource.size() == 1;
    }));
    EXPECT_EQ(rowTexts(*list->tableView()).at(1), std::vector<std::string>{"Sketch"});
    EXPECT_EQ(record(), (base::Value{{"r3", "Sketch"}}));
}

// --- One room's details

TEST_F(ChatroomScreensTest, TheDetailsGridHasFiveTilesARowAndOneMorePlaceThanOccupants) {
    struct Case {
        int occupants;
        int gridRows;
    };
    // One place more than occupants, five to a row: 4 occupants need 5 places and 1 row, 5 need 6
    // places and 2 rows, 10 need 11 places and 3 rows.
    const Case cases[] = {{0, 1}, {3, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {11, 3}};
    // Carried from case to case, as occupants join and do not leave; the cases must therefore stay
    // in ascending order. From 5 to 9, four more join.
    int inRoom = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occupants);
        for (; inRoom < c.occupants; ++inRoom) join(partner("kovi_painter_" + std::to_string(inRoom)), "r1");
        auto detail = openDetail("r1");
        auto& table = *detail->tableView();
        EXPECT_EQ(detail->title(), "画室");
        // Laid out first, so that the cells read below exist.
        table.layoutIfNeeded();
        EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))->textLabel()->text(), "聊天室ID");
        EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))->detailTextLabel()->text(), "r1");
        EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(2, 0))->detailTextLabel()->text(),
                  "每晚八点写生");
        EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(3, 0))->detailTextLabel()->text(),
                  std::to_string(c.occupants) + " / 500");
        // A grid row is 60 points high and the cell adds 40: 5 occupants give 2 * 60 + 40 = 160.
        EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)),
                  c.gridRows * 60 + 40);
        const auto& tiles = detail->scrollView()->subviews();
        // The additional place adds to the height but has no tile of its own, so an empty room has
        // no subviews.
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.occupants));
        for (int k = 0; k < c.occupants; ++k) {
            auto tile = std::dynamic_pointer_cast<ContactView>(tiles[static_cast<std::size_t>(k)]);
            ASSERT_TRUE(tile);
            EXPECT_EQ(tile->index, k);
            EXPECT_EQ(tile->remark(), "kovi_painter_" + std::to_string(k));
            // Tiles fill from left to right, then down: k = 7 is column 2 of row 1, at (120, 60).
            // Their order is the order of joining.
            EXPECT_EQ(tile->frame(), gfx::Rect(60.0 * (k % 5), 60.0 * (k / 5), 60, 60));
        }
        // The largest case is pictured, with rows of 5, 5 and 1 tiles.
        if (c.occupants == 11) {
            EXPECT_TRUE(screenMatchesSnapshot("chatroom_detail"));
        }
        ASSERT_TRUE(goBack());
        settle();
    }
}

TEST_F(ChatroomScreensTest, DetailsThatCannotBeReadKeepTheIdAndSaySo) {
    // No room with this id was created in the hub, so the read fails.
    auto detail = openDetail("room-gone");
    auto& table = *detail->tableView();
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        // An exact match, so the failure message has to be the only one on screen.
        return ScreenSteps::huds() == std::vector<std::string>{"获取聊天室信息失败"};
    }));
    EXPECT_EQ(detail->title(), "");
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))->detailTextLabel()->text(),
              "room-gone");
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(3, 0))->detailTextLabel()->text(), "0 / 0");
    // Without occupants the grid still keeps one row: 60 + 40.
    EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)), 100);
    EXPECT_TRUE(detail->scrollView()->subviews().empty());
}

TEST_F(ChatroomScreensTest, DetailsLeftBeforeTheyArriveApplyNothing) {
    // An occupant gives the late answer something it could apply.
    join(partner("kovi_painter_0"), "r1");
    // A weak pointer observes the controller without keeping it alive.
    std::weak_ptr<ChatroomDetailViewController> gone;
    {
        auto detail = std::make_shared<ChatroomDetailViewController>();
        detail->initWithChatroomId("r1");
        // Asking for the view loads it, which starts the read. The controller is not pushed, so
        // the end of this block drops the test's own last reference while the answer may still be
        // on its way.
        detail->view();
        gone = detail;
    }
    ScreenSteps::letHudsGo();
    // The room is read off the main thread, so several passes give a late answer the chance to
    // arrive.
    for (int pass = 0; pass < 5; ++pass) settle();
    // A pending read must not keep the controller alive, nor may its answer put up a message.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(ScreenSteps::huds().empty());
}

}  // namespace
}  // namespace kovi::testing
