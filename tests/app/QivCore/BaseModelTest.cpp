/*
 * Pins down how records are filled from JSON and written back as request parameters, using a probe
 * record with a field of each kind. Most tests pass a small JSON text through probe and compare
 * the typed fields, with tables of cases for text, numbers and money; others run genPostPara on
 * the result or check the parameter formatters. The last group builds request addresses and
 * compares them with the fixture server's base address. A failing case in a table prints its
 * input.
 */
#include "app/QivCore/BaseModel.hpp"

#include <gtest/gtest.h>

#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

using base::Value;

// A record holding one field of every kind the table knows.
class ProbeRecord : public BaseModel {
public:
    std::string text;
    int count = 0;
    long long big = 0;
    short small = 0;
    bool flag = false;
    float ratio = 0;
    double amount = 0;
    Money price;
    // Optional, unlike price, so that a missing or unreadable amount can be told from a real zero.
    std::optional<Money> freight;
    std::vector<Value> items;
    std::optional<Value> extra;
    // Of the record's own type, which lets the tests nest to any depth without a second class.
    std::shared_ptr<ProbeRecord> child;
    std::vector<std::shared_ptr<ProbeRecord>> children;
    std::string renamed;

    // Declares, among other things, the classFieldTable defined below.
    KOVI_RECORD_CLASS(ProbeRecord)
};

// The order of this list matters: genPostPara is expected to write the fields in it. The table is
// built once and shared. The "renamed" field is tied to the key "desc" to cover a member whose
// name differs from its JSON key.
const record::FieldTable& ProbeRecord::classFieldTable() {
    static const auto table =
        record::FieldTable::of(KOVI_RECORD_FIELD(ProbeRecord, text), KOVI_RECORD_FIELD(ProbeRecord, count),
                               KOVI_RECORD_FIELD(ProbeRecord, big), KOVI_RECORD_FIELD(ProbeRecord, small),
                               KOVI_RECORD_FIELD(ProbeRecord, flag), KOVI_RECORD_FIELD(ProbeRecord, ratio),
                               KOVI_RECORD_FIELD(ProbeRecord, amount), KOVI_RECORD_FIELD(ProbeRecord, price),
                               KOVI_RECORD_FIELD(ProbeRecord, freight), KOVI_RECORD_FIELD(ProbeRecord, items),
                               KOVI_RECORD_FIELD(ProbeRecord, extra), KOVI_RECORD_FIELD(ProbeRecord, child),
                               KOVI_RECORD_FIELD(ProbeRecord, children),
                               KOVI_RECORD_FIELD(ProbeRecord, renamed))
            .withKey("renamed", "desc");
    return table;
}

// Takes JSON text rather than a Value so that cases can include things that are not objects at
// all.
std::shared_ptr<ProbeRecord> probe(std::string_view json) { return makeRecord<ProbeRecord>(Value::parse(json)); }

// Scalars turn into text by value, so 3.0 becomes "3" and true becomes "1", while null, lists and
// objects give an empty text. The 20-digit case is the largest unsigned 64-bit number, which a
// signed or floating-point detour would change. Direction overrides, embeddings and isolates are
// removed, but the plain direction marks stay.
TEST(BaseModelTest, TextFieldsTakeTheTextOfAnyScalarAndEmptyForTheRest) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"("abc")", "abc"},  {"3", "3"},       {"-12", "-12"}, {"12.5", "12.5"}, {"3.0", "3"},
        {"true", "1"},        {"false", "0"},   {"null", ""},   {"[1,2]", ""},    {R"({"a":1})", ""},
        {"18446744073709551615", "18446744073709551615"},
        // A name never reorders what it shows: "evil" stays "evil", not "live".
        {R"("\u202Eevil")", "evil"}, {R"("a\u202Db\u202Cc\u202Ad\u202Be")", "abcde"},
        {R"("\u2067名字\u2069\u2066x\u2068y")", "名字xy"},
        {R"("\u200F\u200E\u061C marks stay")", "\u200F\u200E\u061C marks stay"},
    };
    for (const auto& c : cases) {
        // The case is pasted in as raw JSON, which is why text cases bring their own quotes.
        auto r = probe(std::string(R"({"text":)") + c.json + "}");
        EXPECT_EQ(r->text, c.expected) << c.json;
    }
}

// One value is read as an integer, a double and a flag, since the three follow different rules.
// "12.5e1x" gives 12 as an integer, which stops at the point, but 125 as a double, which takes the
// exponent. The flag does not simply follow the integer: 0.5 is true though its count is 0, "Yes"
// is true without any number, and "007" is false though it reads as 7.
TEST(BaseModelTest, NumberFieldsReadNumbersAndLeadingNumbersOfTextsElseZero) {
    struct Case {
        const char* json;
        int count;
        double amount;
        bool flag;
    } cases[] = {
        {"15", 15, 15, true},
        {R"("15")", 15, 15, true},
        {R"("  -7abc")", -7, -7, true},
        {R"("abc")", 0, 0, false},
        {"null", 0, 0, false},
        {"3.9", 3, 3.9, true},
        {"-3.9", -3, -3.9, true},
        {R"("12.5e1x")", 12, 125, true},
        {"true", 1, 1, true},
        {"[1]", 0, 0, false},
        {"1e300", 2147483647, 1e300, true},
        {R"("99999999999999999999")", 2147483647, 1e20, true},
        {R"("Yes")", 0, 0, true},
        {R"("  true")", 0, 0, true},
        {R"("0")", 0, 0, false},
        {R"("007")", 7, 7, false},
        {"0.5", 0, 0.5, true},
    };
    for (const auto& c : cases) {
        std::string v = c.json;
        auto r = probe(R"({"count":)" + v + R"(,"amount":)" + v + R"(,"flag":)" + v + "}");
        EXPECT_EQ(r->count, c.count) << v;
        EXPECT_DOUBLE_EQ(r->amount, c.amount) << v;
        EXPECT_EQ(r->flag, c.flag) << v;
    }
    // Narrow fields clamp too: wrapping 70000 into 16 bits would give 4464 instead of 32767.
    EXPECT_EQ(probe(R"({"small":70000})")->small, 32767);
    EXPECT_EQ(probe(R"({"big":"-9000000000"})")->big, -9000000000LL);
}

// The cases sit on both sides of the 64-bit limits, where a reader that builds the number digit by
// digit could overflow. 922337203685477580 is the maximum without its last digit and must stay
// exact; one digit more can pass the limit. Leading blanks, a plus sign and trailing letters must
// not change the clamping.
TEST(BaseModelTest, IntegerTextsAtAndPastTheEdgesOfTheRangeClampWithoutOverflow) {
    constexpr long long max = std::numeric_limits<long long>::max();
    constexpr long long min = std::numeric_limits<long long>::min();
    struct Case {
        const char* text;
        long long big;
    } cases[] = {
        {"9223372036854775807", max},       {"9223372036854775808", max},
        {"9223372036854775809", max},       {"92233720368547758070", max},
        {"-9223372036854775808", min},      {"-9223372036854775809", min},
        {"-9223372036854775807", min + 1},  {"922337203685477580", 922337203685477580LL},
        {"  +9223372036854775810x", max},   {"-99999999999999999999999", min},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(probe(std::string(R"({"big":")") + c.text + R"("})")->big, c.big) << c.text;
        // Each of these texts is far outside the range of int, so the count must be the int limit
        // on the side of its sign.
        EXPECT_EQ(probe(std::string(R"({"count":")") + c.text + R"("})")->count,
                  c.big < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max())
            << c.text;
    }
    EXPECT_FLOAT_EQ(probe(R"({"ratio":"0.25"})")->ratio, 0.25f);
}

// Amounts must be exact in fen, which rules out multiplying a double by 100 and cutting it off:
// 4.35 would give 434. Half a fen rounds away from zero, so "0.005" is 1 and "-1.005" is -101. A
// trailing unit is ignored, but text without a leading number is no amount, and neither is true,
// although number fields read that as 1. 1e20 is refused rather than clamped, because its fen do
// not fit in 64 bits.
TEST(BaseModelTest, MoneyFieldsHoldTheExactFenOfTheReplysNumberOrText) {
    struct Case {
        const char* json;
        std::optional<long long> fen;  // nothing: not an amount, so 0 or an absent freight
    } cases[] = {
        {R"("19.99")", 1999},
        {"19.99", 1999},
        {R"("150000.01")", 15000001},
        {"1234567.89", 123456789},
        {"150000.01", 15000001},
        {"0.1", 10},
        {"4.35", 435},
        {"12", 1200},
        {R"("12.50")", 1250},
        {R"(" 12.5元")", 1250},
        {R"("1e3")", 100000},
        {"-0.01", -1},
        {R"("0.005")", 1},
        {R"("-1.005")", -101},
        {"9999999999999.99", 999999999999999LL},  // 15 significant digits
        {R"("abc")", std::nullopt},
        {R"("包邮")", std::nullopt},
        {R"("")", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
        {"1e20", std::nullopt},
        {R"("99999999999999999999")", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string v = c.json;
        auto r = probe(R"({"price":)" + v + R"(,"freight":)" + v + "}");
        // Both fields read the same input: where there is no amount, price falls back to zero and
        // freight stays absent.
        EXPECT_EQ(r->price, Money::fromFen(c.fen.value_or(0))) << v;
        EXPECT_EQ(r->freight, c.fen ? std::optional(Money::fromFen(*c.fen)) : std::nullopt) << v;
    }
    // Back out as the number the server wrote: its request text is that decimal.
    auto r = probe(R"({"price":"19.99","freight":1234567.89})");
    Value p = r->genPostPara();
    EXPECT_EQ(record::textFrom(p["price"]), "19.99");
    EXPECT_EQ(record::textFrom(p["freight"]), "1234567.89");
    // An absent freight must leave its key out altogether instead of sending a zero.
    EXPECT_EQ(probe(R"({"price":"19.99"})")->genPostPara().contains("freight"), false);
    // What genPostPara writes can be read back to the same amount.
    EXPECT_EQ(makeRecord<ProbeRecord>(p)->price, r->price);
}

// A value of the wrong shape is dropped, not converted. A list of plain values keeps all its
// entries, null included, whereas a list of records skips those that are not objects: of five
// children, two remain.
TEST(BaseModelTest, ListsDictionariesAndRecordsTakeOnlyTheirOwnShapes) {
    auto r = probe(R"({"items":[1,"a",null],"extra":{"k":"v"},
                       "child":{"text":"inner","child":{"count":2}},
                       "children":[{"text":"one"},"skip",7,null,{"text":"two"}]})");
    EXPECT_EQ(r->items.size(), 3u);
    ASSERT_TRUE(r->extra);
    EXPECT_EQ((*r->extra)["k"], "v");
    ASSERT_TRUE(r->child);
    EXPECT_EQ(r->child->text, "inner");
    ASSERT_TRUE(r->child->child);
    EXPECT_EQ(r->child->child->count, 2);
    EXPECT_EQ(r->child->child->text, "");
    ASSERT_EQ(r->children.size(), 2u);
    EXPECT_EQ(r->children[1]->text, "two");

    // Each field gets a shape that another field would accept, such as an object for the list; a
    // single object must not become a list of one.
    auto wrong = probe(R"({"items":{"a":1},"extra":[1],"child":"x","children":{"text":"x"}})");
    EXPECT_TRUE(wrong->items.empty());
    EXPECT_FALSE(wrong->extra);
    EXPECT_FALSE(wrong->child);
    EXPECT_TRUE(wrong->children.empty());
}

TEST(BaseModelTest, NewRecordHasEmptyTextsAndListsAndNoNestedRecords) {
    auto r = makeRecord<ProbeRecord>();
    EXPECT_EQ(r->text, "");
    EXPECT_TRUE(r->items.empty());
    EXPECT_TRUE(r->children.empty());
    EXPECT_FALSE(r->child);
    EXPECT_FALSE(r->extra);
    EXPECT_EQ(r->count, 0);
    // Anything but an object leaves the defaults, and unknown keys are ignored.
    for (const char* json : {"null", "[1,2]", R"("text")", "12", R"({"unknown":1,"count":null})"}) {
        auto d = probe(json);
        EXPECT_EQ(d->count, 0) << json;
        EXPECT_EQ(d->text, "") << json;
    }
}

TEST(BaseModelTest, ReadsAFieldFromItsOwnJsonKeyWhenItHasOne) {
    // Both names are present, which shows that the member's own name is not used as a fallback.
    auto r = probe(R"({"desc":"from key","renamed":"ignored"})");
    EXPECT_EQ(r->renamed, "from key");
}

// Two rules show in the expected names: freight and extra are missing because they hold nothing,
// and "renamed" is written under its member name even though it is read from "desc".
TEST(BaseModelTest, GenPostParaHoldsEveryPresentFieldInDeclarationOrder) {
    auto r = probe(R"({"count":4,"child":{"text":"c"}})");
    Value p = r->genPostPara();
    std::vector<std::string> names;
    for (const auto& [k, v] : p.items()) names.push_back(k);
    // Empty texts stay; the absent dictionary is left out; records become dictionaries.
    EXPECT_EQ(names, (std::vector<std::string>{"text", "count", "big", "small", "flag", "ratio", "amount",
                                               "price", "items", "child", "children", "renamed"}));
    EXPECT_EQ(p["text"], "");
    EXPECT_EQ(p["count"], 4);
    EXPECT_EQ(p["child"]["text"], "c");
    // The nested record has no child of its own, so the key is absent there instead of null.
    EXPECT_FALSE(p["child"].contains("child"));
}

// Reals are written with six decimals whatever their size, so 12.5 becomes "12.500000"; integers
// stay plain.
TEST(BaseModelTest, NumbersBecomeParameterTexts) {
    EXPECT_EQ(paramInt(0), "0");
    EXPECT_EQ(paramInt(12), "12");
    EXPECT_EQ(paramInt(-1), "-1");
    EXPECT_EQ(paramReal(12.5f), "12.500000");
    EXPECT_EQ(paramReal(1000.0), "1000.000000");
    EXPECT_EQ(paramReal(-0.1), "-0.100000");
}

// The fixture supplies the server whose base address the expected addresses start with.
class GenerateUrlTest : public kovi::testing::QivTest {};

// Encoding each part separately keeps "a&b=c" a single value, "a%26b%3Dc"; joined first, it would
// split into two parameters. A space becomes %20 and a real plus becomes %2B, so the two cannot be
// confused. Entries with an empty name, an empty value or null vanish, and the rest keep their
// given order, "b" before "a". The number 2.5 stays "2.5", while paramReal has already made it
// "2.500000".
TEST_F(GenerateUrlTest, EncodesEachNameAndValueOnItsOwnAndLeavesOutEmptyOnes) {
    const std::string api = server.baseUrl() + "/mobile/index.php";
    struct Case {
        Value paras;
        std::string query;
    } cases[] = {
        {Value(), ""},
        {Value::object(), ""},
        {{{"curpage", "1"}, {"gc_id", ""}}, "&curpage=1"},
        {{{"keyword", "油画"}}, "&keyword=%E6%B2%B9%E7%94%BB"},
        {{{"q", "a&b=c"}, {"r", "1+1 #2"}}, "&q=a%26b%3Dc&r=1%2B1%20%232"},
        {{{"", "x"}, {"y", ""}, {"z", nullptr}}, ""},
        {{{"n", 3}, {"f", 2.5}, {"p", paramReal(2.5)}}, "&n=3&f=2.5&p=2.500000"},
        {{{"b", "2"}, {"a", "1"}}, "&b=2&a=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseModel::GenerateUrl("member_cart", "cart_list", c.paras),
                  api + "?act=member_cart&op=cart_list" + c.query)
            << c.paras.dump();
    }
    EXPECT_EQ(BaseModel::GenerateCacheUrl("about"), server.baseUrl() + "/mobile/cache/about.html");
}

}  // namespace
