#include "app/foundation/DataStore.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/UserDefaults.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

class DataStoreTest : public kovi::testing::QivTest {
protected:
    static MemberModelPtr member(std::string_view json) {
        return makeRecord<MemberModel>(base::Value::parse(json));
    }
    // What a new launch of the app sees: the stores read again from disk.
    static void restart() {
        base::UserDefaults::resetStandard();
        base::Keychain::resetStandard();
    }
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
    EXPECT_DOUBLE_EQ(back->available_predeposit, 99.5);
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
    EXPECT_FALSE(base::Keychain::standard().get("curMember.key"));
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
    first->available_predeposit = 500;
    auto second = DataStore::getCurMember();
    EXPECT_NE(first, second);
    EXPECT_DOUBLE_EQ(second->available_predeposit, 10);
    EXPECT_FALSE(second->art);
}

TEST_F(DataStoreTest, StoredDictionaryFromAnOlderAppReadsWithDefaults) {
    base::UserDefaults::standard().setObject(
        base::Value::parse(R"({"member_id":"9","member_nick":3,"retired_field":"x","art":"not a record"})"),
        "curMember");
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

TEST_F(DataStoreTest, EmptyClientIdKeepsThePreviousOne) {
    EXPECT_FALSE(DataStore::getClientID());
    DataStore::setClientIDWithid("token-1");
    DataStore::setClientIDWithid("");
    restart();
    EXPECT_EQ(DataStore::getClientID(), "token-1");
}

}  // namespace
