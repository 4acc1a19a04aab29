/*
 * Feeds raw reply bytes to ResultsModel and pins down what comes out: the state, the message, the
 * datas and the alert, if one is due. The envelope tests go through decode, and alerts land in the
 * fixture's shared presenter, which has to be cleared between rows that expect different ones.
 * Text that is not a JSON envelope and JSON of the wrong shape both read as state 0, each with its
 * own fixed message. filterHTML is tested apart from the fixture, first by a table and then
 * against referenceFilter, a slow second implementation.
 */
#include "app/QivCore/ResultsModel.hpp"

#include <gtest/gtest.h>

#include <random>

#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

using kovi::testing::RecordedAlert;

class ResultsModelTest : public kovi::testing::QivTest {
protected:
    // Builds a fresh model per call, so nothing carries over from one reply to the next; only the
    // presenter outlives it.
    ResultsModel decode(std::string_view bytes) {
        ResultsModel r;
        r.initWithData(bytes);
        return r;
    }
};

// Removing tag by tag in the order a scan meets them, the plain way.
std::string referenceFilter(const std::string& text) {
    // The scan reads text while the cuts go to work, so positions found in text stay valid however
    // much work shrinks. When the same tag stands twice, the first pass cuts both copies and the
    // second finds nothing left to cut.
    std::string work = text;
    std::size_t pos = 0;
    while (true) {
        auto lt = text.find('<', pos);
        if (lt == std::string::npos) break;
        auto gt = text.find('>', lt + 1);
        // An unclosed "<" ends the scan and stays in the result, as in "tail <open".
        if (gt == std::string::npos) break;
        std::string tag = text.substr(lt, gt - lt + 1);
        std::string next;
        // Cuts each copy of the tag, not just the one at lt. A tag holds at least its two
        // brackets, so i moves forward on either branch.
        for (std::size_t i = 0; i < work.size();) {
            if (work.compare(i, tag.size(), tag) == 0) {
                i += tag.size();
            } else {
                next += work[i++];
            }
        }
        work = next;
        pos = gt + 1;
    }
    return work;
}

// The state may be a number or a boolean, so 1.0 and true both read as 1, but the string "1" and
// null are refused. A bare number or string is valid JSON yet counts as not JSON here, while an
// array or object of the wrong shape is a broken envelope and raises an alert.
TEST_F(ResultsModelTest, EveryOutcomeRowGivesItsStateMessageAndAlert) {
    const std::string stateAlert(ResultsModel::kStateAlert);
    const std::string emptyAlert(ResultsModel::kEmptyDatasAlert);
    const std::string datasAlert(ResultsModel::kDatasAlert);
    const std::string broken(ResultsModel::kBrokenEnvelope);
    const std::string notJson(ResultsModel::kNotJson);
    struct Case {
        std::string reply;
        int state;
        std::string message;
        std::string alert;  // "" for none
    } cases[] = {
        {R"({"state":1,"datas":[{"a":1}]})", 1, "", ""},
        {R"({"state":1,"datas":{}})", 1, "", ""},
        {R"({"state":1,"datas":"成功"})", 1, "成功", ""},
        {R"({"state":2,"datas":"密码错误"})", 2, "密码错误", ""},
        {R"({"state":0,"datas":"<b>密码错误</b>"})", 0, "密码错误", ""},
        {R"({"state":-3,"datas":[]})", -3, "", ""},
        {R"({"state":1.0,"datas":"x"})", 1, "x", ""},
        {R"({"state":true,"datas":"x"})", 1, "x", ""},
        {"<html><body>Server Error</body></html>", 0, notJson, ""},
        {"", 0, notJson, ""},
        {"12", 0, notJson, ""},
        {R"("text")", 0, notJson, ""},
        {R"({"state":1,"datas":"x"} trailing)", 0, notJson, ""},
        {R"({"datas":"x"})", 0, broken, stateAlert},
        {R"({"state":"1","datas":"x"})", 0, broken, stateAlert},
        {R"({"state":null,"datas":"x"})", 0, broken, stateAlert},
        {"{}", 0, broken, stateAlert},
        {R"([{"state":1,"datas":"x"}])", 0, broken, stateAlert},
        {R"({"state":1,"datas":""})", 0, broken, emptyAlert},
        {R"({"state":1})", 0, broken, datasAlert},
        {R"({"state":1,"datas":null})", 0, broken, datasAlert},
        {R"({"state":1,"datas":5})", 0, broken, datasAlert},
        {R"({"state":1,"datas":false})", 0, broken, datasAlert},
    };
    for (const auto& c : cases) {
        // The rows share one presenter; without this a row would also see the alert of the row
        // before it.
        presenter->alerts.clear();
        auto r = decode(c.reply);
        EXPECT_EQ(r.GetState(), c.state) << c.reply;
        EXPECT_EQ(r.GetResponseMsg(), c.message) << c.reply;
        // Holds for the refused rows too: they hand out the failure text, not the "x" their datas
        // carried.
        EXPECT_EQ(r.datasString(), c.message) << c.reply;
        if (c.alert.empty()) {
            EXPECT_TRUE(presenter->alerts.empty()) << c.reply;
        } else {
            // Comparing the whole list also proves that exactly one alert was shown.
            EXPECT_EQ(presenter->alerts,
                      (std::vector<RecordedAlert>{{"系统debug 请联系模型", c.alert, "确定"}}))
                << c.reply;
        }
    }
}

TEST_F(ResultsModelTest, DatasComeBackUnchangedAndEmptyWhenTheEnvelopeIsBroken) {
    // Only the markup inside the text goes; the array, the object and the member name keep their
    // places.
    auto ok = decode(R"({"state":1,"datas":[{"goods_name":"<i>春</i>山"}]})");
    EXPECT_EQ(ok.GetDatas()[0]["goods_name"], "春山");
    auto broken = decode(R"({"state":1,"datas":null})");
    EXPECT_FALSE(broken.mDict());
    // The reply's datas was null, yet GetDatas gives an empty object.
    EXPECT_TRUE(broken.GetDatas().is_object());
    EXPECT_TRUE(broken.GetDatas().empty());
}

TEST_F(ResultsModelTest, BadBytesEndInTheFailureTextWithoutAlert) {
    // The brackets balance, so depth alone makes this reply fail. deepEnvelope does the same with
    // 500 levels inside an otherwise proper envelope.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string deepEnvelope = R"({"state":1,"datas":)" + std::string(500, '[') + std::string(500, ']') + "}";
    std::string huge = R"({"state":1,"datas":")" + std::string(5 * 1024 * 1024, 'x');  // cut, no end
    // Read whole, half a million names in one object would take minutes.
    std::string manyNames = R"({"state":1,"datas":{)";
    // The comma goes before each name but the first, and the index keeps the names distinct, so
    // none of them repeats.
    for (int i = 0; i < 500000; ++i) manyNames += (i ? ",\"n" : "\"n") + std::to_string(i) + "\":1";
    manyNames += "}}";
    struct Case {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"not UTF-8", "{\"state\":1,\"datas\":\"\xff\xfe\"}"},
        {"overlong UTF-8", "{\"state\":1,\"datas\":\"\xc0\xaf\"}"},
        // The parser alone checks the bytes of a reply that parses.
        {"UTF-16 surrogate as UTF-8", "{\"state\":1,\"datas\":\"\xed\xa0\x80\"}"},
        {"past U+10FFFF", "{\"state\":1,\"datas\":\"\xf4\x90\x80\x80\"}"},
        {"not UTF-8 in a name", "{\"state\":1,\"datas\":{\"\xff\":\"a\"}}"},
        {"not UTF-8 around markup", "<p>{\"state\":1,\"datas\":\"\xff\"}</p>"},
        {"deep array", deep},
        {"deep datas", deepEnvelope},
        {"5 MB unterminated", huge},
        {"an object of half a million names", manyNames},
    };
    for (const auto& c : cases) {
        auto r = decode(c.bytes);
        EXPECT_EQ(r.GetState(), 0) << c.name;
        EXPECT_EQ(r.GetResponseMsg(), ResultsModel::kNotJson) << c.name;
    }
    // Nothing clears the list inside the loop, so one check here covers all the rows.
    EXPECT_TRUE(presenter->alerts.empty());
}

TEST_F(ResultsModelTest, AFiveMegabyteReplyDecodes) {
    std::string big = R"({"state":1,"datas":[)";
    for (int i = 0; i < 50000; ++i) {
        if (i) big += ',';
        big += R"({"goods_name":"<span>作品</span>)" + std::to_string(i) + R"(","goods_price":"12.50"})";
    }
    big += "]}";
    // Each element takes about 64 bytes, so 50000 of them come to some 3.2 million, just over the
    // 3145728 asked for. Shortening the element's text would stop the test here.
    ASSERT_GT(big.size(), 3u * 1024 * 1024);
    auto r = decode(big);
    EXPECT_EQ(r.GetState(), 1);
    EXPECT_EQ(r.GetDatas().size(), 50000u);
    EXPECT_EQ(r.GetDatas()[49999]["goods_name"], "作品49999");

    // As many names in one object as a reply may have, each array element an object of its own.
    std::string widest = R"({"state":1,"datas":{)";
    // Two names short of the limit, because "list" and "last" bring the object to exactly
    // kMaxNames. The names "a" and "b" belong to the element objects and are not counted with it.
    for (std::size_t i = 0; i < ResultsModel::kMaxNames - 2; ++i) widest += "\"n" + std::to_string(i) + "\":1,";
    widest += R"("list":[{"a":1},{"b":2}],"last":1}})";
    auto wide = decode(widest);
    EXPECT_EQ(wide.GetState(), 1);
    EXPECT_EQ(wide.GetDatas().size(), ResultsModel::kMaxNames);
    EXPECT_EQ(wide.GetDatas()["last"], 1);
}

// The first two rows put a "<" in one value and a ">" in a later one. Filtering the raw bytes
// would cut everything between them, so the texts have to be filtered one by one after parsing.
TEST_F(ResultsModelTest, TagsGoInsideEachTextOnItsOwnAndNeverJoinTwoValues) {
    struct Case {
        const char* what;
        std::string reply;
        int state;
        std::string datas;  // as JSON
    } cases[] = {
        {"a heart in one member and a comparison in another",
         R"({"state":1,"datas":[{"member_nick":"甲","member_profile":"I <3 this"},{"member_nick":"乙"},)"
         R"({"member_nick":"丙","member_profile":"a > b"}]})",
         1,
         R"([{"member_nick":"甲","member_profile":"I <3 this"},{"member_nick":"乙"},)"
         R"({"member_nick":"丙","member_profile":"a > b"}])"},
        {"a '<' and a '>' whose joining would break the JSON",
         R"({"state":1,"datas":[{"a":"x <"},{"b":"\" > y"}]})", 1, R"([{"a":"x <"},{"b":"\" > y"}])"},
        {"markup inside one text",
         R"({"state":1,"datas":[{"goods_name":"<b>春</b>山","goods_body":"x<y and z>w"}]})", 1,
         R"([{"goods_name":"春山","goods_body":"xw"}])"},
        {"a refusal with a lone '<'", R"({"state":0,"datas":"出价须 < 100"})", 0, R"("出价须 < 100")"},
        {"names keep their brackets", R"({"state":1,"datas":{"<k>":"<i>v</i>"}})", 1, R"({"<k>":"v"})"},
        {"an envelope wrapped in markup",
         R"(<div class="debug"><!-- 0.02s --></div>{"state":1,"datas":"ok"})", 1, R"("ok")"},
        {"a wrapped envelope with markup inside", R"(<p>{"state":2,"datas":"<b>库存不足</b>"}</p>)", 2,
         R"("库存不足")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = decode(c.reply);
        EXPECT_EQ(r.GetState(), c.state);
        // Compares parsed values, so the spelling of the JSON does not matter, only its content.
        EXPECT_EQ(r.GetDatas(), base::Value::parse(c.datas));
        EXPECT_TRUE(presenter->alerts.empty());
    }
}

// A tag runs from a "<" to the next ">", whatever lies between, so "x<y and z>w" becomes "xw". A
// bracket without a partner stays.
TEST(FilterHTMLTest, RemovesEveryTagWhereverItStands) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"no tags here", "no tags here"},
        {"a<b>c", "ac"},
        {"x<y and z>w", "xw"},
        {"a < b", "a < b"},
        {"<p>one</p><p>two</p>", "onetwo"},
        {"tail <open", "tail <open"},
        {"a>b<c", "a>b<c"},
        {"<>", ""},
        {"<a<b>c>", "c>"},
        {"<b>x</b> and later <b>y</b>", "x and later y"},
        {"{\"datas\":\"<font color=red>价格</font>\"}", "{\"datas\":\"价格\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultsModel::filterHTML(c.in), c.out) << c.in;
}

TEST(FilterHTMLTest, AgreesWithTagByTagRemovalOnRandomMarkup) {
    // Texts where every stretch up to a ">" holds at most one "<", which is what
    // markup looks like; stray ">" and an unclosed "<" at the end included.
    std::mt19937 rng(7);
    const std::string pieces[] = {"a", "b", "中", " ", ">", "<b>", "</b>", "<i>", "<x y>", "<b", "<"};
    // The generator has a fixed seed and is reduced with plain %, not a standard distribution, so
    // the same texts come up on every platform and a failure can be repeated.
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int n = static_cast<int>(rng() % 12);
        bool open = false;
        for (int i = 0; i < n; ++i) {
            const std::string& p = pieces[rng() % std::size(pieces)];
            bool opens = p.find('<') != std::string::npos && p.find('>') == std::string::npos;
            // A second "<" before the closing ">" would make the reference unfit to compare with.
            // In "<b><a<b>" it first cuts both copies of "<b>", leaving "<a", and then no longer
            // finds the longer tag. A skipped piece still uses up its turn, so texts may be
            // shorter than n pieces.
            if (open && p.find('<') != std::string::npos) continue;
            text += p;
            if (opens) open = true;
            if (p.find('>') != std::string::npos) open = false;
        }
        ASSERT_EQ(ResultsModel::filterHTML(text), referenceFilter(text)) << text;
    }
}

}  // namespace
