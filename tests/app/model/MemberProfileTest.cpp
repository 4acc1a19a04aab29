/*
 * Runs the member operations against the fake server and checks three things: the request sent,
 * the result handed back and what became of the signed-in member in DataStore. A test that needs a
 * session plants one with signIn, cans a reply, starts the operation with the callbacks of a
 * MemberOutcome and waits for its single answer. Successful profile and balance calls write to the
 * session, while lookups and refusals leave it alone. DataStore is shared state, so tables sign in
 * again before a row whose expectations start from the original balances.
 */
#include <gtest/gtest.h>

#include "app/model/GoodsModel.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/model/MemberTestFixture.hpp"

namespace {

using kovi::testing::MemberOutcome;
using kovi::testing::Reply;

class MemberProfileTest : public kovi::testing::MemberTest {
  protected:
    // The starting member whose values the expectations count from: 100 received dorlo, 300
    // spendable, 1024.50 yuan and 7 points. Changing a number here means changing the tests that
    // expect it to survive or to be replaced.
    static constexpr const char* kSession =
        R"({"member_id":15,"key":"k15","member_nick":"林墨","member_name":"linmo","HX_userName":"kovi_15",
            "HX_userPwd":"hx-secret-15","member_rec_dorlo":100,"member_ava_dorlo":300,
            "available_predeposit":1024.5,"member_points":7})";

    // Requests with the key k15 whoever is signed in, which lets a test pair the reply with no
    // session or with another member's. The callbacks hold the address of the local outcome, so it
    // must be waited on before it is returned.
    MemberOutcome<MemberModelPtr> memberInfo() {
        MemberOutcome<MemberModelPtr> o;
        MemberModel::member_infoWithkey("k15", o.start(), o.success(), o.failure());
        wait(o);
        return o;
    }
    // The arguments are fixed apart from the image, and the nickname differs from the one in
    // kSession, so a test can tell whether an upload reached the session. The progress callback
    // ignores its values.
    MemberOutcome<MemberModelPtr> uploadProfile(const std::shared_ptr<gfx::Image>& image) {
        MemberOutcome<MemberModelPtr> o;
        MemberModel::member_info_addWithkey(
            "k15", image, "墨池", "1", "书画家", 383, "杭州", "一笔一世界。", "专注山水画二十年。", o.start(),
            [](float) {}, o.success(), o.failure());
        wait(o);
        return o;
    }
};

TEST_F(MemberProfileTest, MemberInfoReplacesTheSessionButKeepsWhatAShortReplyLeavesOut) {
    signIn(kSession);
    server.on("member_index", "member_info", Reply::fixture("app/member_info.json"));
    auto full = memberInfo();
    ASSERT_TRUE(full.result);
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"key", "k15"}}));
    auto stored = DataStore::getCurMember();
    EXPECT_EQ(stored->key, "3f9c2e1a7b");
    EXPECT_EQ(stored->member_nick, "林墨");
    // The session started with 7 points, so 0 shows that the old value was not carried over.
    EXPECT_EQ(stored->member_points, 0);  // the reply is taken whole
    EXPECT_EQ(stored->available_predeposit, Money::fromFen(102450));

    // Signing in again is needed because the full reply has just replaced the stored key and the
    // other values the next checks rely on.
    signIn(kSession);
    // Covers both ways of leaving something out: member_id and HX_userPwd are absent, key and
    // HX_userName are present but empty. All four keep their session values, while the nickname
    // and the balance, sent as the text "5", are taken over.
    server.on(
        "member_index", "member_info",
        R"({"state":1,"datas":{"member_nick":"墨池","key":"","HX_userName":"","member_ava_dorlo":"5"}})");
    auto shortReply = memberInfo();
    ASSERT_TRUE(shortReply.result);
    stored = DataStore::getCurMember();
    EXPECT_TRUE(DataStore::isLogin());
    EXPECT_EQ(stored->member_id, 15);
    EXPECT_EQ(stored->key, "k15");
    EXPECT_EQ(stored->HX_userName, "kovi_15");
    EXPECT_EQ(stored->HX_userPwd, "hx-secret-15");
    EXPECT_EQ(stored->member_nick, "墨池");
    EXPECT_EQ(stored->member_ava_dorlo, 5);
}

// Nobody is signed in for the first call, which stands for a logout before the reply came. The
// caller still gets its record, but storing it would bring a session back.
TEST_F(MemberProfileTest, MemberInfoArrivingAfterLogoutDoesNotSignInAgain) {
    server.on("member_index", "member_info", Reply::fixture("app/member_info.json"));
    auto o = memberInfo();
    ASSERT_TRUE(o.result);
    EXPECT_EQ((*o.result)->member_id, 15);
    EXPECT_FALSE(DataStore::getCurMember());

    // Another member signed in while the request ran.
    signIn(R"({"member_id":16,"key":"k16"})");
    // The request carries k15 and the reply describes member 15, while the session belongs to
    // member 16 with k16. The reply must not overwrite that session.
    memberInfo();
    EXPECT_EQ(DataStore::getCurMember()->member_id, 16);
    EXPECT_EQ(DataStore::getCurMember()->key, "k16");
}

TEST_F(MemberProfileTest, ProfileUploadSendsEveryFieldAndOneJpegAvatarAndKeepsTheKey) {
    signIn(kSession);
    server.on("member_index", "member_info_add", Reply::fixture("app/member_info_add.json"));
    auto avatar = gfx::Image::create({40, 40});
    ASSERT_TRUE(avatar);
    auto o = uploadProfile(avatar);
    ASSERT_TRUE(o.result) << (o.error ? o.error->message() : "");

    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    // The text parts of the multipart body, compared as a whole, so an additional or missing field
    // fails the test. Numbers travel as decimal text: the city id 383 becomes "383".
    EXPECT_EQ(req.form, (net::FormFields{{"key", "k15"},
                                         {"member_nick", "墨池"},
                                         {"member_sex", "1"},
                                         {"member_career", "书画家"},
                                         {"member_cityid", "383"},
                                         {"member_cityname", "杭州"},
                                         {"member_profile", "一笔一世界。"},
                                         {"member_personal_resume", "专注山水画二十年。"}}));
    // The recorded parts are narrowed to those with a file name, which separates the avatar from
    // the text fields; exactly one must remain.
    std::vector<kovi::testing::RecordedPart> files;
    for (const auto& p : req.parts) {
        if (!p.fileName.empty()) files.push_back(p);
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "img");
    EXPECT_EQ(files[0].fileName, "img.jpg");
    auto decoded = gfx::Image::fromData(files[0].bytes);
    ASSERT_TRUE(decoded);
    // FF D8 is the marker that opens every JPEG stream. Decoding alone would not prove the format,
    // as an image in another format could decode as well.
    EXPECT_EQ(files[0].bytes.substr(0, 2), "\xFF\xD8");
    // The avatar was created 40 pixels wide, so its width must come through the encoding
    // unchanged.
    EXPECT_EQ(decoded->pixelWidth(), 40);

    auto stored = DataStore::getCurMember();
    EXPECT_EQ((*o.result)->key, "k15");
    EXPECT_EQ(stored->key, "k15");
    EXPECT_EQ(stored->member_nick, "墨池");
    // The chat password is not among the uploaded fields, yet it has to be in the session after
    // the reply has been stored.
    EXPECT_EQ(stored->HX_userPwd, "hx-secret-15");
}

// Unlike the dorlo and gift operations, which report a refusal as -1, the upload passes the
// reply's state on as the error code: state 3 gives code 3 and state 0 gives code 0.
TEST_F(MemberProfileTest, ProfileUploadReportsTheReplyStateAsTheCode) {
    signIn(kSession);
    struct Case {
        const char* body;
        base::Error error;
    } cases[] = {
        {R"({"state":0,"datas":"昵称已被占用"})", {"昵称已被占用", 0}},
        {R"({"state":3,"datas":"头像格式错误"})", {"头像格式错误", 3}},
    };
    for (const auto& c : cases) {
        server.on("member_index", "member_info_add", c.body);
        // The error is an optional, so an upload that wrongly succeeded would leave it empty and
        // fail the comparison too.
        EXPECT_EQ(uploadProfile(gfx::Image::create({8, 8})).error, c.error);
        EXPECT_EQ(DataStore::getCurMember()->member_nick, "林墨");
    }
}

TEST_F(MemberProfileTest, WithdrawalAndLookupsSendTheirParametersAndDecodeTheirResults) {
    server.on("member_index", "pd_cash_add", R"({"state":1,"datas":"申请已提交"})");
    MemberOutcome<std::string> cash;
    MemberModel::pd_cash_addWithKey("k15", Money::fromFen(1250), "pay@example.com", "", 2, "招商银行",
                                    "6225880112345678", "林墨", cash.start(), cash.success(), cash.failure());
    wait(cash);
    // As with the client id update, the caller sees the operation's own success text, not the
    // datas of the reply.
    EXPECT_EQ(cash.result, "成功");
    // The amount is sent in yuan with six decimals: 1250 fen is 12.5 yuan, hence "12.500000". An
    // account left empty is still sent, as an empty value, and is not dropped from the form.
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"key", "k15"},
                                                          {"pdc_amount", "12.500000"},
                                                          {"pdc_zhifubao", "pay@example.com"},
                                                          {"pdc_weixin", ""},
                                                          {"pdc_type", "2"},
                                                          {"pdc_bank_name", "招商银行"},
                                                          {"pdc_bank_no", "6225880112345678"},
                                                          {"pdc_bank_user", "林墨"}}));

    server.on("member_index", "member_buy_videos", Reply::fixture("app/member_buy_videos.json"));
    MemberOutcome<GoodsModelList> videos;
    MemberModel::member_buy_videosWithkey("k15", videos.start(), videos.success(), videos.failure());
    wait(videos);
    ASSERT_TRUE(videos.result);
    ASSERT_EQ(videos.result->size(), 2u);
    EXPECT_EQ(videos.result->at(1)->goods_name, "工笔花鸟入门");
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"key", "k15"}}));

    // An empty purchase list is a success with no elements. ASSERT_TRUE on the result below tells
    // it from a call that delivered nothing.
    server.on("member_index", "member_buy_videos", R"({"state":1,"datas":[]})");
    MemberOutcome<GoodsModelList> none;
    MemberModel::member_buy_videosWithkey("k15", none.start(), none.success(), none.failure());
    wait(none);
    ASSERT_TRUE(none.result);
    EXPECT_TRUE(none.result->empty());

    server.on("goods", "gethxavatar", Reply::fixture("app/member_gethxavatar.json"));
    MemberOutcome<MemberModelList> byChat;
    MemberModel::getHX_avatarWithHX_userName("kovi_16", byChat.start(), byChat.success(), byChat.failure());
    wait(byChat);
    ASSERT_TRUE(byChat.result);
    ASSERT_EQ(byChat.result->size(), 1u);
    EXPECT_EQ(byChat.result->at(0)->member_nick, "阿青");
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.queryValue("HX_userName"), "kovi_16");

    // The buyer lookup goes through the getSellerInfo operation and differs by its parameter,
    // buyer_id, which carries the number 15 as text in the query.
    server.on("goods", "getSellerInfo", Reply::fixture("app/member_info.json"));
    MemberOutcome<MemberModelPtr> buyer;
    MemberModel::getBuyerWithBuyer_id(15, buyer.start(), buyer.success(), buyer.failure());
    wait(buyer);
    ASSERT_TRUE(buyer.result);
    EXPECT_EQ((*buyer.result)->member_cityname, "杭州");
    req = server.lastRequest();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.queryValue("buyer_id"), "15");
    // Lookups never touch the session.
    EXPECT_FALSE(DataStore::getCurMember());
}

TEST_F(MemberProfileTest, DorloOperationsTakeOnlyTheThreeBalancesIntoTheSession) {
    using Call = std::function<void(MemberOutcome<MemberModelPtr>&)>;
    // Both operations send the key and one amount and read the same balances from the reply, so a
    // row only names the operation, the parameter that carries the amount and the call itself.
    struct Case {
        const char* op;
        const char* amountName;
        // The lambdas in the rows take auto&; storing them as Call fixes that parameter to the
        // outcome type and lets both rows share one field.
        Call call;
    } cases[] = {
        {"dorlo_tixian", "member_rec_dorlo",
         [](auto& o) { MemberModel::dorlo_tixianWithKey("k15", 98, o.start(), o.success(), o.failure()); }},
        {"dorlo_exchange", "member_exchange_dorlo",
         [](auto& o) { MemberModel::dorlo_exchangeWithKey("k15", 98, o.start(), o.success(), o.failure()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Each row needs the original balances back, since the row before it ran against the same
        // DataStore.
        signIn(kSession);
        server.on("member_dorlo", c.op, Reply::fixture("app/member_dorlo_exchange.json"));
        MemberOutcome<MemberModelPtr> o;
        c.call(o);
        wait(o);
        ASSERT_TRUE(o.result && *o.result);
        EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"key", "k15"}, {c.amountName, "98"}}));
        auto stored = DataStore::getCurMember();
        // The caller's record and the stored one must agree. Only the balances move: received
        // dorlo from 100 to 2, spendable from 300 to 350 and the deposit from 1024.50 to 1019.50
        // yuan. Nickname, key and points come from the session.
        for (const auto& m : {*o.result, stored}) {
            EXPECT_EQ(m->member_rec_dorlo, 2);
            EXPECT_EQ(m->member_ava_dorlo, 350);
            EXPECT_EQ(m->available_predeposit, Money::fromFen(101950));
            EXPECT_EQ(m->member_nick, "林墨");
            EXPECT_EQ(m->key, "k15");
            EXPECT_EQ(m->member_points, 7);
        }

        // The success above left 2 received dorlo. Restoring 100 makes the check after the refusal
        // show that a failed call subtracts nothing.
        signIn(kSession);
        server.on("member_dorlo", c.op, R"({"state":0,"datas":"哆咯余额不足"})");
        MemberOutcome<MemberModelPtr> refused;
        c.call(refused);
        wait(refused);
        EXPECT_EQ(refused.error, (base::Error{"哆咯余额不足", -1}));
        EXPECT_EQ(DataStore::getCurMember()->member_rec_dorlo, 100);
    }
}

TEST_F(MemberProfileTest, BalancesTheReplyDoesNotHoldAsNumbersStayAsTheyWere) {
    // The session holds 100 received and 300 spendable dorlo and 1024.50 yuan.
    struct Case {
        const char* what;
        const char* op;
        // Raw JSON pasted in as the value of datas, so a plain text has to bring its own quotes.
        std::string datas;
        // The three numbers are the session's balances after the call, and one equal to the
        // starting value means it was left alone. Each balance is judged by itself: in the fourth
        // row "12" is taken as 12, while the empty text and "1,019.50" with its comma do not count
        // as numbers, so 300 and 102450 stay.
        int rec;
        int ava;
        // The deposit in fen. The text "88.50" becomes 8850 and the plain number 1000, which is in
        // yuan, becomes 100000.
        long long fen;
    } cases[] = {
        {"an exchange whose datas is a text", "dorlo_exchange", R"("兑换成功")", 100, 300, 102450},
        {"a withdrawal whose datas is a text", "dorlo_tixian", R"("提现申请已提交")", 100, 300, 102450},
        {"an exchange naming one balance", "dorlo_exchange", R"({"member_rec_dorlo":0})", 0, 300, 102450},
        {"balances as texts that are numbers or not", "dorlo_exchange",
         R"({"member_rec_dorlo":"12","member_ava_dorlo":"","available_predeposit":"1,019.50"})", 12, 300,
         102450},
        {"balances that are null or lists", "dorlo_tixian",
         R"({"member_rec_dorlo":null,"member_ava_dorlo":[1],"available_predeposit":"88.50"})", 100, 300,
         8850},
        {"a gift whose giver holds no balances", "GivingGift", R"({"member_info_give":{"member_id":15}})",
         100, 300, 102450},
        {"a gift whose giver holds them as texts", "GivingGift",
         R"({"member_info_give":{"member_rec_dorlo":"多","member_ava_dorlo":"275","available_predeposit":1000}})",
         100, 275, 100000},
        {"a gift answered with a text", "GivingGift", R"("赠送成功")", 100, 300, 102450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(kSession);
        // Gifts are served under a different act than the two dorlo operations. The reply must be
        // registered under the same pair the call will use.
        const std::string act = std::string(c.op) == "GivingGift" ? "liveshow" : "member_dorlo";
        server.on(act, c.op, R"({"state":1,"datas":)" + c.datas + "}");
        bool done = false;
        // Serves as both the success and the failure callback, whatever argument type each one
        // takes. The test only waits for an end and then judges the session, so it does not tell
        // which of the two ran.
        auto finished = [&](const auto&) { done = true; };
        if (act == "liveshow") {
            MemberModel::givingGiftWithKey("k15", 31, 25, {}, finished, finished);
        } else if (std::string(c.op) == "dorlo_tixian") {
            MemberModel::dorlo_tixianWithKey("k15", 98, {}, finished, finished);
        } else {
            MemberModel::dorlo_exchangeWithKey("k15", 98, {}, finished, finished);
        }
        ASSERT_TRUE(runUntil([&] { return done; }));
        auto stored = DataStore::getCurMember();
        EXPECT_EQ(stored->member_rec_dorlo, c.rec);
        EXPECT_EQ(stored->member_ava_dorlo, c.ava);
        EXPECT_EQ(stored->available_predeposit, Money::fromFen(c.fen));
        EXPECT_EQ(stored->member_nick, "林墨");
    }
}

// A gift reply describes two members. Only the giver's balances belong to the session, as the
// giver is the one signed in; the receiver's are left in the result.
TEST_F(MemberProfileTest, AGiftTakesTheGiversBalancesIntoTheSession) {
    signIn(kSession);
    server.on("liveshow", "GivingGift", Reply::fixture("app/member_giving_gift.json"));
    MemberOutcome<LiveShowModelPtr> o;
    MemberModel::givingGiftWithKey("k15", 31, 25, o.start(), o.success(), o.failure());
    wait(o);
    ASSERT_TRUE(o.result && *o.result);
    ASSERT_TRUE((*o.result)->member_info_get);
    // The receiver's balance reaches the caller, while the session's own received dorlo is checked
    // to be 12 further down, so the two members are not mixed up.
    EXPECT_EQ((*o.result)->member_info_get->member_rec_dorlo, 1345);
    EXPECT_EQ(server.lastRequest().form,
              (net::FormFields{{"key", "k15"}, {"member_id", "31"}, {"dorlo_amount", "25"}}));
    auto stored = DataStore::getCurMember();
    // 300 spendable dorlo less the gift of 25 leaves 275. The remaining checks of this test build
    // on that number, because it does not sign in again.
    EXPECT_EQ(stored->member_ava_dorlo, 275);
    EXPECT_EQ(stored->member_rec_dorlo, 12);
    EXPECT_EQ(stored->available_predeposit, Money::fromFen(102450));
    EXPECT_EQ(stored->member_nick, "林墨");
    EXPECT_EQ(stored->key, "k15");

    // A reply without the giver leaves the balances alone.
    server.on("liveshow", "GivingGift", R"({"state":1,"datas":{"member_info_get":{"member_id":31}}})");
    // This reply names only the receiver. The call still succeeds, and the 275 from the first gift
    // has to survive it.
    MemberOutcome<LiveShowModelPtr> bare;
    MemberModel::givingGiftWithKey("k15", 31, 25, bare.start(), bare.success(), bare.failure());
    wait(bare);
    ASSERT_TRUE(bare.result);
    EXPECT_EQ(DataStore::getCurMember()->member_ava_dorlo, 275);

    server.on("liveshow", "GivingGift", R"({"state":0,"datas":"哆咯不足，请充值"})");
    MemberOutcome<LiveShowModelPtr> refused;
    // Asks for 500 with 275 left. The refusal comes from the canned reply, and its text reaches
    // the caller with code -1 while the stored balance stays put.
    MemberModel::givingGiftWithKey("k15", 31, 500, refused.start(), refused.success(), refused.failure());
    wait(refused);
    EXPECT_EQ(refused.error, (base::Error{"哆咯不足，请充值", -1}));
    EXPECT_EQ(DataStore::getCurMember()->member_ava_dorlo, 275);
}

}  // namespace
