// The sectioned choosing list: records filed by the string a hook gives,
// headers and index only for sections with rows, the chosen rows in the
// order chosen and the delegate's say over closing.

#include "app/widgets/IMChooseViewController.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

struct ChooseDelegate : IMChooseViewDelegate {
    std::vector<std::any> records;
    std::optional<bool> answer;
    std::vector<std::vector<std::string>> handed;
    std::optional<std::vector<std::any>> viewControllerLoadDataSource(IMChooseViewController&) override { return records; }
    std::optional<bool> viewController_didFinishSelectedSources(IMChooseViewController&,
                                                                const std::vector<std::any>& chosen) override {
        std::vector<std::string> names;
        for (const auto& c : chosen) names.push_back(std::any_cast<std::string>(c));
        handed.push_back(names);
        return answer;
    }
};

class IMChooseViewControllerTest : public AppTest {
protected:
    IMChooseViewControllerTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        for (const char* name : {"bob", "Alice", "amy", "Ben", "7up"}) delegate->records.emplace_back(std::string(name));
    }
    std::shared_ptr<IMChooseViewController> open(bool withKey = true) {
        auto screen = std::make_shared<IMChooseViewController>();
        screen->init();
        screen->delegate = delegate;
        if (withKey) screen->objectComparisonStringBlock = [](const std::any& r) { return std::any_cast<std::string>(r); };
        screen->comparisonObjectSelector = [](const std::any& a, const std::any& b) {
            return std::any_cast<std::string>(a) < std::any_cast<std::string>(b);
        };
        ui::testing::pushOverFirstScreen(*window, screen);
        return screen;
    }
    static std::vector<std::string> section(IMChooseViewController& screen, const std::string& title) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < screen.sectionTitles.size(); ++i) {
            if (screen.sectionTitles[i] != title) continue;
            for (const auto& r : screen.dataSource[i]) out.push_back(std::any_cast<std::string>(r));
        }
        return out;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ChooseDelegate> delegate = std::make_shared<ChooseDelegate>();
};

TEST_F(IMChooseViewControllerTest, RecordsFileByLetterWhateverTheCaseWithHeadersAndIndexOnlyWhereRowsAre) {
    auto screen = open();
    EXPECT_EQ(section(*screen, "A"), (std::vector<std::string>{"Alice", "amy"}));
    EXPECT_EQ(section(*screen, "B"), (std::vector<std::string>{"Ben", "bob"}));
    EXPECT_EQ(section(*screen, "#"), (std::vector<std::string>{"7up"}));
    auto& table = *screen->tableView();
    EXPECT_EQ(table.sectionIndexTitles(), (std::vector<std::string>{"A", "B", "#"}));
    EXPECT_EQ(screen->tableView_heightForHeaderInSection(table, 0), 22);
    EXPECT_EQ(screen->tableView_heightForHeaderInSection(table, 2), 0);
    EXPECT_FALSE(screen->tableView_viewForHeaderInSection(table, 2));
    EXPECT_EQ(screen->sectionForString(""), -1);
    EXPECT_EQ(screen->sectionForString(std::nullopt), -1);
    EXPECT_EQ(screen->sectionForString("b"), screen->sectionForString("B"));
    ASSERT_TRUE(ui::testing::tapSectionIndex(table, "#"));

    screen->showAllIndex = true;
    EXPECT_EQ(screen->tableView_heightForHeaderInSection(table, 2), 22);
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(table).size(), 27u);
}

TEST_F(IMChooseViewControllerTest, WithoutAKeyBlockNothingIsListed) {
    auto screen = open(false);
    for (const auto& s : screen->dataSource) EXPECT_TRUE(s.empty());
    EXPECT_TRUE(screen->tableView()->sectionIndexTitles().empty());
}

TEST_F(IMChooseViewControllerTest, ChosenRowsGoToTheDelegateInTheOrderChosenAndItsNoKeepsTheScreen) {
    auto screen = open();
    auto& table = *screen->tableView();
    const auto amy = ui::IndexPath::indexPathForRow(1, 0);
    const auto ben = ui::IndexPath::indexPathForRow(0, 1);
    screen->tableView_didSelectRowAtIndexPath(table, ben);
    screen->tableView_didSelectRowAtIndexPath(table, amy);
    screen->tableView_didSelectRowAtIndexPath(table, ben);
    screen->tableView_didDeselectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 26));
    EXPECT_EQ(screen->selectedIndexPaths, (std::vector<ui::IndexPath>{ben, amy}));

    delegate->answer = false;
    screen->doneAction();
    EXPECT_EQ(delegate->handed, (std::vector<std::vector<std::string>>{{"Ben", "amy"}}));
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->selectedIndexPaths.size(), 2u);

    delegate->answer = true;
    screen->tableView_didDeselectRowAtIndexPath(table, ben);
    screen->doneAction();
    EXPECT_EQ(delegate->handed.back(), std::vector<std::string>{"amy"});
    base::RunLoop::main().runUntilIdle();
    EXPECT_NE(ui::testing::topViewController(), screen);
}

TEST_F(IMChooseViewControllerTest, WithoutADelegateFinishingClosesAtOnce) {
    auto screen = open();
    screen->delegate.reset();
    screen->doneAction();
    base::RunLoop::main().runUntilIdle();
    EXPECT_NE(ui::testing::topViewController(), screen);
}

}  // namespace
}  // namespace kovi::testing
