// The seller's side of the sandbox: the centre's counters, the lists by review
// state, the batch actions on the member's own goods only, what buyers still
// see of goods taken off the shelf, and a video uploaded before publishing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/sandbox/SandboxInProcess.hpp"

namespace kovi::testing {
namespace {

// Drives the seller's operations of the sandbox through its own API in the test's process and
// compares whole replies with the sample goods. The helpers boil a list or the catalogue down to
// one line of names, so a table row can hold a list or a refusal as plain text. The tests sign in
// first and pass the session key with their calls; the key decides whose goods are meant. The
// batch test is one long sequence, in which later expectations rest on the goods moved or deleted
// before. The upload test follows a file from the request to the stored bytes and then probes the
// size limits.
class SandboxSellerTest : public SandboxInProcessTest {
protected:
    // The names of one page of a list of the member's goods.
    std::string listed(const std::string& key, const std::string& op, const std::string& type,
                       const std::string& page = "1") {
        auto reply = call("POST", "member_onsell", op, {{"key", key}, {"type", type}, {"curpage", page}});
        // A refusal becomes text of its own, so an empty page, which gives "", cannot be mistaken
        // for one.
        if (reply.state != 1) return "refused: " + reply.text();
        std::string names;
        // Names are joined by one blank in the order of the reply, so the expected strings fix the
        // order of a list as well as its contents.
        for (const auto& goods : reply.datas) names.append(names.empty() ? "" : " ").append(goods.value("goods_name", ""));
        return names;
    }
    Reply batch(const std::string& key, const std::string& op, const std::string& ids) {
        // The ids go out exactly as written, which lets a test send stray blanks, trailing commas
        // and repeated ids.
        return call("POST", "member_onsell", op, {{"key", key}, {"goods_id", ids}});
    }
    // The paintings a buyer finds in the catalogue.
    std::string catalogue() {
        // Reads page 1 alone, so a name's absence means something where the test has found that
        // name there before.
        auto reply = call("GET", "paintings", "paintings_list", {{"gc_id", "0"}, {"curpage", "1"}});
        std::string names;
        for (const auto& goods : reply.datas) names.append(names.empty() ? "" : " ").append(goods.value("goods_name", ""));
        return names;
    }
};

TEST_F(SandboxSellerTest, TheCountersAreTheSellersOwn) {
    struct Case {
        const char* login;
        const char* paints;
        const char* videos;
        const char* clothes;
        const char* delivery;
        const char* refund;
    };
    const Case cases[] = {
        // 8011 waits to be shipped (8014's refund 511 waits for an answer first); 512's goods are on the way back.
        {"linmo", "2", "1", "0", "1", "2"},
        // Order 8006's refund is open, so it waits for the refund's answer, not for shipping; 8001 is not paid yet.
        {"zhouruoxi", "1", "1", "0", "0", "1"},
        {"xiaoman", "0", "0", "2", "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        auto reply = call("POST", "member_onsell", "member_onsell_count", {{"key", signIn(c.login)}});
        // Stops the whole test at the first refusal, because the counters below can be read from a
        // successful reply alone.
        ASSERT_EQ(reply.state, 1) << reply.datas.dump();
        // Counters travel as text. One that is missing reads as "", which matches no expected
        // number and so fails.
        EXPECT_EQ(reply.datas.value("online_paints", ""), c.paints);
        EXPECT_EQ(reply.datas.value("online_videos", ""), c.videos);
        EXPECT_EQ(reply.datas.value("online_clothes", ""), c.clothes);
        EXPECT_EQ(reply.datas.value("delivery", ""), c.delivery);
        EXPECT_EQ(reply.datas.value("refund", ""), c.refund);
    }
    EXPECT_EQ(call("POST", "member_onsell", "member_onsell_count", {{"key", "nobody"}}).text(), "请登录");
}

TEST_F(SandboxSellerTest, EachListHoldsTheSellersGoodsOfItsKindInOneReviewState) {
    const auto key = signIn("linmo");
    struct Case {
        const char* op;
        const char* type;
        const char* names;
    };
    // Paintings take the types 1 to 4 and videos 1 to 3; the type just past each range is refused.
    // "2.0" shows that the type has to be written as a whole number, not merely equal one.
    const Case cases[] = {
        {"member_onsell_paintings", "1", "墨竹图"},
        {"member_onsell_paintings", "2", "秋山图 江南春雨"},
        {"member_onsell_paintings", "3", "溪山清远 寒江独钓"},
        {"member_onsell_paintings", "4", "松风阁"},
        {"member_onsell_paintings", "5", "refused: 参数错误"},
        {"member_onsell_paintings", "2.0", "refused: 参数错误"},
        {"member_onsell_videos", "1", ""},
        {"member_onsell_videos", "2", "写意山水入门"},
        {"member_onsell_videos", "3", "山水写生课"},
        {"member_onsell_videos", "4", "refused: 参数错误"},
        {"member_onsell_clothes", "1", "手绘帆布包·远山"},
        {"member_onsell_clothes", "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.type);
        EXPECT_EQ(listed(key, c.op, c.type), c.names);
    }
    EXPECT_EQ(listed(key, "member_onsell_paintings", "2", "2"), "") << "past the last page";
    // The same operation and type under another key give that seller's goods, so the list follows
    // the session.
    EXPECT_EQ(listed(signIn("chenyizhou"), "member_onsell_paintings", "2"), "海港晨光 雪夜归舟");
}

TEST_F(SandboxSellerTest, BatchActionsMoveTheSellersGoodsBetweenTheListsAndBuyersSeeOnlyWhatIsOnSale) {
    const auto key = signIn("linmo");
    const auto before = catalogue();
    // Proves that the painting is in the catalogue to begin with; without this, not finding it
    // later would prove nothing.
    ASSERT_NE(before.find("秋山图"), std::string::npos);

    struct Case {
        const char* op;
        const char* ids;
        const char* text;  // the reply's text; refused when not a success text
        bool done;
    };
    // Most rows pair 20511, which is on sale, with one bad id, so they show that a single bad
    // entry refuses the whole batch. The last two rows ask for a move that goods on sale do not
    // allow.
    const Case refusals[] = {
        {"member_pulloff_shelves", "", "请选择商品", false},
        {"member_pulloff_shelves", "20511, 20498", "参数错误", false},
        {"member_pulloff_shelves", "20511,", "参数错误", false},
        {"member_pulloff_shelves", "20511,20533", "商品不存在", false},  // 20533 is zhouruoxi's
        {"member_pulloff_shelves", "20511,99999", "商品不存在", false},
        {"member_pulloff_shelves", "20511,20571", "只能下架正在出售的商品", false},
        {"member_pullon_shelves", "20511", "只能上架已下架的商品", false},
        {"member_toexamine_del", "20511", "只能删除待审核或已下架的商品", false},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(std::string(c.op) + " " + c.ids);
        auto reply = batch(key, c.op, c.ids);
        EXPECT_EQ(reply.state, 0);
        EXPECT_EQ(reply.text(), c.text);
    }
    // 20511 stood first in the mixed batches, so a service that moved goods one by one before
    // checking the rest would have taken it off this list.
    EXPECT_EQ(listed(key, "member_onsell_paintings", "2"), "秋山图 江南春雨") << "a refused batch changes nothing";

    // 20511 is named twice on purpose: a repeated id is accepted, and the list of goods off the
    // shelf below shows it once.
    auto off = batch(key, "member_pulloff_shelves", "20511,20498,20511");
    ASSERT_EQ(off.state, 1);
    EXPECT_EQ(off.text(), "下架成功");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "2"), "");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "4"), "松风阁 秋山图 江南春雨");
    const auto offCatalogue = catalogue();
    EXPECT_EQ(offCatalogue.find("秋山图"), std::string::npos);
    EXPECT_EQ(offCatalogue.find("江南春雨"), std::string::npos);
    // Buys by id without the catalogue, since hiding goods from the list alone would still leave
    // them for sale to a buyer who kept the id.
    auto buying = call("POST", "member_buy", "buy_step1",
                       {{"key", signIn("chenyizhou")}, {"ifcart", "0"}, {"cart_id", "20498|1"}});
    EXPECT_EQ(buying.text(), "该商品已下架");

    EXPECT_EQ(batch(key, "member_pullon_shelves", "20498").text(), "上架成功");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "2"), "秋山图");
    EXPECT_NE(catalogue().find("秋山图"), std::string::npos);

    // One batch deletes goods in both permitted states: 20560 was waiting for review and 20571 was
    // off the shelf.
    EXPECT_EQ(batch(key, "member_toexamine_del", "20560,20571").text(), "删除成功");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "1"), "");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "4"), "江南春雨");
    EXPECT_EQ(batch(key, "member_pullon_shelves", "20571").text(), "商品不存在") << "deleted goods are gone";

    // Another member cannot touch them.
    auto other = signIn("zhouruoxi");
    // 20511 is off the shelf at this point, so its owner could put it back. Ownership is what
    // refuses the call, with the same text as for an id that does not exist.
    EXPECT_EQ(batch(other, "member_pullon_shelves", "20511").text(), "商品不存在");
    EXPECT_EQ(listed(key, "member_onsell_paintings", "4"), "江南春雨");
}

TEST_F(SandboxSellerTest, AnUploadedVideoIsKeptAndServedAtTheAddressItIsAnswered) {
    const auto key = signIn("linmo");
    // The length 12 is given because the text starts with NUL bytes, which would otherwise end it
    // at once. The literal is split so that the f of ftyp is not read as part of the \x14 escape.
    const std::string movie = std::string("\0\0\0\x14" "ftypqt  ", 12) + std::string(3000, 'm');
    auto reply = call("POST", "member_onsell", "upload_videos", {{"key", key}}, {{"video", "vvv.MOV", movie}});
    ASSERT_EQ(reply.state, 1) << reply.datas.dump();
    const std::string prefix = "http://127.0.0.1:8600/videos/uploaded/";
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // address begins with the prefix.
    ASSERT_EQ(reply.text().rfind(prefix, 0), 0u) << reply.text();
    const auto file = reply.text().substr(prefix.size());
    // Guards the subtraction below, which would wrap around for a name shorter than its
    // four-character ending.
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(service->uploadedVideo(file.substr(0, file.size() - 4)), movie);

    for (const char* name : {"1_0000000000000000", "../state", "1_zz", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(service->uploadedVideo(name));
    }
    struct Refusal {
        std::vector<sandbox::Request::File> files;
        const char* text;
    };
    // A file sent under another field name counts as no file, while an empty one under the right
    // name gets a refusal of its own.
    const Refusal refusals[] = {{{}, "请选择视频"},
                                {{{"video", "vvv.MOV", ""}}, "视频文件为空"},
                                {{{"movie", "vvv.MOV", movie}}, "请选择视频"}};
    for (const auto& r : refusals) {
        auto refused = call("POST", "member_onsell", "upload_videos", {{"key", key}}, r.files);
        EXPECT_EQ(refused.state, 0);
        EXPECT_EQ(refused.text(), r.text);
    }
    EXPECT_EQ(call("POST", "member_onsell", "upload_videos", {{"key", "x"}}, {{"video", "vvv.MOV", movie}}).text(),
              "请登录");

    // A video may be larger than the door lets other files be, up to its own limit.
    const std::string large(6u << 20, 'v');
    EXPECT_EQ(call("POST", "member_onsell", "upload_videos", {{"key", key}}, {{"video", "vvv.MOV", large}}).state, 1);
    EXPECT_EQ(call("POST", "member_index", "member_info_add", {{"key", key}}, {{"img", "img.jpg", large}}).status, 413);
    // One byte more than 100 MiB, or 104,857,601 bytes.
    const std::string tooLarge((100u << 20) + 1, 'v');
    EXPECT_EQ(call("POST", "member_onsell", "upload_videos", {{"key", key}}, {{"video", "vvv.MOV", tooLarge}}).status,
              413);
}

}  // namespace
}  // namespace kovi::testing
