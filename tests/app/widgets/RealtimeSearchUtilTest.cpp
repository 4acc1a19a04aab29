#include "app/widgets/RealtimeSearchUtil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Source = RealtimeSearchUtil::Source;

class RealtimeSearchUtilTest : public kovi::testing::AppTest {
protected:
    static std::shared_ptr<const Source> texts(const std::vector<std::string>& entries) {
        auto source = std::make_shared<Source>();
        for (const auto& entry : entries) source->push_back(entry);
        return source;
    }
    static std::vector<std::string> textsOf(const std::shared_ptr<const Source>& results) {
        std::vector<std::string> out;
        if (!results) return out;
        for (const auto& entry : *results) {
            if (const auto* text = std::any_cast<std::string>(&entry)) out.push_back(*text);
            else if (const auto* number = std::any_cast<int>(&entry)) out.push_back(std::to_string(*number));
        }
        return out;
    }

    // Runs one search and waits for its answer.
    std::shared_ptr<const Source> search(const std::shared_ptr<const Source>& source, std::optional<std::string> text,
                                         RealtimeSearchUtil::Selector selector = {}) {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto results = std::make_shared<std::shared_ptr<const Source>>();
        RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
            source, text, std::move(selector), [answered, results](std::shared_ptr<const Source> found) {
                *results = std::move(found);
                answered->store(true);
            });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return answered->load(); })) << "no answer";
        return *results;
    }
};

TEST_F(RealtimeSearchUtilTest, MatchesWholeTextsIgnoringCaseInTheSourcesOrder) {
    const auto source = texts({"Abc", "xaB", "cd", "李白 Li Bai", "ABAB"});
    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"ab", {"Abc", "xaB", "ABAB"}},
        {"AB", {"Abc", "xaB", "ABAB"}},
        {"c", {"Abc", "cd"}},
        {"李白", {"李白 Li Bai"}},
        {"li bai", {"李白 Li Bai"}},
        {"ab c", {}},  // the whole text at once, not word by word
        {"zz", {}},
        {"BABA", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(textsOf(search(source, c.text)), c.found) << c.text;
}

TEST_F(RealtimeSearchUtilTest, AnEmptyTextGivesTheSourceItself) {
    const auto source = texts({"Abc", "xaB"});
    EXPECT_EQ(search(source, ""), source);
}

TEST_F(RealtimeSearchUtilTest, EntriesAreReadThroughTheSelectorOrSkippedWhenNotTexts) {
    auto source = std::make_shared<Source>(Source{std::string("ab"), 12, std::string("b"), 3});
    // Without a selector the numbers are skipped.
    EXPECT_EQ(textsOf(search(source, "b")), (std::vector<std::string>{"ab", "b"}));
    // A selector that only numbers answer: texts never match a non-empty text.
    auto digits = [](const std::any& entry) -> std::optional<std::string> {
        if (const auto* number = std::any_cast<int>(&entry)) return std::to_string(*number);
        return std::nullopt;
    };
    EXPECT_EQ(textsOf(search(source, "2", digits)), (std::vector<std::string>{"12"}));
    EXPECT_EQ(textsOf(search(source, "b", digits)), (std::vector<std::string>{}));
}

TEST_F(RealtimeSearchUtilTest, WithoutATextOrSourceTheBlockAnswersAtOnce) {
    const auto source = texts({"Abc"});
    std::vector<std::shared_ptr<const Source>> answers;
    auto keep = [&](std::shared_ptr<const Source> found) { answers.push_back(found); };
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(source, std::nullopt, {}, keep);
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(nullptr, "a", {}, keep);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], source);
    EXPECT_EQ(answers[1], nullptr);
    // Without a block nothing happens at all.
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(source, "a", {}, {});
}

TEST_F(RealtimeSearchUtilTest, AStoppedSearchNeverAnswersLate) {
    auto source = texts({"Abc", "xaB"});
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<int> answers{0};
    // The first search waits inside its selector until the test lets it go,
    // so the second is queued behind it when both are stopped.
    auto waiting = [released](const std::any& entry) -> std::optional<std::string> {
        released.wait();
        return std::any_cast<std::string>(entry);
    };
    auto& util = RealtimeSearchUtil::currentUtil();
    util.realtimeSearchWithSource(source, "a", waiting, [&](auto) { ++answers; });
    util.realtimeSearchWithSource(source, "b", {}, [&](auto) { ++answers; });
    util.realtimeSearchStop();
    release.set_value();
    // A search after the stop answers, and only it.
    EXPECT_EQ(textsOf(search(source, "x")), (std::vector<std::string>{"xaB"}));
    EXPECT_EQ(answers.load(), 0);
}

TEST(RealtimeSearchString, FindsTheSearchTextIgnoringCase) {
    struct Case {
        std::optional<std::string> searchText;
        std::optional<std::string> text;
        bool found;
    };
    const std::vector<Case> cases = {
        {"ab", "xAbc", true}, {"", "abc", true},  {"", "", true},         {"a", "", false},
        {std::nullopt, "a", false}, {"a", std::nullopt, false}, {"abd", "abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealtimeSearchUtil::realtimeSearchString(c.searchText, c.text), c.found)
            << c.searchText.value_or("(none)") << " in " << c.text.value_or("(none)");
    }
}

}  // namespace
