// The search's city list: its section index in the list's grey, and the entry
// a finger touches shown large over the list for a moment while the list
// jumps to its group.

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "app/catalogue/QivAreaView.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Window.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivAreaViewTest : public QivTest {
  protected:
    QivAreaViewTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        cities = ui::makeView<QivAreaView>({5, 110, 310, 458});
        window->addSubview(cities);
        CapCitiesGroupList groups;
        for (const char* cap : {"热门城市", "A", "B", "C"}) {
            auto cityList = base::Value::array();
            for (int i = 0; i < 6; ++i)
                cityList.push_back({{"area_id", i}, {"area_name", std::string(cap) + "城"}});
            groups.push_back(makeRecord<CapCitiesGroup>({{"cap", cap}, {"city", cityList}}));
        }
        cities->setTableArray(groups);
        window->layoutIfNeeded();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QivAreaView> cities;
};

TEST_F(QivAreaViewTest, ATouchedIndexEntryShowsLargeForFourTenthsOfASecondOverItsGroup) {
    const auto& table = *cities->tv();
    EXPECT_EQ(table.sectionIndexTitles(), (std::vector<std::string>{"热门城市", "A", "B", "C"}));
    EXPECT_EQ(table.sectionIndexColor(), gfx::Color::fromRGB(114, 113, 113));
    EXPECT_EQ(table.sectionIndexBackgroundColor(), gfx::Color::clear());

    struct Touch {
        int entry;
        const char* shown;
    };
    const Touch touches[] = {{2, "B  "}, {0, "热门城市  "}, {1, "A  "}};
    for (const auto& touch : touches) {
        SCOPED_TRACE(touch.shown);
        cities->tv()->selectSectionIndexEntry(touch.entry);
        auto hud = cities->hud();
        ASSERT_TRUE(hud);
        EXPECT_TRUE(hud->isShowing());
        EXPECT_EQ(hud->superview().get(), cities.get());
        EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Text);
        EXPECT_EQ(hud->labelText(), touch.shown);
        EXPECT_EQ(hud->labelFont(), gfx::Font::boldSystem(38));
        EXPECT_DOUBLE_EQ(table.contentOffset().y, table.rectForSection(touch.entry).minY());
        if (touch.entry == 2) {
            EXPECT_TRUE(screenMatchesSnapshot("search_city_index_touched"));
        }
        base::RunLoop::main().advance(0.39);
        EXPECT_TRUE(hud->isShowing());
        base::RunLoop::main().advance(0.02);
        EXPECT_FALSE(hud->isShowing());
        EXPECT_FALSE(hud->superview()) << "gone from the list";
    }

    // Sliding over the index: one entry shows at a time.
    cities->tv()->selectSectionIndexEntry(1);
    cities->tv()->selectSectionIndexEntry(2);
    EXPECT_EQ(ui::ProgressHUD::allHUDsForView(cities).size(), 1u);
    EXPECT_EQ(cities->hud()->labelText(), "B  ");
}

// Each group's whole name stands in the index, the hot cities' too, inside
// the list.
TEST_F(QivAreaViewTest, TheIndexShowsEachGroupsWholeName) {
    const auto& table = *cities->tv();
    const gfx::Rect column = table.sectionIndexFrame();
    for (const auto& name : table.sectionIndexTitles()) {
        SCOPED_TRACE(name);
        EXPECT_LE(gfx::TextLayout(name, gfx::Font::boldSystem(11)).size().width, column.width());
    }
    EXPECT_LE(column.maxX(), table.bounds().maxX());
}

}  // namespace
}  // namespace kovi::testing
