#pragma once
// Member operations against the fake marketplace and a chat hub inside the
// process: the app's shared chat client talks to `hub`.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

// What an operation reported, in the order it happened.
template <class Result>
struct MemberOutcome {
    int starts = 0;
    int successes = 0;
    int failures = 0;
    std::optional<Result> result;
    std::optional<base::Error> error;
    bool startedBeforeResult = false;

    QivStartBlock start() {
        return [this] { ++starts; };
    }
    std::function<void(const Result&)> success() {
        return [this](const Result& r) {
            startedBeforeResult = starts == 1;
            ++successes;
            result = r;
        };
    }
    QivFaileBlock failure() {
        return [this](const base::Error& e) {
            startedBeforeResult = starts == 1;
            ++failures;
            error = e;
        };
    }
    bool done() const { return successes + failures > 0; }
};

class MemberTest : public QivTest {
  protected:
    MemberTest() {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "im";
        options.transport = im::InProcessTransport::create(hub);
        im::ImClient::setShared(std::make_shared<im::ImClient>(std::move(options)));
    }
    ~MemberTest() override { im::ImClient::resetShared(); }

    static im::ChatManager& chat() { return im::ImClient::shared().chatManager(); }
    static std::string chatUser() {
        auto info = chat().loginInfo();
        return info ? info->value("username", std::string()) : std::string();
    }
    static MemberModelPtr signIn(std::string_view json) {
        auto member = makeRecord<MemberModel>(base::Value::parse(json));
        DataStore::setCurMember(member);
        return member;
    }
    // Opens a chat session for `user` the way the app does, outside the operations under test.
    void openChat(const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        bool done = false;
        chat().login(user, "pw-" + user, [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    template <class R>
    void wait(const MemberOutcome<R>& outcome) {
        ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.starts, 1);
        EXPECT_EQ(outcome.successes + outcome.failures, 1);
        EXPECT_TRUE(outcome.startedBeforeResult);
    }

    // Runs `call` on a fresh outcome and waits for its one answer.
    template <class R>
    MemberOutcome<R> play(const std::function<void(MemberOutcome<R>&)>& call) {
        MemberOutcome<R> outcome;
        call(outcome);
        wait(outcome);
        return outcome;
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
};

}  // namespace kovi::testing
