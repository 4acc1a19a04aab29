/*
 * Checks how RobotManager recognises robots and reads the menus they send, using a real IM client
 * joined to an in-process hub. The fixture puts one robot and one account on the hub, installs a
 * shared client and logs in; fetchRobots() then brings the robots to the client, from which the
 * manager loads them when asked. Menu reading is tested first on hand-made messages and then on an
 * answer that travels through the hub. Each asynchronous step is followed by running the main loop
 * until its callback has fired.
 */
#include "app/model/RobotManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using base::Value;

// Keeps received messages in order of arrival, so a test can run the loop until one is there and
// then inspect it.
class Inbox : public im::ChatListener {
public:
    void onMessageReceived(const im::ImMessagePtr& message) override { received.push_back(message); }
    std::vector<im::ImMessagePtr> received;
};

class RobotManagerTest : public kovi::testing::AppTest {
protected:
    // The hub must know the account before the login, and the client must be installed as the
    // shared one before chat() is used. The hub member is declared last but is already built here,
    // as member initializers run before the constructor body.
    RobotManagerTest() {
        hub->addRobot("Kovi_Helper", "小助手", "请选择", {"查订单", "找客服"});
        hub->createAccount("me", "pw");
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "im";
        options.transport = im::InProcessTransport::create(hub);
        im::ImClient::setShared(std::make_shared<im::ImClient>(std::move(options)));
        bool done = false;
        chat().login("me", "pw", [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        // The callback sets a local by reference, so the constructor may not return before it has
        // run. EXPECT is used because a fatal assertion cannot return from a constructor.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
    }
    // Runs before the hub member and the base fixture's environment are destroyed, so the shared
    // client is given up while both still exist.
    ~RobotManagerTest() override { im::ImClient::resetShared(); }

    static im::ChatManager& chat() { return im::ImClient::shared().chatManager(); }
    static RobotManager& robots() { return RobotManager::sharedInstance(); }

    // Fills the client only; the manager is not told and picks the robots up at its next ask. A
    // failed ASSERT here leaves this helper but not the test that called it.
    static void fetchRobots() {
        bool done = false;
        im::ImClient::shared().contactManager().fetchRobots([&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
    }

    static im::ImMessage message(const std::string& from, Value ext) {
        im::ImMessage m;
        m.from = from;
        m.ext = std::move(ext);
        return m;
    }
    // Builds the extension of a robot's menu: the robot mark plus a msgtype object whose "choice"
    // holds the title and the list.
    static Value menu(Value choice) { return Value{{"em_robot_message", true}, {"msgtype", {{"choice", choice}}}}; }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
};

TEST_F(RobotManagerTest, RobotsLoadFromTheClientOnFirstAskAndMatchWithoutRegardToCase) {
    EXPECT_FALSE(robots().getRobotNickWithUsername("kovi_helper")) << "nothing is loaded before the first ask";
    // This ask finds nothing, yet the same name must be found after fetchRobots(), so an ask that
    // loaded no robots may not settle the answer for good.
    EXPECT_FALSE(robots().isRobotWithUsername("kovi_helper")) << "the client has not fetched its robots yet";
    fetchRobots();
    for (const char* name : {"kovi_helper", "KOVI_HELPER", "Kovi_Helper"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(robots().isRobotWithUsername(name));
        EXPECT_EQ(robots().getRobotNickWithUsername(name), "小助手");
    }
    EXPECT_FALSE(robots().isRobotWithUsername("me"));

    // An empty list keeps what is known; a later robot of the same name wins.
    robots().addRobotsToMemory({});
    EXPECT_TRUE(robots().isRobotWithUsername("kovi_helper"));
    // A list that is not empty replaces what was known, which is why kovi_helper is gone
    // afterwards. "a" and "A" fold to one key, and the later nick "two" stays.
    robots().addRobotsToMemory({{"a", "one"}, {"A", "two"}});
    EXPECT_EQ(robots().getRobotNickWithUsername("a"), "two");
    EXPECT_FALSE(robots().isRobotWithUsername("kovi_helper"));
}

TEST_F(RobotManagerTest, MenusAreReadOnlyFromRegisteredRobots) {
    // Registered by hand in lower case, so the first row, sent from "Kovi_Helper", also shows that
    // the sender is matched without regard to case.
    robots().addRobotsToMemory({{"kovi_helper", "小助手"}});
    struct Case {
        const char* name;
        std::string from;
        Value ext;
        bool isMenu;
        std::string digest;
        std::string content;
    };
    // The content is the title followed by one choice per line. A list of 1, "甲" and null under
    // the title "选" gives "选\n甲"; without a title, digest and content are both empty although the
    // message still counts as a menu.
    const Value twoChoices{{"title", "请选择"}, {"list", {"查订单", "找客服"}}};
    const std::vector<Case> cases = {
        {"a menu", "Kovi_Helper", menu(twoChoices), true, "请选择", "请选择\n查订单\n找客服"},
        {"a menu without choices", "kovi_helper", menu({{"title", "好的"}}), true, "好的", "好的"},
        {"non-text choices are skipped", "kovi_helper", menu({{"title", "选"}, {"list", {1, "甲", nullptr}}}), true,
         "选", "选\n甲"},
        {"a menu without a title", "kovi_helper", menu({{"list", {"查订单"}}}), true, "", ""},
        {"sent to the robot: no msgtype", "kovi_helper", Value{{"em_robot_message", true}}, false, "", ""},
        {"no robot mark", "kovi_helper", Value{{"msgtype", {{"choice", twoChoices}}}}, false, "", ""},
        {"the same menu from a member", "partner", menu(twoChoices), false, "", ""},
        {"no extension", "kovi_helper", nullptr, false, "", ""},
        {"a msgtype that is text", "kovi_helper", Value{{"em_robot_message", true}, {"msgtype", "choice"}}, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = message(c.from, c.ext);
        // All three methods are asked about the same message, so digest and content must be empty
        // whenever the message is not a menu.
        EXPECT_EQ(robots().isRobotMenuMessage(m), c.isMenu);
        EXPECT_EQ(robots().getRobotMenuMessageDigest(m), c.digest);
        EXPECT_EQ(robots().getRobotMenuMessageContent(m), c.content);
    }
}

TEST_F(RobotManagerTest, ARobotsAnswerThroughTheHubIsAMenu) {
    fetchRobots();
    auto inbox = std::make_shared<Inbox>();
    // Registered before the message is sent, so the answer cannot arrive while nobody is
    // listening.
    chat().addListener(inbox);
    auto sent = chat().buildMessage("Kovi_Helper", {im::ImMessageBody::makeText("你好")}, im::ImMessageType::Chat, false,
                                    Value{{"em_robot_message", true}});
    chat().sendMessage(sent);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !inbox->received.empty(); }));
    // The question carries the robot mark as well but has no msgtype, so the mark alone may not
    // turn it into a menu.
    EXPECT_FALSE(robots().isRobotMenuMessage(*sent));
    const auto& answer = *inbox->received.front();
    EXPECT_TRUE(robots().isRobotMenuMessage(answer));
    EXPECT_EQ(robots().getRobotMenuMessageContent(answer), "请选择\n查订单\n找客服");
}

}  // namespace
