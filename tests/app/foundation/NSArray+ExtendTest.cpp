/*
 * Checks free functions that read lists and parsed JSON without failing on empty, absent or
 * mistyped input. The list part covers first elements, joining and set-like comparison. The
 * dictionary part reads one parsed object through typed getters, each of which answers its own
 * empty value when the key or the kind does not fit.
 */
#include "app/foundation/NSArray+Extend.hpp"

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/NSArray+Additions.hpp"
#include "app/foundation/NSDictionary+Additions.hpp"

namespace {

using Ints = std::vector<int>;

TEST(NSArrayAdditionsTest, TheFirstObjectOfAnEmptyListIsTheEmptyValue) {
    EXPECT_EQ(firstObject(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(firstObject(std::vector<std::string>{}), "");
    EXPECT_EQ(firstObject(Ints{7, 8}), 7);
    // For a JSON value both an empty list and something that is not a list answer null.
    EXPECT_TRUE(firstObject(base::Value::array()).is_null());
    EXPECT_TRUE(firstObject(base::Value("not a list")).is_null());
    EXPECT_EQ(firstObject(base::Value::parse(R"(["a", 2])")), "a");

    Ints list{1, 2};
    removeFirstObject(list);
    EXPECT_EQ(list, Ints{2});
    list.clear();
    // Removing from an empty list leaves it empty instead of failing.
    removeFirstObject(list);
    EXPECT_TRUE(list.empty());
}

TEST(NSArrayExtendTest, ListsJoinAndCompareAsSets) {
    EXPECT_EQ(string(base::Value::parse(R"([1, "b", 2.5])")), "1,b,2.5");
    EXPECT_EQ(string(base::Value::array()), "");

    // Repeats and order do not count, so 1, 2, 2, 3 equals 3, 1, 2. The next line has the extra
    // element in the second list, so looking in one direction alone would miss it.
    EXPECT_TRUE(compareIgnoreObjectOrderWithArray(Ints{1, 2, 2, 3}, Ints{3, 1, 2}));
    EXPECT_FALSE(compareIgnoreObjectOrderWithArray(Ints{1, 2}, Ints{1, 2, 4}));
    EXPECT_TRUE(compareIgnoreObjectOrderWithArray(Ints{}, Ints{}));

    // The result follows the first list, with its order and repeats: both 2s stay here, and both
    // go in the difference below.
    EXPECT_EQ(arrayForIntersectionWithOtherArray(Ints{1, 2, 2, 3}, Ints{2, 3}), (Ints{2, 2, 3}));
    EXPECT_EQ(arrayForIntersectionWithOtherArray(Ints{}, Ints{2}), Ints{});
    EXPECT_EQ(arrayForMinusWithOtherArray(Ints{1, 2, 2, 3}, Ints{2}), (Ints{1, 3}));
    EXPECT_EQ(arrayForMinusWithOtherArray(Ints{1, 2}, Ints{}), (Ints{1, 2}));
}

TEST(NSDictionaryAdditionsTest, TypedReadsAnswerTheEmptyValueForAbsentNullOrOtherKinds) {
    const auto dict = base::Value::parse(R"({
        "name": "张三", "count": 12, "price": "18.50 元", "gone": null, "flag": true,
        "address": {"city": "杭州"}, "tags": ["a"], "huge": 1e20
    })");
    EXPECT_EQ(objectForKey(dict, "name"), "张三");
    EXPECT_TRUE(objectForKey(dict, "gone").is_null());
    EXPECT_TRUE(objectForKey(dict, "missing").is_null());
    EXPECT_TRUE(objectForKey(base::Value::array(), "name").is_null());

    EXPECT_EQ(stringForKey(dict, "name"), "张三");
    // A number is written out as text, but an object is not and gives the empty text.
    EXPECT_EQ(stringForKey(dict, "count"), "12");
    EXPECT_EQ(stringForKey(dict, "gone"), "");
    EXPECT_EQ(stringForKey(dict, "address"), "");

    EXPECT_EQ(numberForKey(dict, "count"), 12);
    // A flag counts as a number, a text does not, so the answer is empty rather than 0.
    EXPECT_EQ(numberForKey(dict, "flag"), 1);
    EXPECT_EQ(numberForKey(dict, "name"), std::nullopt);

    EXPECT_EQ(intForKey(dict, "count"), 12);
    // The text 18.50 元 is read up to where its number ends: 18 as an int, 18.5 as a float.
    EXPECT_EQ(intForKey(dict, "price"), 18);
    EXPECT_FLOAT_EQ(floatForKey(dict, "price"), 18.5f);
    EXPECT_EQ(intForKey(dict, "missing"), 0);
    // 1e20 does not fit an int and is held at the largest one.
    EXPECT_EQ(intForKey(dict, "huge"), std::numeric_limits<int>::max());

    EXPECT_EQ(dictionaryForKey(dict, "address")["city"], "杭州");
    EXPECT_TRUE(dictionaryForKey(dict, "tags").is_null());
    EXPECT_EQ(arrayForKey(dict, "tags").size(), 1u);
    EXPECT_TRUE(arrayForKey(dict, "address").is_null());

    // These answer a new empty container where the plain getters answer null, so a caller can add
    // to the result directly.
    EXPECT_EQ(mutableDictionaryForKey(dict, "missing"), base::Value::object());
    EXPECT_EQ(mutableArrayForKey(dict, "gone"), base::Value::array());
    EXPECT_EQ(mutableArrayForKey(dict, "tags"), base::Value::parse(R"(["a"])"));
}

}  // namespace
