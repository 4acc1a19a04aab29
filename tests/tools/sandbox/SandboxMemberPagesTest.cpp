// The sandbox's member pages in the test's own process, on a fresh sample
// state: every sample member's home record with their series covers and
// follow counts, whether the visitor follows them (known by the session, not
// by a parameter), anyone's posts and one's own, and deleting and forwarding
// as the pages do.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "platform/gfx/Image.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"

namespace kovi::testing {
namespace {

class SandboxMemberPagesTest : public SandboxInProcessTest {
protected:
    // Sends no session key unless `more` holds one, so by default the page is asked for as a
    // visitor without a session.
    Reply home(const std::string& memberId, const std::vector<std::pair<std::string, std::string>>& more = {}) {
        std::vector<std::pair<std::string, std::string>> fields = {{"member_id", memberId}, {"mine_id", "0"}};
        fields.insert(fields.end(), more.begin(), more.end());
        return call("GET", "friends_home_page", "friends_home", fields);
    }
    // Keeps the order of the reply, so comparing the result checks the sorting as well as the
    // posts.
    static std::vector<std::string> ids(const Reply& reply) {
        std::vector<std::string> out;
        for (const auto& post : reply.datas) out.push_back(post.value("trace_id", std::string()));
        return out;
    }
};

// The table gives, per member, which of the four covers must be there and both follow counts. The
// counts are compared as text, because the record carries them that way.
TEST_F(SandboxMemberPagesTest, EverySampleMemberHasAHomeWithCoversAndCounts) {
    struct Case {
        const char* id;
        const char* nick;
        bool art, video, clothes, exhibition;
        const char* following;  // members this one follows
        const char* followers;
    };
    // Only goods on sale make covers: 15's original still awaits review.
    const Case cases[] = {
        {"15", "林墨", true, true, false, true, "3", "3"},
        {"16", "周若溪", true, true, false, true, "2", "3"},
        {"17", "陈一舟", true, false, false, true, "1", "1"},
        {"21", "青衫", false, false, false, false, "2", "1"},
        {"22", "小满", false, false, true, true, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto reply = home(c.id);
        ASSERT_EQ(reply.state, 1) << reply.datas.dump();
        const auto& m = reply.datas;
        EXPECT_EQ(m["member_id"], c.id);
        EXPECT_EQ(m["member_nick"], c.nick);
        EXPECT_FALSE(m.value("member_name", std::string()).empty());
        EXPECT_TRUE(m["member_personal_resume"].is_string());
        EXPECT_EQ(m["share_url"], std::string("http://127.0.0.1:8600/wap/member.html?member_id=") + c.id);
        EXPECT_EQ(m["member_attention_count"], c.following);
        EXPECT_EQ(m["attention_me_count"], c.followers);
        // A cover is an object only when the series has something to show. Its inner fields are
        // therefore read below only where the table expects one.
        EXPECT_EQ(m["art"].is_object(), c.art);
        EXPECT_EQ(m["video"].is_object(), c.video);
        EXPECT_EQ(m["clothes"].is_object(), c.clothes);
        EXPECT_EQ(m["exhibition"].is_object(), c.exhibition);
        if (c.art) {
            EXPECT_EQ(m["art"]["gc_id_1"], "1");
            // rfind from position 0 can match only at the very start, so a result of 0 means that
            // the address begins with this text.
            EXPECT_EQ(m["art"]["goods_image"].get<std::string>().rfind("http://127.0.0.1:8600/pictures/goods/", 0), 0u);
        }
        if (c.exhibition) {
            EXPECT_EQ(m["exhibition"]["activity_banner"].get<std::string>().rfind(
                          "http://127.0.0.1:8600/pictures/banner/", 0),
                      0u);
        }
        // The page is open to anyone, so the record must not carry the member's password, session
        // key or mobile number.
        EXPECT_FALSE(m.contains("password"));
        EXPECT_FALSE(m.contains("key"));
        EXPECT_FALSE(m.contains("member_mobile"));
    }
    EXPECT_EQ(home("99").text(), "会员不存在");
    // Digits followed by a letter are refused as a bad parameter, not read as member 16. An empty
    // id, in contrast, is answered like an unknown member.
    EXPECT_EQ(home("16x").text(), "参数错误");
    EXPECT_EQ(home("").text(), "会员不存在");
}

// The exhibitions' cover on a member page carries the series' name in a band
// along its bottom: the banner's own words (title and dates) stay above it,
// where the wide banner elsewhere has its dates.
TEST_F(SandboxMemberPagesTest, TheExhibitionCoverKeepsItsWordsClearOfTheSeriesBand) {
    const auto reply = home("15");
    ASSERT_EQ(reply.state, 1) << reply.datas.dump();
    const std::string address = reply.datas["exhibition"]["activity_banner"];
    const std::string root = "http://127.0.0.1:8600/pictures/";
    // Makes sure that cutting off the root below leaves a picture's path.
    ASSERT_EQ(address.rfind(root, 0), 0u) << address;
    const std::string cover = address.substr(root.size());
    // The wide banner has the same path without "_cover". If the cover had no such part, both
    // would be equal and the next check would stop the test.
    const std::string wide = std::regex_replace(cover, std::regex("_cover"), "");
    ASSERT_NE(cover, wide) << "the member page names a picture of its own";

    // Pixels near white (the banner's letters) within the bottom eighth: the
    // series band on a 320-point screen's tile takes 11 % of the picture.
    sandbox::Pictures pictures;
    // Counts near-white pixels in the bottom eighth of a picture. The path is turned into an
    // order, drawn and decoded; a step that fails passes on an empty result, so the checks report
    // it and the loop is skipped.
    auto lettersInBand = [&](const std::string& path) {
        auto order = sandbox::Pictures::order(*state, path);
        EXPECT_TRUE(order) << path;
        auto bytes = order ? pictures.draw(*order) : std::nullopt;
        auto image = bytes ? gfx::Image::fromData(*bytes) : nullptr;
        EXPECT_TRUE(image) << path;
        int letters = 0;
        // For a picture 400 pixels high this covers rows 350 to 399, or 12.5 %, slightly more than
        // the band takes.
        for (int y = image ? image->pixelHeight() * 7 / 8 : 0; image && y < image->pixelHeight(); ++y) {
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const auto c = image->pixelAt(x, y);
                // All three channels must be bright, so a strong yellow or blue does not count as
                // a letter.
                letters += c.r() > 0.85 && c.g() > 0.85 && c.b() > 0.85;
            }
        }
        return letters;
    };
    // Shows that the counting does find letters where there are some. Without it, the zero for the
    // cover would prove little.
    EXPECT_GT(lettersInBand(wide), 100) << "the wide banner's dates lie there";
    EXPECT_EQ(lettersInBand(cover), 0);
}

TEST_F(SandboxMemberPagesTest, TheSessionSaysWhetherTheVisitorFollowsNeverAParameter) {
    const auto linmo = signIn("linmo");  // 15 follows 16, 17 and 22
    // `following` is the value expected in both is_attention and is_friend.
    struct Case {
        const char* what;
        const char* member;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* following;
    };
    // The first and fourth cases ask for the same member, once with a session and once without, so
    // only the key can make the difference.
    const Case cases[] = {
        {"followed", "16", {{"key", linmo}}, "1"},
        {"not followed", "21", {{"key", linmo}}, "0"},
        {"oneself", "15", {{"key", linmo}}, "0"},
        {"no session: nobody follows", "16", {}, "0"},
        {"mine_id names a follower but the session does not", "15", {{"mine_id", "16"}}, "0"},
        {"an unknown key counts as no session", "16", {{"key", "not-a-key"}}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = home(c.member, c.fields);
        ASSERT_EQ(reply.state, 1) << reply.datas.dump();
        EXPECT_EQ(reply.datas["is_attention"], c.following);
        EXPECT_EQ(reply.datas["is_friend"], c.following);
    }
}

TEST_F(SandboxMemberPagesTest, AnyonesPostsAndOnesOwnByTheSession) {
    const auto ruoxi = signIn("zhouruoxi");  // 16
    // Sent without a key, and still answered with 16's posts.
    EXPECT_EQ(ids(call("GET", "friends_home_page", "friends_traces", {{"member_id", "16"}, {"curpage", "1"}})),
              (std::vector<std::string>{"105", "102"}))
        << "newest first, with no session";
    // Both posts fit on the first page, so the second is an empty list and not a refusal.
    EXPECT_TRUE(ids(call("GET", "friends_home_page", "friends_traces", {{"member_id", "16"}, {"curpage", "2"}})).empty());
    const auto live = call("GET", "friends_home_page", "friends_traces", {{"member_id", "17"}, {"curpage", "1"}});
    ASSERT_EQ(live.state, 1);
    EXPECT_EQ(live.datas[0]["trace_id"], "106");
    EXPECT_EQ(live.datas[0]["is_live"], "2");
    EXPECT_EQ(call("GET", "friends_home_page", "friends_traces", {{"member_id", "99"}, {"curpage", "1"}}).text(),
              "会员不存在");
    EXPECT_EQ(call("GET", "friends_home_page", "friends_traces", {{"member_id", "16"}, {"curpage", "x"}}).text(),
              "参数错误");

    // The key is 16's while member_id names 15, and the posts that come back are 16's.
    EXPECT_EQ(ids(call("POST", "member_index", "member_traces", {{"key", ruoxi}, {"curpage", "1"}, {"member_id", "15"}})),
              (std::vector<std::string>{"105", "102"}))
        << "the session's member, whatever member_id says";
    // Naming a member does not stand in for a session here, unlike on the public page above.
    EXPECT_EQ(call("POST", "member_index", "member_traces", {{"curpage", "1"}, {"member_id", "16"}}).text(), "请登录");
}

TEST_F(SandboxMemberPagesTest, DeletingIsTheAuthorsAndAForwardLandsOnTheForwardersPage) {
    const auto linmo = signIn("linmo");
    const auto ruoxi = signIn("zhouruoxi");
    // Post 101 is there and is deleted by linmo further down, so this refusal is about who asks,
    // not about a missing post.
    EXPECT_EQ(call("POST", "member_index", "member_traces_del", {{"key", ruoxi}, {"trace_id", "101"}}).text(),
              "只能删除自己的动态");
    EXPECT_EQ(call("POST", "member_index", "member_trace_forward", {{"key", linmo}, {"trace_id", "102"}}).text(),
              "转发成功");
    const auto own = call("POST", "member_index", "member_traces", {{"key", linmo}, {"curpage", "1"}});
    // One post of linmo's own and the forward make 2. The size is asserted first because the lines
    // below read entry 0.
    ASSERT_EQ(own.datas.size(), 2u);
    // The forward is the newest and so comes first. It keeps the id of the post it came from, 102,
    // and that post's author, 16.
    EXPECT_EQ(own.datas[0]["trace_from"], "9");
    EXPECT_EQ(own.datas[0]["trace_originalid"], "102");
    EXPECT_EQ(own.datas[0]["trace_originalmemberid"], "16");

    EXPECT_EQ(call("POST", "member_index", "member_traces_del", {{"key", linmo}, {"trace_id", "101"}}).text(), "删除成功");
    // Of the two posts one is left, as the public page shows it without a session.
    EXPECT_EQ(ids(call("GET", "friends_home_page", "friends_traces", {{"member_id", "15"}, {"curpage", "1"}})).size(), 1u);
}

}  // namespace
}  // namespace kovi::testing
