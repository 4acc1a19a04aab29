#pragma once
// Kovi launched through its own start-up against the fake marketplace and a
// messaging hub inside the process; other "devices" (clients of the same hub)
// send it messages.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivRootViewController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

class ShellTest : public QivTest {
protected:
    ShellTest() {
        im::ImClient::setShared(client("kovi"));
        // Storing a member with a push client id tells the server the id.
        server.on("member_index", "update_cid", R"({"state":1,"datas":"保存成功"})");
        // The home tab asks for its page, and for the cart of a signed-in member.
        server.on("home_page", "home_page", R"({"state":1,"datas":{}})");
        server.on("member_cart", "cart_list", R"({"state":1,"datas":[]})");
        // The art-circle tab asks for the feed once a member is signed in.
        server.on("member_index", "member_friends_trace", R"({"state":1,"datas":[]})");
        // The "个人主页" tab shows the member's own page: their home record,
        // their posts and the news counters.
        server.on("friends_home_page", "friends_home", R"({"state":1,"datas":{"member_id":"15","member_nick":"林墨"}})");
        server.on("member_index", "member_traces", R"({"state":1,"datas":[]})");
        server.on("member_index", "member_new_messages",
                  R"({"state":1,"datas":{"new_comments_num":"0","new_attentions_num":"0","new_responds_num":"0"}})");
    }
    ~ShellTest() override {
        others_.clear();
        im::ImClient::resetShared();
    }

    std::shared_ptr<im::ImClient> client(const std::string& folder) {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / folder;
        options.transport = im::InProcessTransport::create(hub);
        return std::make_shared<im::ImClient>(std::move(options));
    }

    // Launches the app as main does.
    static std::shared_ptr<QivRootViewController> launch() {
        EXPECT_TRUE(kovi::launchApplication());
        base::RunLoop::main().runUntilIdle();
        return root();
    }
    static std::shared_ptr<QivRootViewController> root() {
        auto window = ui::Application::sharedApplication().keyWindow();
        return window ? std::dynamic_pointer_cast<QivRootViewController>(window->rootViewController()) : nullptr;
    }
    // Passes the guide of a first launch, as a member tapping its last page.
    static void skipGuide();

    // Signs `user` in as the app's member with an open chat session.
    void signIn(const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        DataStore::setCurMember(makeRecord<MemberModel>(
            {{"member_id", 15}, {"member_name", user}, {"key", "key-" + user}, {"HX_userName", user}}));
        loginClient(im::ImClient::shared(), user);
    }
    // Another device of `user`, logged in.
    im::ImClient& other(const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        others_.push_back(client(user));
        loginClient(*others_.back(), user);
        return *others_.back();
    }
    void loginClient(im::ImClient& c, const std::string& user) {
        bool done = false;
        c.chatManager().login(user, "pw-" + user, [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e) << e->description;
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    static void send(im::ImClient& from, const std::string& to, const std::string& text,
                     im::ImMessageType type = im::ImMessageType::Chat) {
        auto message = from.chatManager().buildMessage(to, {im::ImMessageBody::makeText(text)}, type, false, nullptr);
        from.chatManager().sendMessage(message);
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();

private:
    std::vector<std::shared_ptr<im::ImClient>> others_;
};

}  // namespace kovi::testing
