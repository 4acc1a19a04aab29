/*
 * Checks the search bar in two ways: how it draws itself on a coloured screen, and how typing and
 * the cancel button reach its delegate. The delegate here plays a list screen: each text change
 * starts a search over three names, and the answer is posted back to the main run loop, where the
 * test reads it. The test has to wait for the answers and then drain the loop before it looks at
 * the names.
 */
#include "app/widgets/IMSearchBar.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

// A list screen's side: every change of the text searches the names again.
class Names : public ui::SearchBarDelegate {
public:
    void searchBar_textDidChange(ui::SearchBar&, const std::string& text) override {
        RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
            source, text, {}, [this](std::shared_ptr<const RealtimeSearchUtil::Source> found) {
                std::vector<std::string> names;
                for (const auto& entry : *found) names.push_back(std::any_cast<std::string>(entry));
                // Posted before the counter goes up, so a test that sees the count knows the
                // result is already queued; counting first would let it read the list too early.
                base::RunLoop::main().post([this, names] { shown = names; });
                ++answers;
            });
    }
    void searchBarCancelButtonClicked(ui::SearchBar&) override { cancelled = true; }

    std::shared_ptr<RealtimeSearchUtil::Source> source = std::make_shared<RealtimeSearchUtil::Source>(
        RealtimeSearchUtil::Source{std::string("Alice"), std::string("bob"), std::string("Albert")});
    std::vector<std::string> shown;
    std::atomic<int> answers{0};
    bool cancelled = false;
};

class IMSearchBarTest : public kovi::testing::UiTest {};

TEST_F(IMSearchBarTest, ShowsTheScreensColourAndAWhiteRoundedField) {
    auto bar = ui::makeView<IMSearchBar>({{0, 64}, {320, 44}});
    bar->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    bar->setPlaceholder("搜索");
    window->addSubview(bar);
    runLoop();
    for (const auto& subview : bar->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ui::SearchBarBackground>(subview));
    auto field = bar->textField();
    ASSERT_TRUE(field);
    // A margin of 8 on each side: 320 - 16 = 304 wide and 44 - 16 = 28 high.
    EXPECT_EQ(field->frame(), (gfx::Rect{{8, 8}, {304, 28}}));
    EXPECT_EQ(field->borderStyle(), ui::TextBorderStyle::None);
    EXPECT_EQ(field->layer()->cornerRadius(), 6);
    EXPECT_EQ(field->backgroundColor(), gfx::Color::white());
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*bar), "chat/search_bar"));
}

TEST_F(IMSearchBarTest, TypingSearchesAndTheCancelButtonTakesItsTitle) {
    auto bar = ui::makeView<IMSearchBar>({{0, 64}, {320, 44}});
    auto names = std::make_shared<Names>();
    bar->setDelegate(names);
    bar->setCancelButtonTitle("关闭");
    bar->setShowsCancelButton(true);
    window->addSubview(bar);
    runLoop();

    ASSERT_TRUE(ui::testing::typeText(*bar->textField(), "AL"));
    // Two letters make two text changes and so two searches. Idling afterwards runs the posted
    // assignments; "AL" finds Alice and Albert whatever their case and leaves bob out.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return names->answers == 2; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(names->shown, (std::vector<std::string>{"Alice", "Albert"}));

    auto cancel = ui::testing::findButton(*bar, "关闭");
    ASSERT_TRUE(cancel);
    EXPECT_LE(bar->textField()->frame().maxX(), cancel->frame().minX());
    ASSERT_TRUE(ui::testing::tap(*cancel));
    EXPECT_TRUE(names->cancelled);
}

}  // namespace
