// Pinyin keys and section letters of names, and the sections the person
// lists build from them.

#include "app/contacts/ChineseToPinyin.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChineseToPinyinTest, KeysTurnEachCharacterWholeIntoCapitals) {
    struct Case {
        std::string text;
        std::string key;
    };
    const Case cases[] = {
        {"张三abc", "ZHANGSANABC"},
        {"王5", "WANG5"},
        {"Li Lei", "LI LEI"},
        {"啊", "A"},
        {"吕", "LU"},
        {"路", "LU"},
        {"略", "LUE"},
        {"a{", "A{"},     // other ASCII stays as typed
        {"😀", ""},       // no fragment of a four-byte character
        {"ＡＢ", ""},     // full-width letters add nothing
        {"ā王", "WANG"},  // nor a letter with a tone mark
        {"123", "123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(c.text), c.key) << c.text;
    }
    EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(""), std::nullopt);
}

TEST(ChineseToPinyinTest, SectionTitlesAreTheFirstCharactersCapitalOrHash) {
    const std::pair<std::string, std::string> cases[] = {
        {"张", "Z"}, {"abc", "A"}, {"Bob", "B"}, {"吕布", "L"}, {"123", "#"}, {"", "#"}, {"😀", "#"}, {"_x", "#"},
    };
    for (const auto& [text, title] : cases) EXPECT_EQ(ChineseToPinyin::sortSectionTitle(text), title) << text;
}

TEST(ChineseToPinyinTest, NamesFileByTheirKeysInitialAndSortByTheWholeKeyThenName) {
    const std::vector<std::string> names = {"zoe", "张三", "Zhang", "alice", "123abc", "", "阿明", "Bob", "张三"};
    auto sections = PinyinSections<std::string>::make(names, [](const std::string& n) { return n; });
    ASSERT_EQ(sections.titles.size(), 27u);
    auto section = [&](const std::string& title) {
        auto it = std::find(sections.titles.begin(), sections.titles.end(), title);
        return sections.sections[static_cast<std::size_t>(it - sections.titles.begin())];
    };
    EXPECT_EQ(section("A"), (std::vector<std::string>{"alice", "阿明"}));  // ALICE < AMING
    EXPECT_EQ(section("B"), (std::vector<std::string>{"Bob"}));
    // ZHANG < ZHANGSAN < ZOE; the two 张三 keep their places.
    EXPECT_EQ(section("Z"), (std::vector<std::string>{"Zhang", "张三", "张三", "zoe"}));
    EXPECT_EQ(section("#"), (std::vector<std::string>{"", "123abc"}));
    std::size_t listed = 0;
    for (const auto& s : sections.sections) listed += s.size();
    EXPECT_EQ(listed, names.size());
}

}  // namespace
