// The sandbox marketplace as the app meets it: the sandbox runs as its own
// process on 127.0.0.1, opens chat accounts at a hub this test serves, and the
// app's record operations reach it through the real request road.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "app/KoviStart.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/AreaModel.hpp"
#include "app/model/CapCitiesGroup.hpp"
#include "app/model/MbFeedbackModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/FavoritesModel.hpp"
#include "app/model/GoodsClassModel.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "platform/gfx/Canvas.hpp"
#include "app/model/StoreModel.hpp"
#include "app/shell/MineHeadView.hpp"
#include "app/shell/QivMineViewController.hpp"
#include "app/foundation/IconButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/live/Player.hpp"
#include "services/live/PushSession.hpp"
#include "services/share/AccessToken.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kSampleLogin = "linmo";
// Several seeded members open with this one password: besides linmo, who is member 15, the tests
// sign in qingshan, chenyizhou and zhouruoxi with it.
constexpr const char* kSamplePassword = "kovi2016";

// Joins the names in the order received, so one string comparison covers membership, order and
// count together. An empty list gives an empty string, which is what the page past the end
// expects.
std::string names(const std::vector<GoodsModelPtr>& goods) {
    std::string out;
    for (const auto& g : goods) out += (out.empty() ? "" : " | ") + g->goods_name;
    return out;
}

// Opened as binary so the bytes are compared as they lie on disk. A file that cannot be opened
// reads as an empty string rather than raising an error, so callers that care about its presence
// check that separately.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Gives a test its own chat hub, a data folder under the test's home and the means to run the
// sandbox against both. A test first calls startSandbox, which fills in origin, and then drives
// the app's model classes through play, which hands back an outcome holding a result or an error.
// The helpers keep refusals in the outcome, so the same calls serve tests of success and of
// failure.
class SandboxTest : public MemberTest {
  protected:
    SandboxTest() {
        // The hub has to know the secret and be listening before a sandbox is launched, because
        // the launch passes the hub's port on and the sandbox opens chat accounts there.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        dataDir = env.home() / "sandbox";
    }

    // Starts the sandbox on a free port and points the app at it.
    std::unique_ptr<ChildProcess> startSandbox(std::vector<std::string> extra = {}) {
        std::unique_ptr<ChildProcess> sandbox;
        // Every start in a test gets the same data folder, which is how a second start finds what
        // the first one stored. origin is replaced at each start, so an address built from an
        // earlier value belongs to the earlier process. The caller owns the returned process and
        // has to hold it for as long as it makes requests.
        origin = launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port(), .arguments = std::move(extra)});
        return sandbox;
    }

    // Makes no check of its own: a refused login comes back in the outcome's error, so tests of
    // wrong passwords can use it as well as those that need a session.
    MemberOutcome<MemberModelPtr> login(const std::string& name, const std::string& password) {
        return play<MemberModelPtr>([&](auto& o) {
            MemberModel::loginWithusername(name, password, "ios", o.start(), o.success(), o.failure());
        });
    }

    // Asks for a registration code and reads it where the sandbox "sends" it.
    std::string registrationCode(ChildProcess& sandbox, const std::string& mobile) {
        auto sent = play<std::string>([&](auto& o) {
            MemberModel::registidentifycodeWithusername(mobile, o.start(), o.success(), o.failure());
        });
        // The answer to the app says that a code was sent but does not carry the code, so the code
        // has to be taken from the sandbox's output below.
        EXPECT_EQ(sent.result, std::optional<std::string>("已获得验证码"));
        // The number is part of the pattern, so a code sent to another mobile is not picked up.
        // The group captures just the six digits.
        auto line = sandbox.waitFor(std::regex("SMS code for " + mobile + ": (\\d{6})"));
        // When the line does not appear the result is an empty string and the test goes on. A
        // caller that cannot continue without a code checks its length, or sees the registration
        // refused.
        return line ? (*line)[1].str() : std::string();
    }

    MemberOutcome<MemberModel::RegisterResult> registerMobile(const std::string& mobile, const std::string& code,
                                                             const std::string& password) {
        // The one password fills both password arguments, so a mismatch between them cannot occur
        // here. The optional profile fields stay empty.
        return play<MemberModel::RegisterResult>([&](auto& o) {
            MemberModel::registerWithusername(mobile, code, password, password, "ios", {}, {}, {}, {}, {}, {}, 0,
                                              o.start(), o.success(), o.failure());
        });
    }

    // Serves the hub that the base fixture provides. Base members are built before this one and
    // destroyed after it, so the hub outlives its server.
    im::HubServer hubServer{hub};
    // Shared by all sandboxes of one test and, lying under the test's own home, kept apart from
    // other tests. Restart tests also read the stored state from here.
    std::filesystem::path dataDir;
    // Scheme, host and port of the running sandbox, to which page and picture paths are appended.
    // Tests take an empty value as a failed launch.
    std::string origin;
};

// Runs as one session: the login supplies the key for the member info, the catalogue reads follow,
// and the registration comes last because it replaces linmo as the current member.
TEST_F(SandboxTest, EveryRecordOperationItServesEndsInSuccessWithDecodedRecords) {
    auto sandbox = startSandbox();
    ASSERT_FALSE(origin.empty());

    auto signedIn = login(kSampleLogin, kSamplePassword);
    ASSERT_TRUE(signedIn.result) << (signedIn.error ? signedIn.error->domain : "");
    // Refers into signedIn, which stays alive to the end of the test, so the key remains readable
    // after later calls have changed the session.
    const auto& member = **signedIn.result;
    EXPECT_EQ(member.member_id, 15);
    EXPECT_EQ(member.member_nick, "林墨");
    EXPECT_EQ(member.key.size(), 32u);
    EXPECT_EQ(member.member_passwd, "") << "no password, hashed or not, leaves the sandbox";
    // The chat name is "kovi_" followed by the member id, so member 15 gives kovi_15, and member
    // 16 appears as kovi_16 in the gift test.
    EXPECT_EQ(chatUser(), "kovi_15") << "the chat account the sandbox opened at the hub works";

    auto info = play<MemberModelPtr>(
        [&](auto& o) { MemberModel::member_infoWithkey(member.key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(info.result);
    EXPECT_EQ((*info.result)->member_career, "国画画家");
    EXPECT_EQ((*info.result)->key, member.key) << "member info replaces the session member, key included";

    using Goods = std::vector<GoodsModelPtr>;
    // Pairs a list operation with the joined names it should give. The call receives the outcome
    // and hands its start, success and failure callbacks to the operation, which lets one loop run
    // operations with different arguments.
    struct ListCase {
        std::string name;
        std::function<void(MemberOutcome<Goods>&)> call;
        std::string expected;
    };
    // The arguments before the callbacks are class, sort and page. Class 0 does not narrow the
    // list: it gives all five paintings, while 1052 gives three of them. Sort 1 puts the newest
    // first and 2 the cheapest. Page 2 lies past the end and has to succeed with an empty list,
    // not fail.
    const std::vector<ListCase> lists = {
        {"paintings, newest first",
         [](auto& o) { GoodsExhibitionModel::paintings_listWithgc_id(0, 1, 1, o.start(), o.success(), o.failure()); },
         "江南春雨 | 荷塘清趣 | 雪夜归舟 | 海港晨光 | 秋山图"},
        {"paintings of one class, cheapest first",
         [](auto& o) { GoodsExhibitionModel::paintings_listWithgc_id(1052, 2, 1, o.start(), o.success(), o.failure()); },
         "荷塘清趣 | 江南春雨 | 秋山图"},
        {"a page past the end",
         [](auto& o) { GoodsExhibitionModel::paintings_listWithgc_id(0, 1, 2, o.start(), o.success(), o.failure()); },
         ""},
        {"videos",
         [](auto& o) { GoodsExhibitionModel::videos_listWithgc_id(0, 1, 1, o.start(), o.success(), o.failure()); },
         "写意山水入门 | 工笔花鸟技法十讲"},
        {"originals",
         [](auto& o) { GoodsModel::art_clothes_listWithgc_id(3001, 4, 1, o.start(), o.success(), o.failure()); },
         "手绘T恤·山月 | 手绘T恤·锦鲤"},
    };
    for (const auto& row : lists) {
        SCOPED_TRACE(row.name);
        auto o = play<Goods>(row.call);
        ASSERT_TRUE(o.result) << (o.error ? o.error->domain : "");
        EXPECT_EQ(names(*o.result), row.expected);
        // Names alone would not show that the nested seller and the picture size were decoded too.
        // The page past the end has no goods, so the loop body does not run for it.
        for (const auto& g : *o.result) {
            EXPECT_TRUE(g->seller_info && !g->seller_info->member_nick.empty()) << g->goods_name;
            EXPECT_GT(g->goods_image_width, 0) << g->goods_name;
        }
    }

    struct DetailCase {
        std::string name;
        std::function<void(MemberOutcome<GoodsModelPtr>&)> call;
        std::string goods;
        std::string seller;
    };
    // The first argument is the goods id and the second the member who is looking, here linmo. The
    // operation and the kind of goods must agree: 30102 opens as a video, while the refusal test
    // asks for it as a painting and is told that it does not exist.
    const std::vector<DetailCase> details = {
        {"painting",
         [](auto& o) { GoodsModel::paintings_infoWithgoods_id(20511, 15, o.start(), o.success(), o.failure()); },
         "江南春雨", "林墨"},
        {"video", [](auto& o) { GoodsModel::videos_infoWithgoods_id(30102, 15, o.start(), o.success(), o.failure()); },
         "工笔花鸟技法十讲", "周若溪"},
        {"original",
         [](auto& o) { GoodsModel::art_clothes_infoWithgoods_id(40201, 15, o.start(), o.success(), o.failure()); },
         "手绘T恤·山月", "小满"},
    };
    for (const auto& row : details) {
        SCOPED_TRACE(row.name);
        auto o = play<GoodsModelPtr>(row.call);
        ASSERT_TRUE(o.result) << (o.error ? o.error->domain : "");
        EXPECT_EQ((*o.result)->goods_name, row.goods);
        ASSERT_TRUE((*o.result)->seller_info);
        EXPECT_EQ((*o.result)->seller_info->member_nick, row.seller);
        EXPECT_FALSE((*o.result)->images.empty());
    }

    auto tree = play<GoodsClassModelPtr>(
        [](auto& o) { GoodsClassModel::getGoodsClass(o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(tree.result);
    std::string top;
    // A space follows each name, the last one included, which is why the expected text ends in a
    // space.
    for (const auto& gc : (*tree.result)->gc1) top += gc->gc_name + " ";
    EXPECT_EQ(top, "书画 视频 原创 展览 ");
    ASSERT_FALSE((*tree.result)->gc1.front()->gc2.empty());
    // The tree is nested three deep, gc1 holding gc2 holding gc3. The operation called next
    // returns the children of one class as a flat list instead.
    EXPECT_EQ((*tree.result)->gc1.front()->gc2.front()->gc3.size(), 2u);

    auto children = play<std::vector<GoodsClassModelPtr>>(
        [](auto& o) { GoodsClassModel::get_goods_classWithgc_id(1, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(children.result);
    ASSERT_EQ(children.result->size(), 2u);
    EXPECT_EQ((*children.result)[1]->gc_name, "油画");

    std::string code = registrationCode(*sandbox, "13912345678");
    auto registered = registerMobile("13912345678", code, "secret-27");
    ASSERT_TRUE(registered.result) << (registered.error ? registered.error->domain : "");
    // The result is a variant, so get_if gives null when registration ended in its other
    // alternative. The record pointer inside can be null as well, hence the double check before it
    // is used.
    const auto* newMember = std::get_if<MemberModelPtr>(&*registered.result);
    ASSERT_TRUE(newMember && *newMember);
    EXPECT_EQ((*newMember)->member_mobile, "13912345678");
    // Registering also signs the new member in: the current member is now the new one, no longer
    // linmo.
    EXPECT_EQ(DataStore::getCurMember()->member_id, (*newMember)->member_id);
}

// Each row runs against the same sandbox in table order and compares the whole error, text and
// code. The calls are stored as lambdas, so nothing is sent until the loop reaches the row.
TEST_F(SandboxTest, RefusesWhatTheRealServerRefusesWithItsTexts) {
    auto sandbox = startSandbox();
    struct Case {
        std::string name;
        std::function<base::Error()> call;
        base::Error expected;
    };
    auto loginError = [this](const std::string& name, const std::string& password) {
        auto o = login(name, password);
        // A call that succeeds by mistake yields "no failure", which equals none of the expected
        // errors. The row then fails with a readable message instead of reading an empty optional.
        return o.error.value_or(base::Error{"no failure", 0});
    };
    const std::vector<Case> cases = {
        {"wrong password", [&] { return loginError(kSampleLogin, "kovi2017"); }, {"用户名或密码错误", -1}},
        {"unknown member", [&] { return loginError("nobody", kSamplePassword); }, {"用户名或密码错误", -1}},
        {"a key it never gave out",
         [&] {
             auto o = play<MemberModelPtr>(
                 [](auto& o) { MemberModel::member_infoWithkey("forged-key", o.start(), o.success(), o.failure()); });
             return o.error.value_or(base::Error{"no failure", 0});
         },
         {"请登录", -1}},
        {"unknown goods",
         [&] {
             // 30102 exists, but as a video, so this also shows that the painting operation does
             // not answer with goods of another kind.
             auto o = play<GoodsModelPtr>(
                 [](auto& o) { GoodsModel::paintings_infoWithgoods_id(30102, 0, o.start(), o.success(), o.failure()); });
             return o.error.value_or(base::Error{"no failure", 0});
         },
         {"该商品不存在", -1}},
        {"a wrong registration code",
         [&] {
             // A real code is requested first, so the refusal is about a wrong code and not about
             // a missing one. "000000x" has seven characters and a letter, so it cannot equal a
             // six-digit code by chance.
             registrationCode(*sandbox, "13900000001");
             auto o = registerMobile("13900000001", "000000x", "secret-01");
             return o.error.value_or(base::Error{"no failure", 0});
         },
         {"验证码错误", -1}},
        {"a taken mobile number",
         [&] {
             // The refusal comes when the code is asked for, before any registration is attempted.
             auto o = play<std::string>([](auto& o) {
                 MemberModel::registidentifycodeWithusername("13800000000", o.start(), o.success(), o.failure());
             });
             return o.error.value_or(base::Error{"no failure", 0});
         },
         {"该手机号已注册", -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    // None of the refused calls may leave a current member behind, the failed registration
    // included.
    EXPECT_FALSE(DataStore::isLogin());
}

// Follows one member through the actions on a painting, then the cart, then the purchase preview.
// Later expectations build on earlier steps, so the order of the calls matters.
TEST_F(SandboxTest, TheGoodsDetailsActionsAndCartAreKeptPerMember) {
    auto sandbox = startSandbox();
    auto signedIn = login(kSampleLogin, kSamplePassword);
    ASSERT_TRUE(signedIn.result);
    const auto key = (*signedIn.result)->key;
    auto detail = [&] {
        auto o = play<GoodsModelPtr>(
            [](auto& o) { GoodsModel::paintings_infoWithgoods_id(20511, 15, o.start(), o.success(), o.failure()); });
        EXPECT_TRUE(o.result);
        // After a failed request a blank record is returned, so the checks that follow fail on
        // their values instead of dereferencing a missing result.
        return o.result ? *o.result : makeRecord<GoodsModel>();
    };
    // Folds both endings into one string, so a success text and a refusal can be compared in the
    // same way. The prefix keeps a refusal from being mistaken for a success that happens to carry
    // the same words.
    auto text = [&](const std::function<void(MemberOutcome<std::string>&)>& call) {
        auto o = play<std::string>(call);
        return o.result ? *o.result : "refused: " + (o.error ? o.error->domain : std::string());
    };
    // Read before any action. The counts below are compared with this record rather than with
    // fixed numbers, so changing the seeded counts does not break the test.
    auto before = detail();
    EXPECT_FALSE(before->is_favorites);
    EXPECT_EQ(before->praise_state, -1) << "no attitude yet: neither praised nor disliked";

    auto praise = [&](auto& o) { GoodsModel::member_attitudesWithkey(key, 20511, 1, o.start(), o.success(), o.failure()); };
    EXPECT_EQ(text(praise), "操作成功");
    // The repeated praise is refused and must not count: two attempts raise goods_praise_num by
    // one, as checked further down.
    EXPECT_EQ(text(praise), "refused: 您已经赞过了");
    EXPECT_EQ(text([&](auto& o) { GoodsModel::member_traces_goodsWithkey(key, 20511, o.start(), o.success(), o.failure()); }),
              "转发成功");
    // Sharing takes no key, unlike the other actions here, yet it still raises the share count.
    EXPECT_EQ(text([](auto& o) { GoodsModel::member_shareWithgoods_id(20511, o.start(), o.success(), o.failure()); }),
              "分享成功");
    EXPECT_EQ(text([&](auto& o) { FavoritesModel::addFavoriteWithKey(key, 20511, o.start(), o.success(), o.failure()); }),
              "添加收藏成功");
    auto after = detail();
    EXPECT_TRUE(after->is_favorites);
    EXPECT_EQ(after->praise_state, 1);
    EXPECT_EQ(after->goods_praise_num, before->goods_praise_num + 1);
    EXPECT_EQ(after->goods_transpond_num, before->goods_transpond_num + 1);
    EXPECT_EQ(after->goods_share_num, before->goods_share_num + 1);
    auto removeFavorite = [&](auto& o) {
        // The ids go as text because the operation accepts several at once, separated by commas.
        // The favorites page test uses that form.
        FavoritesModel::removeFavoriteWithKey(key, "20511", o.start(), o.success(), o.failure());
    };
    EXPECT_EQ(text(removeFavorite), "删除收藏成功");
    EXPECT_EQ(text(removeFavorite), "refused: 该商品不在收藏中");

    // 荷塘清趣 has two in stock: the cart holds at most two.
    auto addToCart = [&](const std::string& withKey) {
        return text([&](auto& o) { CartModel::cart_addWithKey(withKey, 20533, 1, o.start(), o.success(), o.failure()); });
    };
    // Checks just the start of the string: rfind with position 0 returns 0 when the text begins
    // with the prefix. The wording of this refusal is left open.
    EXPECT_EQ(addToCart("").rfind("refused: ", 0), 0u) << "the cart needs a member";
    EXPECT_EQ(addToCart(key), "成功添加购物车");
    EXPECT_EQ(addToCart(key), "成功添加购物车");
    // The check counts what the cart already holds: the first two calls bring the quantity to 1
    // and then 2, and a third would make 3 with two in stock.
    EXPECT_EQ(addToCart(key), "refused: 库存不足");
    auto cart = play<StoreModelList>([&](auto& o) { CartModel::cart_listWithKey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(cart.result);
    ASSERT_EQ(cart.result->size(), 1u);
    ASSERT_EQ(cart.result->front()->cart_list.size(), 1u);
    EXPECT_EQ(cart.result->front()->cart_list[0]->goods_id, 20533);
    EXPECT_EQ(cart.result->front()->cart_list[0]->goods_num, 2) << "one line, its quantity added to";

    // The purchase is described as goods id and quantity joined by a bar, so "20511|1" means one
    // of 20511. It does not go through the cart: the cart holds 20533 at this point, yet the
    // preview lists just 20511.
    auto buy = [&](const std::string& cartId) {
        return play<OrderModelPtr>([&](auto& o) { CartModel::buy_step1WithKey(key, 0, cartId, o.start(), o.success(), o.failure()); });
    };
    auto preview = buy("20511|1");
    ASSERT_TRUE(preview.result);
    ASSERT_EQ((*preview.result)->store_cart_list.size(), 1u);
    EXPECT_EQ((*preview.result)->store_cart_list[0]->cart_list[0]->goods_name, "江南春雨");
    EXPECT_FALSE((*preview.result)->freight_hash.empty());
    // Five exceed the stock of this painting, so stock is already checked at the preview.
    EXPECT_EQ(buy("20511|5").error.value_or(base::Error{"no failure", 0}).domain, "库存不足");

    // The product page the specification sheet shows for an original.
    std::string page;
    bool missing = false;
    // Both requests are under way at once and their callbacks write to the locals above, so the
    // wait below has to see both answers. A failed page request leaves page empty, and a status
    // other than 404 leaves missing false. Either one shows as a wait that runs out.
    net::HttpClient::shared().get(origin + "/wap/tmpl/product_detailofqiv.html?goods_id=40201",
                                  [&](std::string body) { page = std::move(body); }, [](const net::HttpError&) {});
    net::HttpClient::shared().get(origin + "/wap/tmpl/product_detailofqiv.html?goods_id=1", [](std::string) {},
                                  [&](const net::HttpError& e) { missing = e.status == 404; });
    ASSERT_TRUE(runUntil([&] { return !page.empty() && missing; }));
    EXPECT_NE(page.find("尺码：S M L XL"), std::string::npos) << page;
}

TEST_F(SandboxTest, TheFavoritesPageListsWhatWasKeptNewestFirstAndDeletesSeveralAtOnce) {
    auto sandbox = startSandbox();
    auto signedIn = login(kSampleLogin, kSamplePassword);
    ASSERT_TRUE(signedIn.result);
    const auto key = (*signedIn.result)->key;
    auto listed = [&](int page) {
        auto o = play<GoodsModelList>(
            [&](auto& o) { FavoritesModel::getFavoritesListWithKey(key, page, o.start(), o.success(), o.failure()); });
        std::vector<int> ids;
        // A failed request counts as an empty page here, so the comparisons below see a list of
        // ids in every case.
        for (const auto& goods : o.result.value_or(GoodsModelList{})) ids.push_back(goods->goods_id);
        return ids;
    };
    // Added one after another, so the order of keeping is known. The list then has to come back
    // reversed: 40201, 30102, 20511.
    for (int goodsId : {20511, 30102, 40201}) {
        auto added = play<std::string>(
            [&](auto& o) { FavoritesModel::addFavoriteWithKey(key, goodsId, o.start(), o.success(), o.failure()); });
        EXPECT_TRUE(added.result);
    }
    EXPECT_EQ(listed(1), (std::vector<int>{40201, 30102, 20511}));
    EXPECT_TRUE(listed(2).empty()) << "past the last page";

    auto removed = play<std::string>([&](auto& o) {
        // One request removes the first and the last kept and must leave the middle one, 30102,
        // alone.
        FavoritesModel::removeFavoriteWithKey(key, "20511,40201", o.start(), o.success(), o.failure());
    });
    EXPECT_EQ(removed.result, std::optional<std::string>("删除收藏成功"));
    EXPECT_EQ(listed(1), (std::vector<int>{30102}));
    auto withoutKey = play<GoodsModelList>(
        [](auto& o) { FavoritesModel::getFavoritesListWithKey("", 1, o.start(), o.success(), o.failure()); });
    EXPECT_TRUE(withoutKey.error) << "favorites need a member";
}

TEST_F(SandboxTest, APaintingsDetailGoesIntoTheCartAndOnToTheCartScreen) {
    auto sandbox = startSandbox();
    auto signedIn = login(kSampleLogin, kSamplePassword);
    ASSERT_TRUE(signedIn.result);
    // The cart request at the end of this test takes its key from DataStore, so the member has to
    // be the current one there.
    DataStore::setCurMember(*signedIn.result);
    // Has to happen before the bar button is tapped, since that tap leads from the detail to
    // another screen.
    kovi::registerScreens();
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    // Nothing but the id is given. The title, pictures and sale state have to come from the
    // sandbox once the screen asks for them.
    detail->goods = makeRecord<GoodsModel>({{"goods_id", 20511}});
    detail->categoryType = 0;
    auto first = std::make_shared<ui::ViewController>();
    first->init();
    // The detail is pushed above a plain first screen, so it sits in a real navigation stack on
    // which the cart screen can be placed.
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(first);
    window->setRootViewController(nav);
    nav->pushViewController(detail, false);
    // Waits for both header pictures and not just for the table. They change the layout, and a
    // button position measured before they arrive would be out of date at the tap.
    ASSERT_TRUE(runUntil([&] { return detail->tableView() && detail->headerImageViews().size() == 2; }));
    EXPECT_EQ(detail->timeLabel()->text(), "距离开售：预售结束");
    EXPECT_TRUE(detail->tipsLabel()->isHidden()) << "an empty cart shows no count";

    // The pictures pushed the buttons down the table: scroll them into view.
    auto button = ui::testing::findButton(*detail->view(), "加入购物车");
    ASSERT_TRUE(button);
    // The button lies inside nested views, so its frame is first converted to table coordinates.
    // The offset then puts it 100 points below the table's top edge: a button at 900 is reached
    // with an offset of 800.
    auto inTable = button->convertRect_toView(button->bounds(), detail->tableView().get());
    detail->tableView()->setContentOffset({0, inTable.origin.y - 100});
    ASSERT_TRUE(ui::testing::tap(*button));
    // The count changes once the sandbox has answered the request, so the test waits for the label
    // instead of reading it straight after the tap.
    ASSERT_TRUE(runUntil([&] { return detail->tipsLabel()->text() == "1"; }));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    // Lets the work queued by the tap finish, so that the top controller is read after the push.
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QIVCartViewController>(ui::testing::topViewController()));
    // Asks the sandbox as well, because the label and the screen alone would not prove that the
    // goods were stored under this member.
    auto cart = play<StoreModelList>([&](auto& o) {
        CartModel::cart_listWithKey(DataStore::curMemberKey(), o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(cart.result && cart.result->size() == 1u);
    EXPECT_EQ(cart.result->front()->cart_list[0]->goods_id, 20511);
}

// Two members are signed in side by side, and the key of the first still works after the second
// login. One writes an evaluation, both try to answer it, and the results are read back through
// three operations.
TEST_F(SandboxTest, EvaluationsAndRepliesAreKeptAndTheAuthorCannotAnswerItself) {
    auto sandbox = startSandbox();
    auto author = login(kSampleLogin, kSamplePassword);
    auto other = login("qingshan", kSamplePassword);
    ASSERT_TRUE(author.result && other.result);
    const auto authorKey = (*author.result)->key;
    const auto otherKey = (*other.result)->key;
    auto text = [&](const std::function<void(MemberOutcome<std::string>&)>& call) {
        auto o = play<std::string>(call);
        return o.result ? *o.result : "refused: " + (o.error ? o.error->domain : std::string());
    };
    // Type 1 lists everything, 3 the praise and 4 the complaints. The argument after it is 1 for
    // the full list and 0 for the other two.
    auto evaluations = [&](int type) {
        auto o = play<EvaluationModelList>([&](auto& o) {
            EvaluationModel::goods_evaluationWithgoods_id(20511, type, type == 1 ? 1 : 0, 1, o.start(), o.success(),
                                                          o.failure());
        });
        return o.result ? *o.result : EvaluationModelList{};
    };
    // The ampersand is deliberate: it and the Chinese characters have to survive the request and
    // come back unchanged, as the comparison of geval_content below shows.
    EXPECT_EQ(text([&](auto& o) {
                  EvaluationModel::member_responds_addWithkey(authorKey, 0, "好画 & 妙", 1, 20511, o.start(),
                                                              o.success(), o.failure());
              }),
              "评价成功");
    EXPECT_EQ(text([&](auto& o) {
                  EvaluationModel::member_responds_addWithkey("", 0, "匿名", 1, 20511, o.start(), o.success(),
                                                              o.failure());
              }).rfind("refused: ", 0),
              0u)
        << "writing needs a member";
    auto praise = evaluations(3);
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_EQ(praise[0]->geval_content, "好画 & 妙");
    EXPECT_TRUE(evaluations(4).empty()) << "no complaint yet";
    // The id is assigned by the sandbox, so it is read back from the list before anyone can reply
    // to the evaluation.
    const int evaluationId = praise[0]->geval_id;

    auto reply = [&](const std::string& key, int target, const std::string& content) {
        return text([&](auto& o) {
            EvaluationModel::to_responds_addWithkey(key, target, content, 20511, o.start(), o.success(), o.failure());
        });
    };
    EXPECT_EQ(reply(otherKey, evaluationId, "同感"), "回复成功");
    EXPECT_EQ(reply(authorKey, evaluationId, "谢谢"), "refused: 不能对自己的评论进行回复");
    auto all = evaluations(1);
    // A reply hangs under the evaluation it answers and does not count as one of its own. After
    // one evaluation, one accepted reply and one refused reply the list has one entry with one
    // response.
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all[0]->responds.size(), 1u);
    const auto& first = all[0]->responds[0];
    EXPECT_EQ(first->geval_content, "同感");
    ASSERT_TRUE(first->evaler_info && first->target_evaler_info);
    // A reply names both sides: evaler_info is the one who wrote it, and target_evaler_info the
    // one it answers, here the author of the evaluation.
    EXPECT_EQ(first->target_evaler_info->member_id, (*author.result)->member_id);

    auto thread = play<EvaluationModelList>([&](auto& o) {
        // Reads the same replies through their own paged operation. The count of one also shows
        // that the refused reply was not stored.
        EvaluationModel::goods_evaluation_respondsWithtarget_geval_id(evaluationId, 1, o.start(), o.success(),
                                                                      o.failure());
    });
    ASSERT_TRUE(thread.result);
    EXPECT_EQ(thread.result->size(), 1u);
    auto detail = play<GoodsModelPtr>(
        [](auto& o) { GoodsModel::paintings_infoWithgoods_id(20511, 15, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(detail.result);
    ASSERT_EQ((*detail.result)->evaluations.size(), 1u) << "the detail shows the newest evaluations";
}

// Each block holds one run of the sandbox over the shared data folder. The block ends before the
// next start, so the runs follow one another and whatever the second knows came from the stored
// state.
TEST_F(SandboxTest, WhatAPersonChangesSurvivesARestartAndResetForgetsIt) {
    {
        auto sandbox = startSandbox();
        std::string code = registrationCode(*sandbox, "13912345678");
        auto registered = registerMobile("13912345678", code, "secret-27");
        ASSERT_TRUE(registered.result) << (registered.error ? registered.error->domain : "");
    }
    {
        auto sandbox = startSandbox();
        auto again = login("13912345678", "secret-27");
        EXPECT_TRUE(again.result) << (again.error ? again.error->domain : "");
    }
    // Searches the whole stored state as text, so the password would be found wherever it was
    // written, not just in the member's own record.
    auto json = storedSandboxState(dataDir).dump();
    EXPECT_EQ(json.find("secret-27"), std::string::npos) << "passwords are kept hashed";
    {
        // A reset drops the member registered above but brings the seeded ones back, so the sample
        // login has to work again in the same run.
        auto sandbox = startSandbox({"--reset"});
        auto gone = login("13912345678", "secret-27");
        EXPECT_EQ(gone.error, (base::Error{"用户名或密码错误", -1}));
        auto sample = login(kSampleLogin, kSamplePassword);
        EXPECT_TRUE(sample.result) << (sample.error ? sample.error->domain : "");
    }
}

// Saves a profile, a verification request and feedback in one run. It then checks the stored
// state, and starts again on the same folder to read the profile back with the old key.
TEST_F(SandboxTest, AProfileSavedWithANewAvatarSurvivesARestartAndTheVerificationKeepsNoCardNumber) {
    std::string key;
    std::string sentAvatar;
    {
        auto sandbox = startSandbox();
        auto signedIn = login(kSampleLogin, kSamplePassword);
        ASSERT_TRUE(signedIn.result);
        key = (*signedIn.result)->key;
        // The size serves as a mark: the sandbox's own drawn avatars are 160 by 160, so a width of
        // 90 read back at the end can be told apart from them.
        gfx::Canvas canvas({90, 60});
        canvas.fillRect({0, 0, 90, 60}, gfx::Color::fromRGB(0.8, 0.3, 0.2));
        auto avatar = canvas.image();
        auto saved = play<MemberModelPtr>([&](auto& o) {
            // The values are chosen to be recognised after the restart: sex "0" comes back as the
            // number 0, and the city id 39 is checked beside the name and career.
            MemberModel::member_info_addWithkey(key, avatar, "墨林", "0", "版画家", 39, "上海市", "刻刀下的江南。", "",
                                                o.start(), {}, o.success(), o.failure());
        });
        ASSERT_TRUE(saved.result) << (saved.error ? saved.error->domain : "");
        EXPECT_EQ((*saved.result)->member_nick, "墨林");
        EXPECT_EQ((*saved.result)->member_cityname, "上海市");
        sentAvatar = (*saved.result)->member_avatar;
        // The version in the address changes with the picture, so the new one is not requested
        // under the address of the old.
        EXPECT_NE(sentAvatar.find("?v=1"), std::string::npos) << "a new address for the new picture: " << sentAvatar;

        // Without a picture the avatar stays; a nickname of twelve is refused.
        auto textOnly = play<MemberModelPtr>([&](auto& o) {
            MemberModel::member_info_addWithkey(key, nullptr, "墨林", "0", "版画家", 39, "上海市", "刻刀下的江南。", "",
                                                o.start(), {}, o.success(), o.failure());
        });
        ASSERT_TRUE(textOnly.result);
        EXPECT_EQ((*textOnly.result)->member_avatar, sentAvatar);
        // The name has twelve characters, one more than the eleven allowed. In UTF-8 it is 36
        // bytes long, so the accepted two-character name and this one differ clearly by either
        // measure.
        auto tooLong = play<MemberModelPtr>([&](auto& o) {
            MemberModel::member_info_addWithkey(key, nullptr, "一二三四五六七八九十一二", "0", "", 0, "", "", "",
                                                o.start(), {}, o.success(), o.failure());
        });
        EXPECT_EQ(tooLong.error, (base::Error{"昵称不能大于11位", 0}));

        // linmo is verified already; chenyizhou is not.
        std::vector<std::shared_ptr<gfx::Image>> photos = {avatar, avatar};
        // Sends the same card number and photos for whichever member's key it is given, so the
        // member's standing alone decides between the refusal and the acceptance below.
        auto verify = [&](const std::string& who) {
            return play<std::string>([&](auto& o) {
                SnsFriendModel::member_vip_certificateWithkey(who, "13800000000", "33010619900101123X", photos,
                                                              o.start(), {}, o.success(), o.failure());
            });
        };
        const auto verified = verify(key);
        ASSERT_TRUE(verified.error);
        EXPECT_EQ(verified.error->domain, "您已是v认证会员");
        auto other = login("chenyizhou", kSamplePassword);
        ASSERT_TRUE(other.result);
        EXPECT_EQ(verify((*other.result)->key).result, std::optional<std::string>("申请已提交，请等待审核"));
        auto feedback = play<std::string>([&](auto& o) {
            MbFeedbackModel::member_feedbackWithKey(key, "希望增加版画分类", o.start(), o.success(), o.failure());
        });
        EXPECT_EQ(feedback.result, std::optional<std::string>("success"));
        // Text made up of spaces counts as empty and is refused, though the field itself is not.
        auto blank = play<std::string>([&](auto& o) {
            MbFeedbackModel::member_feedbackWithKey(key, "  ", o.start(), o.success(), o.failure());
        });
        EXPECT_EQ(blank.error, (base::Error{"请输入反馈内容", -1}));
    }
    auto state = storedSandboxState(dataDir).dump();
    EXPECT_EQ(state.find("33010619900101123X"), std::string::npos) << "only the card's last four digits are kept";
    // Finding the feedback shows that the state written after these requests is the one being
    // searched, which gives the missing card number above its meaning.
    EXPECT_NE(state.find("希望增加版画分类"), std::string::npos);

    auto sandbox = startSandbox();
    // The key was handed out by the previous run, so this also shows that sessions are kept across
    // a restart.
    auto info = play<MemberModelPtr>(
        [&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(info.result) << (info.error ? info.error->domain : "");
    EXPECT_EQ((*info.result)->member_nick, "墨林");
    EXPECT_EQ((*info.result)->member_sex, 0);
    EXPECT_EQ((*info.result)->member_career, "版画家");
    EXPECT_EQ((*info.result)->member_cityid, 39);
    std::optional<std::string> body;
    bool failed = false;
    net::HttpClient::shared().get((*info.result)->member_avatar, [&](std::string b) { body = std::move(b); },
                                  [&](const net::HttpError&) { failed = true; });
    // Waiting for either outcome lets a failed download end the wait at once instead of using up
    // the whole time limit.
    ASSERT_TRUE(runUntil([&] { return body || failed; }));
    ASSERT_TRUE(body);
    auto shown = gfx::Image::fromData(*body);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 90) << "the picture the member sent, not a drawn one";

    auto cities = play<CapCitiesGroupList>(
        [](auto& o) { AreaModel::getAllCities(o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(cities.result);
    ASSERT_GT(cities.result->size(), 10u);
    // The hot cities come as a group of their own, placed ahead of the other groups.
    EXPECT_EQ(cities.result->front()->cap, "热门城市");
    EXPECT_EQ(cities.result->front()->cities.size(), 10u) << "every hot city is in the list";

    std::optional<std::string> about;
    // The flag from the avatar download is used again. It is still false here, because a failed
    // download would have ended the test at the body check above.
    net::HttpClient::shared().get(origin + "/mobile/appsetting/about.html", [&](std::string b) { about = std::move(b); },
                                  [&](const net::HttpError&) { failed = true; });
    ASSERT_TRUE(runUntil([&] { return about || failed; }));
    ASSERT_TRUE(about) << "the about page the mine page opens";
    EXPECT_NE(about->find("关于 Kovi"), std::string::npos);
}

// The app lays pictures out by the sizes in the record, so the downloaded file has to have exactly
// those dimensions. The loop checks one goods picture and one avatar.
TEST_F(SandboxTest, DrawsEachPictureAtTheSizeItsRecordGives) {
    auto sandbox = startSandbox();
    auto o = play<GoodsModelPtr>(
        [](auto& o) { GoodsModel::paintings_infoWithgoods_id(20511, 0, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(o.result);
    const auto& goods = **o.result;
    std::string avatar = goods.seller_info ? goods.seller_info->member_avatar : "";
    // Both tuples in the braced list must have the same type for the loop to compile, so the
    // avatar's size is written as 160.0 to match the record's floating point sizes. The painting's
    // size comes from its record, while the avatar's is fixed.
    for (const auto& [url, width, height] : {std::tuple{goods.goods_image_url, goods.goods_image_width, goods.goods_image_height},
                                             std::tuple{avatar, 160.0, 160.0}}) {
        SCOPED_TRACE(url);
        std::optional<std::string> body;
        bool failed = false;
        net::HttpClient::shared().get(url, [&](std::string b) { body = std::move(b); }, [&](const net::HttpError&) { failed = true; });
        ASSERT_TRUE(runUntil([&] { return body || failed; }));
        ASSERT_TRUE(body);
        auto image = gfx::Image::fromData(*body);
        ASSERT_TRUE(image) << "a JPEG the app decodes";
        EXPECT_EQ(image->pixelWidth(), width);
        EXPECT_EQ(image->pixelHeight(), height);
    }
    bool failed = false;
    // Only a 404 sets the flag, so a picture drawn for unknown goods, or any other error status,
    // shows as a wait that runs out.
    net::HttpClient::shared().get(origin + "/pictures/goods/1.jpg", [](std::string) {},
                                  [&](const net::HttpError& e) { failed = e.status == 404; });
    EXPECT_TRUE(runUntil([&] { return failed; })) << "no picture for goods that do not exist";
}

// The fixtures under tests/fixtures/app/sandbox are what the sandbox answers
// from its seed; a change to either shows here until they are written again.
TEST_F(SandboxTest, FixturesAreWhatTheSandboxAnswers) {
    auto out = env.home() / "fixtures";
    // Runs the program in its writing mode, where it fills the folder and exits, so this test
    // launches it directly instead of through startSandbox. Neither a port nor the hub is passed.
    ChildProcess writer({KOVI_SANDBOX_PROGRAM, "--write-fixtures", out.string()});
    ASSERT_EQ(writer.wait(60), 0);
    const std::filesystem::path checkedIn = kovi::testing::fixturesDir() / "app" / "sandbox";
    std::set<std::string> written;
    std::set<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(out)) written.insert(e.path().filename().string());
    for (const auto& e : std::filesystem::directory_iterator(checkedIn)) kept.insert(e.path().filename().string());
    // Comparing the sets of names catches a file missing on either side. The check does not stop
    // the test, so differences in content are still reported afterwards.
    EXPECT_EQ(written, kept);
    for (const auto& name : written) {
        EXPECT_EQ(readFile(out / name), readFile(checkedIn / name))
            << name << " differs from the sandbox's answer; write them again with: build/tools/sandbox/sandbox "
               "--write-fixtures tests/fixtures/app/sandbox";
    }
}

// Live shows: a host's app and a viewer's app meet on the sandbox's RTMP
// ingest, both driven here through the real request road.
// The mine page's tiles read plain 我的订单 and 我的购物券 though linmo has
// an order to pay and three vouchers: the sandbox sent every count as "0".
TEST_F(SandboxTest, TheMinePageCountsTheMembersOrderToPayAndVouchers) {
    auto sandbox = startSandbox();
    ASSERT_FALSE(origin.empty());
    auto signedIn = login(kSampleLogin, kSamplePassword);
    ASSERT_TRUE(signedIn.result) << (signedIn.error ? signedIn.error->domain : "");
    // Makes linmo the current member before the page is created, so the page loads the counts of
    // the right one.
    DataStore::setCurMember(*signedIn.result);
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    kovi::registerScreens();
    auto page = std::dynamic_pointer_cast<QivMineViewController>(ScreenDirectory::shared().minePage());
    ASSERT_TRUE(page);
    ui::testing::pushOverFirstScreen(*window, page);
    auto title = [](const std::shared_ptr<IconButton>& tile) { return tile->nameLable()->text(); };
    // The tile first shows its plain title and gets its number once the member's record has
    // arrived, so the test waits for the text itself. A count is appended to the title, 1 giving
    // 我的订单1, while a zero leaves the title as it is.
    ASSERT_TRUE(runUntil([&] { return page->memberModel && title(page->headView->orderlikeButton) == "我的订单1"; }))
        << title(page->headView->orderlikeButton);
    EXPECT_EQ(title(page->headView->quanButton), "我的购物券3");
    EXPECT_EQ(title(page->headView->shopCardButton), "购物车") << "an empty cart counts nothing";
    EXPECT_EQ(title(page->headView->likeButton), "我喜欢的");
    EXPECT_EQ(title(page->headView->videoButton), "已购视频");
    // The picture goes into a screens folder beside the sandbox program and stays there after the
    // test. create_directories does nothing when the folder already exists.
    const auto dir = std::filesystem::path(KOVI_SANDBOX_PROGRAM).parent_path() / "screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::testing::writeScreenPNG(dir / "mine_counts.png"));
}

// Takes one account through three passwords. Each stage signs in with the newest one, so a change
// that was reported but not stored would be noticed at the next step.
TEST_F(SandboxTest, TheAccountRoadFromRegistrationToARecoveredPassword) {
    auto sandbox = startSandbox();
    ASSERT_FALSE(origin.empty());
    const std::string mobile = "13912340000";
    std::string code = registrationCode(*sandbox, mobile);
    // registrationCode gives an empty string when no code was seen, so the test stops here rather
    // than failing later with a less clear refusal.
    ASSERT_EQ(code.size(), 6u);
    auto registered = registerMobile(mobile, code, "first-pass");
    ASSERT_TRUE(registered.result) << (registered.error ? registered.error->domain : "");
    const auto key = std::get<MemberModelPtr>(*registered.result)->key;

    using Text = MemberOutcome<std::string>;
    // The session key from the registration is used for both attempts. The new password fills both
    // of its arguments, so a refusal can come only from the old one.
    auto change = [&](const std::string& old, const std::string& fresh) {
        return play<std::string>([&](auto& o) {
            MemberModel::modify_pwdWithkey(key, old, fresh, fresh, o.start(), o.success(), o.failure());
        });
    };
    // Tried first on purpose: the successful change that follows still names first-pass as the
    // current password, which shows that the refused attempt altered nothing.
    Text wrongOld = change("not-it", "second-pass");
    EXPECT_EQ(wrongOld.error, (base::Error{"当前密码错误", -1}));
    EXPECT_EQ(change("first-pass", "second-pass").result, std::optional<std::string>("密码修改成功"));
    EXPECT_TRUE(login(mobile, "second-pass").result);
    EXPECT_EQ(login(mobile, "first-pass").error, (base::Error{"用户名或密码错误", -1}));

    // Forgotten: a code to the registered number resets the password.
    auto sent = play<std::string>(
        [&](auto& o) { MemberModel::forgetidentifycodeWithusername(mobile, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(sent.result);
    // The registration printed a line of the same form for the same number, so this step relies on
    // waitFor returning the newer line. With the earlier code the reset below would be refused.
    auto line = sandbox->waitFor(std::regex("SMS code for " + mobile + ": (\\d{6})"));
    ASSERT_TRUE(line);
    auto reset = [&](const std::string& captcha) {
        return play<std::string>([&](auto& o) {
            MemberModel::forget_pwdWithusername(mobile, captcha, "third-pass", "third-pass", o.start(), o.success(),
                                                o.failure());
        });
    };
    // The wrong code goes first, which also shows that a failed attempt does not use up the real
    // one.
    EXPECT_EQ(reset("000000x").error, (base::Error{"验证码错误", -1}));
    EXPECT_EQ(reset((*line)[1].str()).result, std::optional<std::string>("密码修改成功"));
    EXPECT_EQ(reset((*line)[1].str()).error, (base::Error{"验证码错误", -1})) << "a code works once";
    EXPECT_TRUE(login(mobile, "third-pass").result);
    auto unknown = play<std::string>([&](auto& o) {
        MemberModel::forgetidentifycodeWithusername("13999999999", o.start(), o.success(), o.failure());
    });
    EXPECT_EQ(unknown.error, (base::Error{"该手机号未注册", -1}));

    // The state keeps salted hashes only.
    auto state = storedSandboxState(dataDir).dump();
    for (const char* password : {"first-pass", "second-pass", "third-pass"}) {
        EXPECT_EQ(state.find(password), std::string::npos) << password;
    }
}

// The steps depend on each other: a token is checked before anything else, a valid one without a
// link leads to a request to bind, and binding takes the member's password. After that the
// platform account signs in without a name or password.
TEST_F(SandboxTest, APlatformAccountSignsInOnlyWithItsOwnTokenOnceLinked) {
    auto sandbox = startSandbox();
    ASSERT_FALSE(origin.empty());
    const std::string openid = "QQ-openid-7";
    // The token is issued for this openid. One issued for "someone-else" is refused below when
    // presented together with this id.
    const std::string token = share::issueAccessToken("kovi-sandbox", "qq", openid);
    auto social = [&](const std::string& name, const std::string& password, const std::string& id,
                      const std::string& accessToken) {
        return play<MemberModelPtr>([&](auto& o) {
            MemberModel::third_party_loginWithusername(name, password, "ios", id, "墨迹", "", "", "", accessToken,
                                                       o.start(), o.success(), o.failure());
        });
    };
    EXPECT_EQ(social("", "", openid, "").error, (base::Error{"第三方账号验证失败，请重新授权", -1}));
    EXPECT_EQ(social("", "", openid, share::issueAccessToken("kovi-sandbox", "qq", "someone-else")).error,
              (base::Error{"第三方账号验证失败，请重新授权", -1}));
    // The token is accepted at this point, but no member is linked to it yet, so the answer asks
    // for the login details. It must be checked before the linking below, after which the same
    // call signs in.
    EXPECT_EQ(social("", "", openid, token).error, (base::Error{"请输入用户信息与第三方信息绑定", -1}));
    // Linking needs the member's own password.
    EXPECT_EQ(social(kSampleLogin, "not-it", openid, token).error, (base::Error{"用户名或密码错误", -1}));
    auto linked = social(kSampleLogin, kSamplePassword, openid, token);
    ASSERT_TRUE(linked.result) << (linked.error ? linked.error->domain : "");
    auto signedIn = social("", "", openid, token);
    ASSERT_TRUE(signedIn.result) << (signedIn.error ? signedIn.error->domain : "");
    EXPECT_EQ((*signedIn.result)->member_id, 15);
    // The platform nickname passed with each call is kept on the linked member and does not
    // replace the member's own nick.
    EXPECT_EQ((*signedIn.result)->member_qqinfo, "墨迹");
}

// Adds the live show operations to the sandbox fixture. startShow gives a record with a trace id
// and a stream described as JSON. push sends a test picture to that stream, stick and stop name it
// by both ids, and hall, enter, circlePost and replay show what others see of it.
class SandboxLiveTest : public SandboxTest {
  protected:
    using Hall = std::vector<MemberModelPtr>;

    std::string keyOf(const std::string& login) {
        // The parameter hides the method of the same name, so the call needs the explicit this.
        // The sample password is used, so this serves seeded members that share it. A failed login
        // is recorded and gives an empty key.
        auto signedIn = this->login(login, kSamplePassword);
        EXPECT_TRUE(signedIn.result) << login;
        return signedIn.result ? (*signedIn.result)->key : std::string();
    }
    MemberOutcome<LiveShowModelPtr> startShow(const std::string& key, const std::string& content) {
        return play<LiveShowModelPtr>([&](auto& o) {
            // The group id is fixed, so tests can look for "group-820" in the show's record and
            // again in the host record a viewer receives on entering.
            LiveShowModel::startshowWithkey(key, "", content, {}, "group-820", o.start(), o.success(),
                                            [](float) {}, o.failure());
        });
    }
    MemberOutcome<Hall> hall(const std::string& key) {
        return play<Hall>([&](auto& o) { LiveShowModel::liveHallListWithkey(key, 1, o.start(), o.success(), o.failure()); });
    }
    MemberOutcome<MemberModelPtr> enter(const std::string& key, int host, int traceId) {
        // The host and the trace id must belong together, otherwise the room is reported as ended.
        // A successful entry is also counted in the show's live_watch_number.
        return play<MemberModelPtr>([&](auto& o) {
            LiveShowModel::enterRoomWithkey(key, host, traceId, o.start(), o.success(), o.failure());
        });
    }
    MemberOutcome<std::string> stick(const std::string& key, int traceId, const std::string& streamId) {
        return play<std::string>([&](auto& o) {
            LiveShowModel::tenSecondsConfirmWithkey(key, traceId, streamId, o.start(), o.success(), o.failure());
        });
    }
    MemberOutcome<std::string> stop(const std::string& key, int traceId, const std::string& streamId) {
        return play<std::string>([&](auto& o) {
            LiveShowModel::stopShowWithkey(key, traceId, streamId, o.start(), o.success(), o.failure());
        });
    }
    // The show's post as the member's art circle shows it; null when it is not there.
    std::shared_ptr<SnsTracelogModel> circlePost(const std::string& key, int traceId) {
        auto posts = play<std::vector<std::shared_ptr<SnsTracelogModel>>>([&](auto& o) {
            SnsFriendModel::member_friends_traceWithkey(key, 1, 0, o.start(), o.success(), o.failure());
        });
        // A failed request and a post that is not listed both come back as null, so callers check
        // the pointer before reading the post.
        if (!posts.result) return nullptr;
        for (const auto& post : *posts.result) {
            if (post->trace_id == traceId) return post;
        }
        return nullptr;
    }
    MemberOutcome<std::string> replay(int traceId) {
        return play<std::string>([&](auto& o) {
            LiveShowModel::update_liveWithtrace_id(traceId, o.start(), o.success(), o.failure());
        });
    }
    // The camera's test pattern pushed to the show's stream; null when the push did not connect.
    std::shared_ptr<live::PushSession> push(const live::StreamDescription& stream) {
        auto session = live::PushSession::create({}, live::AudioConfig::defaults(), stream);
        // Shared with the callback, because push can give up after 30 seconds while the session
        // still holds it. A callback writing to plain locals would then touch a finished stack
        // frame. The members are atomic in case the callback runs on another thread than the wait.
        struct Start {
            std::atomic<int> count{0};
            std::atomic<bool> connected{false};
        };
        auto started = std::make_shared<Start>();
        session->startWithCompletion([started](bool ok) {
            // The outcome is stored before the count is raised, so a waiter that sees the count at
            // 1 also reads the right value of connected.
            started->connected = ok;
            ++started->count;
        });
        if (!runUntil([&] { return started->count == 1; }, 30) || !started->connected) return nullptr;
        return session;
    }
    // The record carries its stream as JSON text, and the confirm and stop requests need the id
    // inside it.
    static std::string streamIdOf(const LiveShowModel& show) {
        return live::StreamDescription(base::Value::parse(show.streamJson, nullptr, false)).id();
    }
    // Turns a success into "no failure", which matches none of the expected refusals, so a call
    // that should have been refused fails the comparison instead of reading an empty optional.
    template <class R>
    static base::Error errorOf(const MemberOutcome<R>& outcome) {
        return outcome.error.value_or(base::Error{"no failure", 0});
    }
};

// Follows a show from start to stop with both sides present. The host pushes before the viewer
// looks, and the viewer takes the ids from the hall and the play address from the room, as
// separate apps would have to.
TEST_F(SandboxLiveTest, AHostsShowPlaysForAViewerOnTheSandboxesIngestUntilTheHostStopsIt) {
    // The camera's test pattern and the player run on real time.
    base::RunLoop::main().useRealClock();
    auto sandbox = startSandbox();
    std::string hostKey = keyOf(kSampleLogin);
    std::string viewerKey = keyOf("zhouruoxi");

    auto started = startShow(hostKey, "现场写生：西湖");
    ASSERT_TRUE(started.result) << (started.error ? started.error->domain : "");
    const auto& show = **started.result;
    EXPECT_EQ(show.group_id, "group-820");
    live::StreamDescription stream(base::Value::parse(show.streamJson, nullptr, false));
    EXPECT_TRUE(stream.publishURL().starts_with("rtmp://127.0.0.1:")) << show.streamJson;
    // The publishing address is given twice, inside the stream's JSON and as a field of its own,
    // and the two have to agree.
    EXPECT_EQ(stream.publishURL(), show.member_rtmp_url);
    EXPECT_FALSE(stream.id().empty());

    auto session = push(stream);
    ASSERT_TRUE(session) << "the push reaches the ingest the show names";
    // The confirmation names the stream by the trace id and the stream id together. It is sent
    // after the push has connected, while the picture is already arriving.
    EXPECT_EQ(stick(hostKey, show.trace_id, stream.id()).result, std::optional<std::string>("成功"));

    auto listed = hall(viewerKey);
    ASSERT_TRUE(listed.result);
    ASSERT_EQ(listed.result->size(), 1u);
    const auto& entry = *listed.result->front();
    EXPECT_EQ(entry.member_id, 15);
    ASSERT_TRUE(entry.trace_info);
    EXPECT_EQ(entry.trace_info->trace_id, show.trace_id);
    EXPECT_EQ(entry.trace_info->trace_content, "现场写生：西湖");
    EXPECT_FALSE(entry.trace_info->live_pic.empty()) << "the hall has a cover to show";

    auto room = enter(viewerKey, entry.member_id, entry.trace_info->trace_id);
    ASSERT_TRUE(room.result) << (room.error ? room.error->domain : "");
    const auto& hostRecord = **room.result;
    EXPECT_EQ(hostRecord.member_nick, "林墨");
    EXPECT_EQ(hostRecord.member_groupid, "group-820");
    EXPECT_EQ(hostRecord.member_live_url, show.member_live_url);
    // One viewer has entered, so the count is 1. The post in the art circle shows the same number,
    // and it stays there after the show has ended.
    EXPECT_EQ(hostRecord.live_watch_number, 1);
    auto post = circlePost(viewerKey, show.trace_id);
    ASSERT_TRUE(post) << "the show's post in the art circle of the host's followers";
    EXPECT_EQ(post->is_live, 1);
    EXPECT_EQ(post->trace_content, "现场写生：西湖");
    EXPECT_EQ(post->live_watch_number, 1);
    EXPECT_EQ(errorOf(replay(show.trace_id)).domain, "该直播没有回放") << "no replay while it runs";

    live::PlayerOptions options;
    options.packetTimeout = 5;
    auto player = live::Player::create(hostRecord.member_live_url, options);
    player->play();
    // Reaching Playing needs the whole way from the push through the ingest to the decoder, so the
    // limit is a generous 60 seconds.
    EXPECT_TRUE(runUntil([&] { return player->status() == live::PlayerStatus::Playing; }, 60))
        << "the viewer plays what the host pushes";
    EXPECT_TRUE(player->currentFrame());

    // The stop request goes out while the push is still running, so the show ends by the host's
    // word and not because its stream disappeared. The next test covers that other case.
    auto stopped = stop(hostKey, show.trace_id, stream.id());
    EXPECT_TRUE(stopped.result) << (stopped.error ? stopped.error->domain : "");
    session->destroy();
    auto after = hall(viewerKey);
    ASSERT_TRUE(after.result);
    EXPECT_TRUE(after.result->empty());
    EXPECT_EQ(errorOf(enter(viewerKey, 15, show.trace_id)), (base::Error{"该直播已结束", -1}));
    auto ended = circlePost(viewerKey, show.trace_id);
    ASSERT_TRUE(ended);
    // is_live was 1 while the show ran and is 2 now. The replay request, refused earlier, is
    // accepted from here on.
    EXPECT_EQ(ended->is_live, 2) << "the post offers the replay";
    EXPECT_EQ(ended->live_watch_number, 1);
    EXPECT_FALSE(ended->live_url.empty());
    EXPECT_TRUE(replay(show.trace_id).result);
}

// A host who lost the network sends no StopShow: the sandbox learns from its
// ingest that the stream has stopped and ends the show once its grace is out.
TEST_F(SandboxLiveTest, AShowWhoseStreamStopsWithoutStopShowLeavesTheHallOnceItsGraceIsOut) {
    base::RunLoop::main().useRealClock();
    // The grace is cut to one second, so the test need not sit out the ordinary one. It applies to
    // both hosts: the one whose stream will stop and the one who never publishes.
    auto sandbox = startSandbox({"--live-grace-seconds", "1"});
    std::string hostKey = keyOf(kSampleLogin);
    // A second host whose push never gets going.
    std::string idleKey = keyOf("zhouruoxi");

    auto started = startShow(hostKey, "现场写生：西湖");
    ASSERT_TRUE(started.result) << (started.error ? started.error->domain : "");
    const auto& show = **started.result;
    live::StreamDescription stream(base::Value::parse(show.streamJson, nullptr, false));
    auto session = push(stream);
    ASSERT_TRUE(session);
    ASSERT_TRUE(startShow(idleKey, "油画课").result);

    // The sandbox looks at its ingest when asked, so the hall is asked again
    // (at a gentle pace) until it shows the hosts expected.
    auto hallComesTo = [&](const std::set<int>& hosts) {
        std::set<int> listed;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            auto answer = hall(hostKey);
            if (!answer.result) return false;
            listed.clear();
            for (const auto& entry : *answer.result) listed.insert(entry->member_id);
            if (listed == hosts) return true;
            // The condition is never true, so this is a pause of a tenth of a second during which
            // the main loop keeps working. A plain sleep would hold up the push and the callbacks.
            base::RunLoop::main().runUntil([] { return false; }, 0.1);
        }
        ADD_FAILURE() << "the hall lists " << listed.size() << " hosts";
        return false;
    };
    // Two shows were started, those of members 15 and 16. Member 16 never pushed and drops out
    // after the grace, while 15 has to remain although its show is older.
    EXPECT_TRUE(hallComesTo({15})) << "the show never published ends; the one publishing outlives its grace";

    // The host's network goes: its push ends without a word to the sandbox.
    session->destroy();
    EXPECT_TRUE(hallComesTo({})) << "the show whose stream stopped leaves the hall";
    // The log gives the reason as well, which shows that the show ended because of its stream and
    // not in some other way.
    EXPECT_TRUE(sandbox->waitFor(std::regex("the show of member 15 ended: its stream stopped")));
    EXPECT_EQ(errorOf(enter(idleKey, 15, show.trace_id)), (base::Error{"该直播已结束", -1}));
    auto gift = play<LiveShowModelPtr>([&](auto& o) {
        MemberModel::givingGiftWithKey(idleKey, 15, 5, o.start(), o.success(), o.failure());
    });
    EXPECT_EQ(errorOf(gift).domain, "该主播当前没有直播");
    // A StopShow that comes late gets the ordinary answer for an ended show, so a host returning
    // to the network is told what happened.
    EXPECT_EQ(errorOf(stop(hostKey, show.trace_id, stream.id())), (base::Error{"该直播已结束", -1}))
        << "the host's StopShow once its network is back";
    auto post = circlePost(hostKey, show.trace_id);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->is_live, 2) << "its post offers the replay";
}

// First tries requests that must not affect a running show, then restarts the sandbox to see what
// becomes of the show, its post and the session keys.
TEST_F(SandboxLiveTest, OnlyTheHostConfirmsOrStopsAShowAndShowsEndWithTheSandbox) {
    auto sandbox = startSandbox();
    std::string hostKey = keyOf(kSampleLogin);
    std::string viewerKey = keyOf("zhouruoxi");
    auto started = startShow(hostKey, "油画课");
    ASSERT_TRUE(started.result) << (started.error ? started.error->domain : "");
    int traceId = (*started.result)->trace_id;
    std::string streamId = streamIdOf(**started.result);

    struct Case {
        std::string name;
        std::function<base::Error()> call;
        base::Error expected;
    };
    const std::vector<Case> cases = {
        {"a viewer stops the host's show", [&] { return errorOf(stop(viewerKey, traceId, streamId)); },
         {"只有主播可以操作该直播", -1}},
        {"a viewer confirms it", [&] { return errorOf(stick(viewerKey, traceId, streamId)); },
         {"只有主播可以操作该直播", -1}},
        {"the host stops another stream", [&] { return errorOf(stop(hostKey, traceId, "z1.live.other")); },
         {"该直播已结束", -1}},
        {"a viewer enters with the wrong host", [&] { return errorOf(enter(viewerKey, 16, traceId)); },
         {"该直播已结束", -1}},
        {"a start without a session", [&] { return errorOf(startShow("forged-key", "油画课")); }, {"请登录", 0}},
        {"a start with blank text", [&] { return errorOf(startShow(hostKey, " \n ")); }, {"内容为空", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    auto running = hall(viewerKey);
    ASSERT_TRUE(running.result);
    // One entry means that no refused stop ended the show and that neither refused start added
    // another.
    EXPECT_EQ(running.result->size(), 1u) << "refused requests leave the show running";

    // Stopped explicitly because the assignment below evaluates its right side first: without this
    // line the new sandbox would start on the same data folder while the old one was still
    // running.
    sandbox->stop();
    sandbox = startSandbox();
    auto afterRestart = hall(viewerKey);
    ASSERT_TRUE(afterRestart.result) << "the session key outlives the restart";
    EXPECT_TRUE(afterRestart.result->empty()) << "a show of an earlier run is not offered";
    auto post = circlePost(hostKey, traceId);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->is_live, 2) << "its post offers the replay, not a room";
    EXPECT_EQ(errorOf(enter(viewerKey, 15, traceId)), (base::Error{"该直播已结束", -1}));
}

// Follows both balances through a series of gifts. The giver begins with 40 to spend and the host
// with 12 received, and each row continues from the balances the row before it left.
TEST_F(SandboxLiveTest, AGiftMovesItsPriceFromTheGiversDorloToTheHostsAndNoMore) {
    auto sandbox = startSandbox();
    std::string hostKey = keyOf(kSampleLogin);  // 林墨, 12 received
    std::string viewerKey = keyOf("zhouruoxi");  // 40 to spend
    auto give = [&](const std::string& key, int host, int amount) {
        return play<LiveShowModelPtr>([&](auto& o) {
            MemberModel::givingGiftWithKey(key, host, amount, o.start(), o.success(), o.failure());
        });
    };
    // The amount is a valid gift and the giver could pay it, so the refusal is due to the missing
    // show alone. The first row below still finds the host at 12.
    EXPECT_EQ(errorOf(give(viewerKey, 15, 25)).domain, "该主播当前没有直播");
    auto started = startShow(hostKey, "工笔牡丹");
    ASSERT_TRUE(started.result) << (started.error ? started.error->domain : "");

    // hostTotal is checked after every row, giverLeft only where a gift was given. An amount
    // wrongly taken by a refused row would therefore show in the next gift that goes through.
    struct Case {
        const char* what;
        std::string key;
        int host;
        int amount;
        std::string refusal;  // empty: given
        int giverLeft;
        int hostTotal;
    };
    // The two gifts carry the sums: 25 turns 40 and 12 into 15 and 37, then 5 turns them into 10
    // and 42. Between them another 25 is refused because 15 are left, and the rose that follows
    // proves that the refusal cost nothing.
    const Case cases[] = {
        {"a price no gift has", viewerKey, 15, 3, "没有这个礼物", 40, 12},
        {"a negative amount", viewerKey, 15, -25, "没有这个礼物", 40, 12},
        {"a host not on the air", viewerKey, 17, 25, "该主播当前没有直播", 40, 12},
        {"the host to the own show", hostKey, 15, 5, "不能给自己送礼物", 40, 12},
        {"a red packet", viewerKey, 15, 25, "", 15, 37},
        {"more than is left", viewerKey, 15, 25, "Dorlo不足", 15, 37},
        {"what is left covers a rose", viewerKey, 15, 5, "", 10, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto given = give(c.key, c.host, c.amount);
        if (c.refusal.empty()) {
            ASSERT_TRUE(given.result) << (given.error ? given.error->domain : "");
            const auto& answer = **given.result;
            ASSERT_TRUE(answer.member_info_give && answer.member_info_get);
            EXPECT_EQ(answer.member_info_give->member_ava_dorlo, c.giverLeft);
            EXPECT_EQ(answer.member_info_give->HX_userName, "kovi_16");
            EXPECT_EQ(answer.member_info_give->member_nick, "周若溪");
            EXPECT_EQ(answer.member_info_get->member_rec_dorlo, c.hostTotal);
            EXPECT_EQ(answer.member_info_get->member_id, 15);
        } else {
            EXPECT_EQ(errorOf(given).domain, c.refusal);
        }
        // Enters the room anew after each row, because a refused gift returns no record from which
        // the host's total could be read.
        auto host = enter(viewerKey, 15, (*started.result)->trace_id);
        ASSERT_TRUE(host.result);
        EXPECT_EQ((*host.result)->member_rec_dorlo, c.hostTotal) << "what viewers entering now see";
    }
}

// The processes running with the sandbox's data folder in their command line
// (a zombie's is empty: it runs no more).
std::vector<pid_t> processesUnder(const std::filesystem::path& folder) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // /proc also holds entries that are not processes. Keeping names made of digits alone
        // leaves the process ids and lets stoi below convert them.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        // The arguments are separated by zero bytes, so the file is read byte by byte into a
        // string that may contain them. A process that ends before its file is opened gives an
        // empty line and does not match.
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Leaves out the test program itself, in case the folder appears in its own command line.
        if (line.find(folder.string()) != std::string::npos && std::stoi(name) != ::getpid()) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

TEST_F(SandboxLiveTest, ASandboxKilledOutrightLeavesNoIngestAndItsFolderGoesAtTheNextStart) {
    auto sandbox = startSandbox();
    std::string hostKey = keyOf(kSampleLogin);
    auto started = startShow(hostKey, "夜景写生");
    ASSERT_TRUE(started.result) << (started.error ? started.error->domain : "");
    // The search uses this subfolder and not the data folder itself, which can also stand in the
    // sandbox's own command line and would then make the sandbox count as an ingest.
    const auto ingestFolder = dataDir / "rtmp";
    std::vector<pid_t> ingests;
    for (pid_t pid : processesUnder(ingestFolder)) ingests.push_back(pid);
    ASSERT_EQ(ingests.size(), 1u) << "the show's nginx, its files under the data folder";

    // SIGKILL cannot be caught, so the sandbox gets no chance to stop its child or tidy its
    // folder. The ingest has to end without its help.
    sandbox->signal(SIGKILL);
    // A process ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
    // Waiting also makes sure that it is gone before its ingest is looked for.
    EXPECT_EQ(sandbox->wait(10), 128 + SIGKILL);
    EXPECT_TRUE(runUntil([&] { return processesUnder(ingestFolder).empty(); }, 10)) << "nginx outlived the sandbox";
    // Makes sure there is something to remove, so that the check after the next start means
    // something.
    EXPECT_FALSE(std::filesystem::is_empty(ingestFolder)) << "what the killed sandbox left";

    sandbox = startSandbox();
    // No show has been started in the new run, so nothing has had reason to create the folder
    // again, and its absence comes from the cleaning at the start.
    EXPECT_FALSE(std::filesystem::exists(ingestFolder)) << "removed at the next start";
}

TEST_F(SandboxLiveTest, WithoutNginxAStartIsRefusedAndTheLogNamesWhatToInstall) {
    // The child takes its environment at launch, so the variable has to be set before
    // startSandbox. The destructor removes it even when an assertion leaves the test early, so
    // sandboxes started by later tests in this process do not inherit it.
    struct ScopedVariable {
        ScopedVariable() { ::setenv("KOVI_SANDBOX_NGINX", "/nonexistent/nginx", 1); }
        ~ScopedVariable() { ::unsetenv("KOVI_SANDBOX_NGINX"); }
    } missingNginx;
    auto sandbox = startSandbox();
    std::string hostKey = keyOf(kSampleLogin);
    auto started = startShow(hostKey, "现场写生：西湖");
    // The host gets a general text, while the hint about what to install goes to the sandbox's
    // log, which the next check reads.
    EXPECT_EQ(errorOf(started), (base::Error{"直播服务暂不可用，请稍后再试", 0}));
    EXPECT_TRUE(sandbox->waitFor(std::regex("no live shows: .*nginx-light")));
    auto listed = hall(hostKey);
    // Only starting a show is refused. The hall still answers, and its empty list shows that the
    // failed start left no entry behind.
    ASSERT_TRUE(listed.result) << "the sandbox keeps serving";
    EXPECT_TRUE(listed.result->empty());
}

}  // namespace
}  // namespace kovi::testing
