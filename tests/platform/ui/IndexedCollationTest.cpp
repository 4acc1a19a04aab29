/*
 * Checks that section titles, the filing of texts and their sorting agree on one order, that of
 * the Latin spelling.
 */
#include "platform/ui/IndexedCollation.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IndexedCollationTest, TitlesRunFromAToZThenHash) {
    const auto& titles = ui::IndexedCollation::currentCollation().sectionTitles();
    ASSERT_EQ(titles.size(), 27u);
    EXPECT_EQ(titles.front(), "A");
    EXPECT_EQ(titles[25], "Z");
    EXPECT_EQ(titles.back(), "#");
}

TEST(IndexedCollationTest, TextsFileUnderTheFirstLetterOfTheirLatinSpelling) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    struct Case {
        const char* text;
        const char* section;
    };
    // The section is an index into the titles, so it is compared by title. A text whose first
    // character has no Latin letter goes under "#", even " bob" with its leading space.
    for (const Case& c : {Case{"apple", "A"}, Case{"Zoe", "Z"}, Case{"z", "Z"}, Case{"北京", "B"}, Case{"张三", "Z"},
                          Case{"Émile", "E"}, Case{"123", "#"}, Case{"", "#"}, Case{"😀", "#"}, Case{" bob", "#"}}) {
        SCOPED_TRACE(c.text);
        int section = collation.sectionForObject(c.text);
        EXPECT_EQ(collation.sectionTitles()[static_cast<std::size_t>(section)], c.section);
    }
}

TEST(IndexedCollationTest, SortingFollowsTheLatinSpellingIgnoringCase) {
    auto sorted = ui::IndexedCollation::currentCollation().sortedArrayFromArray(
        std::vector<std::string>{"张三", "bob", "李四", "Alice", "alice"});
    // "Alice" and "alice" are equal without case and stand in the order they were given.
    EXPECT_EQ(sorted, (std::vector<std::string>{"Alice", "alice", "bob", "李四", "张三"}));
}

}  // namespace
