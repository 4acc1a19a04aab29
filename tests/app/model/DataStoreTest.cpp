#include "app/model/DataStore.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/UserDefaults.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

MemberModelPtr member(std::string_view json) { return makeRecord<MemberModel>(base::Value::parse(json)); }

// What a new launch of the app sees: the stores read again from disk.
void restart() {
    base::UserDefaults::resetStandard();
    base::Keychain::resetStandard();
    DataStore::reload();
}

// One byte from the writing child, or false once it has made no progress for
// a minute (a child stuck for good must fail the test, not hang the run).
bool childWrote(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int n;
    while ((n = ::poll(&ready, 1, 60'000)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    return n == 1 && ::read(fd, &byte, 1) == 1;
}

class DataStoreTest : public kovi::testing::QivTest {
protected:
    // A request sent after the ones under test; once it is answered, anything
    // sent before it has reached the server too.
    void drainRequests() {
        server.on("system", "ping", R"({"state":1,"datas":"pong"})");
        bool done = false;
        QivOperation::GET("system", "ping", {}, [] {}, [&](const ResultsModel&) { done = true; },
                          [&](const base::Error&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    std::size_t updateCidCount() const {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.op() == "update_cid";
        return n;
    }
};

TEST_F(DataStoreTest, MemberSurvivesARestartWithSecretsOnlyInTheCredentialStore) {
    DataStore::setCurMember(member(R"({"member_id":15,"key":"sess-key-15","member_nick":"林墨",
        "HX_userName":"kovi_15","HX_userPwd":"hx-pass-15","member_passwd":"pw-hash","member_paypwd":"pay-hash",
        "available_predeposit":99.5,"art":{"goods_id":1},
        "trace_comments_member_info":{"member_id":16,"member_passwd":"other-hash"}})"));
    restart();

    auto back = DataStore::getCurMember();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->member_id, 15);
    EXPECT_EQ(back->key, "sess-key-15");
    EXPECT_EQ(back->HX_userPwd, "hx-pass-15");
    EXPECT_EQ(back->HX_userName, "kovi_15");
    EXPECT_EQ(back->member_nick, "林墨");
    EXPECT_EQ(back->available_predeposit, Money::fromFen(9950));
    EXPECT_TRUE(back->art);
    EXPECT_EQ(back->member_passwd, "");
    EXPECT_EQ(back->member_paypwd, "");
    EXPECT_TRUE(DataStore::isLogin());

    std::string defaults = base::Files::read(base::UserDefaults::standard().file()).value_or("");
    EXPECT_NE(defaults.find("林墨"), std::string::npos);
    for (const char* secret : {"sess-key-15", "hx-pass-15", "pw-hash", "pay-hash", "other-hash"}) {
        EXPECT_EQ(defaults.find(secret), std::string::npos) << secret;
    }
    std::string credentials = base::Files::read(base::Keychain::standard().file()).value_or("");
    for (const char* password : {"pw-hash", "pay-hash", "other-hash"}) {
        EXPECT_EQ(credentials.find(password), std::string::npos) << password;
    }

    DataStore::removeCurMember();
    restart();
    EXPECT_FALSE(DataStore::getCurMember());
    EXPECT_FALSE(DataStore::isLogin());
    EXPECT_FALSE(base::Keychain::standard().get("curMember"));
}

TEST_F(DataStoreTest, IsLoginNeedsAStoredMemberWithAPositiveId) {
    EXPECT_FALSE(DataStore::isLogin());
    struct Case {
        const char* json;
        bool login;
    } cases[] = {
        {R"({"member_id":5})", true},
        {R"({"member_id":"5"})", true},
        {R"({"member_id":0,"member_name":"x"})", false},
        {R"({"member_id":-3})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        DataStore::setCurMember(member(c.json));
        EXPECT_EQ(DataStore::isLogin(), c.login) << c.json;
    }
    DataStore::setCurMember(member(R"({"member_id":5})"));
    DataStore::setCurMember(nullptr);
    EXPECT_FALSE(DataStore::isLogin());
}

TEST_F(DataStoreTest, EachReadIsAFreshRecord) {
    DataStore::setCurMember(member(R"({"member_id":7,"available_predeposit":10,"key":""})"));
    auto first = DataStore::getCurMember();
    first->available_predeposit = Money::fromFen(50000);
    auto second = DataStore::getCurMember();
    EXPECT_NE(first, second);
    EXPECT_EQ(second->available_predeposit, Money::fromFen(1000));
    EXPECT_FALSE(second->art);
}

TEST_F(DataStoreTest, StoredDictionaryFromAnOlderAppReadsWithDefaults) {
    base::UserDefaults::standard().setObject(
        base::Value::parse(R"({"member_id":"9","member_nick":3,"retired_field":"x","art":"not a record"})"),
        "curMember");
    ASSERT_TRUE(base::Keychain::standard().set("curMember", R"({"member_id":9})"));
    auto m = DataStore::getCurMember();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->member_id, 9);
    EXPECT_EQ(m->member_nick, "3");
    EXPECT_EQ(m->member_career, "");
    EXPECT_FALSE(m->art);
    EXPECT_EQ(m->key, "");
}

TEST_F(DataStoreTest, StoringAMemberWithAKeySendsTheClientIdOnce) {
    server.on("member_index", "update_cid", R"({"state":1,"datas":"1"})");
    // No client id yet, then no key: nothing goes out.
    DataStore::setCurMember(member(R"({"member_id":1,"key":"k1"})"));
    DataStore::setClientIDWithid("token-abc");
    DataStore::setCurMember(member(R"({"member_id":1,"key":""})"));
    drainRequests();
    EXPECT_EQ(updateCidCount(), 0u);

    DataStore::setCurMember(member(R"({"member_id":1,"key":"k1"})"));
    ASSERT_TRUE(runUntil([&] { return updateCidCount() == 1; }));
    drainRequests();
    EXPECT_EQ(updateCidCount(), 1u);
    for (const auto& r : server.requests()) {
        if (r.op() != "update_cid") continue;
        EXPECT_EQ(r.act(), "member_index");
        EXPECT_EQ(r.form, (net::FormFields{{"key", "k1"}, {"member_cid", "token-abc"}}));
    }
    // A refusal of the upload changes nothing for the member.
    server.on("member_index", "update_cid", R"({"state":0,"datas":"失败"})");
    DataStore::setCurMember(member(R"({"member_id":1,"key":"k1"})"));
    ASSERT_TRUE(runUntil([&] { return updateCidCount() == 2; }));
    drainRequests();
    EXPECT_TRUE(DataStore::isLogin());
    EXPECT_TRUE(presenter->alerts.empty());
}

TEST_F(DataStoreTest, KeyAndNumberAreEmptyUnlessSomeoneIsSignedIn) {
    struct Case {
        const char* stored;  // nullptr: nobody stored
        std::string key;
        int memberId;
    } cases[] = {
        {nullptr, "", 0},
        {R"({"member_id":15,"key":"k15"})", "k15", 15},
        {R"({"member_id":15})", "", 15},
        // Stored, yet not signed in: its key is not the session's.
        {R"({"member_id":0,"key":"k0"})", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nobody");
        DataStore::removeCurMember();
        if (c.stored) DataStore::setCurMember(member(c.stored));
        EXPECT_EQ(DataStore::curMemberKey(), c.key);
        EXPECT_EQ(DataStore::curMemberId(), c.memberId);
        restart();
        EXPECT_EQ(DataStore::curMemberKey(), c.key);
        EXPECT_EQ(DataStore::curMemberId(), c.memberId);
    }
    DataStore::removeCurMember();
    EXPECT_EQ(DataStore::curMemberKey(), "");
    EXPECT_FALSE(DataStore::getCurMember());
}

TEST_F(DataStoreTest, ASessionCutOffBetweenItsTwoWritesReadsAsSignedOut) {
    auto& defaults = base::UserDefaults::standard();
    auto& keychain = base::Keychain::standard();
    const auto profile = base::Value::parse(R"({"member_id":15,"member_nick":"林墨"})");
    struct Case {
        const char* what;
        bool profileStored;
        std::optional<std::string> credentials;
    } cases[] = {
        {"the next member's key beside this member", true, R"({"member_id":16,"key":"k16"})"},
        {"no credentials", true, std::nullopt},
        {"credentials that name nobody", true, R"({"key":"k15"})"},
        {"damaged credentials", true, "{\"member_id\":15,\"key"},
        {"credentials without a member", false, R"({"member_id":15,"key":"k15"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.profileStored) defaults.setObject(profile, "curMember");
        if (c.credentials) {
            ASSERT_TRUE(keychain.set("curMember", *c.credentials));
        }
        ASSERT_TRUE(defaults.synchronize());
        restart();
        EXPECT_FALSE(DataStore::getCurMember());
        EXPECT_FALSE(DataStore::isLogin());
        EXPECT_EQ(DataStore::curMemberKey(), "");
        // What was left of it is gone from both stores.
        restart();
        EXPECT_FALSE(base::UserDefaults::standard().objectForKey("curMember"));
        EXPECT_FALSE(base::Keychain::standard().get("curMember"));
    }
}

// A forked child inherits every lock another thread holds at that moment and
// never sees it released. The fake server's pool is still starting its threads
// (taking the allocator's locks) when a test begins, so a fork then can leave
// the writing child stuck for good. The child's writes need no server, so this
// fixture starts none.
class DataStoreCrashTest : public kovi::testing::AppTest {};

// Two members written in turn by a child process that is killed at some point
// of its writes: whatever the reopened stores hold is one whole member or
// nobody, never one member's record with the other's key.
TEST_F(DataStoreCrashTest, KillingTheAppWhileItWritesTheSessionNeverMixesTwoMembers) {
    const MemberModelPtr members[] = {
        member(R"({"member_id":1,"key":"key-1","HX_userPwd":"hx-1","member_nick":"甲"})"),
        member(R"({"member_id":2,"key":"key-2","HX_userPwd":"hx-2","member_nick":"乙"})"),
    };
    std::mt19937 random(20261214);
    int signedIn = 0;
    for (int round = 0; round < 50; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            for (unsigned i = 0;; ++i) {
                DataStore::setCurMember(members[i % 2]);
                if (::write(progress[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(progress[1]);
        // Let it finish a few writes, a different number each round, then kill
        // it at a random point of the next one: somewhere within the time the
        // last whole write took. Right after a finished write the kill would
        // land too early to catch the gap between the two stores.
        auto finished = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration oneWrite{};
        for (int writes = 0; writes < 2 + round % 3; ++writes) {
            if (!childWrote(progress[0])) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                ::close(progress[0]);
                FAIL() << "round " << round << ": the writing child stopped before its write " << writes + 1;
            }
            auto now = std::chrono::steady_clock::now();
            oneWrite = now - finished;
            finished = now;
        }
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::nanoseconds>(oneWrite) *
                                    std::uniform_real_distribution<double>(0, 1)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        restart();
        auto back = DataStore::getCurMember();
        if (!back) continue;
        ++signedIn;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(back->member_id == 1 || back->member_id == 2) << back->member_id;
        const auto& written = *members[back->member_id - 1];
        EXPECT_EQ(back->key, written.key);
        EXPECT_EQ(back->HX_userPwd, written.HX_userPwd);
        EXPECT_EQ(back->member_nick, written.member_nick);
    }
    // Most kills leave a whole member behind; signing out every time would be no session at all.
    EXPECT_GT(signedIn, 0);
}

TEST_F(DataStoreTest, EmptyClientIdKeepsThePreviousOne) {
    EXPECT_FALSE(DataStore::getClientID());
    DataStore::setClientIDWithid("token-1");
    DataStore::setClientIDWithid("");
    restart();
    EXPECT_EQ(DataStore::getClientID(), "token-1");
}

}  // namespace
