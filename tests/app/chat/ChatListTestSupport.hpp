#pragma once
// The conversation list under test: the member "me" signed in to the
// marketplace and to a messaging hub inside the process, partners on their
// own clients writing to "me" at the times the test sets, the fake
// marketplace answering member lookups, and the private-message tab in a
// navigation stack of a tab bar in a key window. Over the loopback the
// clients reach the hub as the app does, through its server on 127.0.0.1:
// frames on one port and attachments over HTTP on another.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/chat/ChatListCell.hpp"
#include "app/chat/ChatListViewController.hpp"
#include "app/members/QivPrivateMessageViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "services/im/transport/TcpTransport.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

class ChatListTest : public QivTest {
protected:
    // 2015-06-01 12:00 in Shanghai, the test environment's "now".
    static constexpr std::int64_t kNoonMs = 1433131200000;

    enum class HubLink { InProcess, Loopback };

    explicit ChatListTest(HubLink link = HubLink::InProcess) {
        if (link == HubLink::Loopback) {
            hubServer = std::make_unique<im::HubServer>(hub);
            EXPECT_TRUE(hubServer->start());
        }
        kovi::registerScreens();
        DataStore::setCurMember(makeRecord<MemberModel>(
            {{"member_id", 15}, {"member_nick", "林墨"}, {"key", "k15"}, {"HX_userName", "me"}}));
        me = client("me");
        im::ImClient::setShared(me);
        ScreenDirectory::shared().chat = [this](const std::string& chatter, im::ImConversationType type) {
            opened.emplace_back(chatter, type);
            auto chat = std::make_shared<ui::ViewController>();
            chat->init();
            return chat;
        };
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
    }
    ~ChatListTest() override {
        waitForReplies();
        window.reset();
        im::ImClient::resetShared();
    }

    std::shared_ptr<im::ImClient> client(const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / user;
        if (hubServer) {
            options.transport = im::TcpTransport::create(hubServer->port());
        } else {
            options.transport = im::InProcessTransport::create(hub);
        }
        auto ms = clockMs;
        options.clock = [ms] { return ms->load(); };
        auto c = std::make_shared<im::ImClient>(std::move(options));
        bool done = false;
        c->chatManager().login(user, "pw-" + user, [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e) << user;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return c;
    }
    im::ImClient& partner(const std::string& user) {
        auto& c = partners[user];
        if (!c) c = client(user);
        return *c;
    }

    // `from` writes to "me" at `stampMs`; answers once "me" holds the message.
    void write(const std::string& from, im::ImMessageBody body, std::int64_t stampMs, base::Value ext = nullptr) {
        auto& sender = partner(from);
        clockMs->store(stampMs);
        auto message = sender.chatManager().buildMessage("me", {std::move(body)}, im::ImMessageType::Chat, false, ext);
        sender.chatManager().sendMessage(message);
        ASSERT_TRUE(runUntil([&] {
            auto conversation = me->chatManager().conversationForChatter(from, im::ImConversationType::Chat);
            auto latest = conversation->latestMessage();
            return latest && latest->messageId == message->messageId;
        })) << from;
    }
    void write(const std::string& from, const std::string& text, std::int64_t stampMs) {
        write(from, im::ImMessageBody::makeText(text), stampMs);
    }
    // A public group `owner` made, named `subject`, that "me" joined; "" when the hub refused.
    std::string groupWithMe(const std::string& owner, const std::string& subject = "画友会") {
        std::optional<im::ImGroup> made;
        partner(owner).groupManager().createGroup(subject, "", {}, "", {im::ImGroupStyle::PublicOpenJoin, 200},
                                                  [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) {
                                                      made = g;
                                                  });
        EXPECT_TRUE(runUntil([&] { return made.has_value(); }));
        if (!made) return {};
        bool joined = false;
        me->groupManager().joinPublicGroup(made->groupId, [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            joined = true;
        });
        EXPECT_TRUE(runUntil([&] { return joined; }));
        return made->groupId;
    }
    // Keeps the partner's marketplace record with the conversation, as the
    // chat screen and the root tab controller do.
    void keepMember(const std::string& chatter, const std::string& nick, const std::string& avatar = "") {
        auto conversation = me->chatManager().conversationForChatter(chatter, im::ImConversationType::Chat);
        conversation->setExt(base::Value{
            {"member_info", {{"member_id", "7"}, {"member_nick", nick}, {"member_avatar", avatar}, {"HX_userName", chatter}}}});
    }
    static std::string lookupReply(const std::string& chatter, const std::string& nick, const std::string& avatar = "") {
        return base::Value{{"state", 1},
                           {"datas", base::Value::array({{{"member_id", "9"},
                                                          {"member_nick", nick},
                                                          {"member_avatar", avatar},
                                                          {"HX_userName", chatter}}})}}
            .dump();
    }

    // The private-message tab as the root tab controller shows it.
    std::shared_ptr<ChatListViewController> openTab() {
        tab = std::make_shared<QivPrivateMessageViewController>();
        tab->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(tab);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        ScreenSteps::settle();
        auto list = std::dynamic_pointer_cast<ChatListViewController>(tab->chatListVC);
        EXPECT_TRUE(list);
        return list;
    }

    static std::vector<std::string> chatters(const ChatListViewController& list) {
        std::vector<std::string> names;
        for (const auto& c : list.dataSource) names.push_back(c->chatter());
        return names;
    }
    static std::shared_ptr<ChatListCell> row(const ChatListViewController& list, int index) {
        list.tableView->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ChatListCell>(
            list.tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
        if (cell) cell->layoutIfNeeded();
        return cell;
    }
    // Names as the rows show them, top down.
    static std::vector<std::string> shownNames(const ChatListViewController& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.tableView->numberOfRowsInSection(0); ++i) {
            auto cell = row(list, i);
            names.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return names;
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    // Goes after the clients: declared before them.
    std::unique_ptr<im::HubServer> hubServer;
    std::shared_ptr<std::atomic<std::int64_t>> clockMs = std::make_shared<std::atomic<std::int64_t>>(kNoonMs);
    std::shared_ptr<im::ImClient> me;
    std::map<std::string, std::shared_ptr<im::ImClient>> partners;
    std::vector<std::pair<std::string, im::ImConversationType>> opened;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QivPrivateMessageViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::TabBarController> tabs;
};

}  // namespace kovi::testing
