// The tab pager: options clamped as they are stored, tabs placed by the
// options, pages built when needed and only the shown one and its neighbours
// kept, tabs selected by tap and by swipe.

#include "app/widgets/AddViewPagerController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/widgets/AddTabView.hpp"
#include "app/widgets/UIColor+Equality.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {
namespace {

// A pager that is its own data source and delegate, answering what a test asks.
class ScriptedPager : public AddViewPagerController, public AddViewPagerDataSource, public AddViewPagerDelegate {
public:
    std::size_t tabs = 3;
    std::map<ViewPagerOption, double> answers;
    std::optional<gfx::Color> indicatorAnswer;
    std::vector<std::size_t> changes;
    bool answersOptions = true;

    std::size_t numberOfTabsForViewPager(AddViewPagerController&) override { return tabs; }
    std::shared_ptr<ui::View> viewPager_viewForTabAtIndex(AddViewPagerController&, std::size_t index) override {
        auto label = ui::makeView<ui::Label>();
        label->setText("Tab " + std::to_string(index));
        label->setTextColor(gfx::Color::red());
        label->sizeToFit();
        return label;
    }
    std::shared_ptr<ui::ViewController> viewPager_contentViewControllerForTabAtIndex(AddViewPagerController&,
                                                                                    std::size_t) override {
        auto page = std::make_shared<ui::ViewController>();
        page->init();
        return page;
    }
    void viewPager_didChangeTabToIndex(AddViewPagerController&, std::size_t index) override {
        changes.push_back(index);
    }
    std::optional<double> viewPager_valueForOption_withDefault(AddViewPagerController&, ViewPagerOption option,
                                                               double) override {
        if (!answersOptions) return std::nullopt;
        auto it = answers.find(option);
        return it == answers.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<gfx::Color> viewPager_colorForComponent_withDefault(AddViewPagerController&,
                                                                      ViewPagerComponent component,
                                                                      gfx::Color) override {
        if (component == ViewPagerComponent::Indicator) return indicatorAnswer;
        return std::nullopt;
    }
};

class AddViewPagerControllerTest : public QivTest {
protected:
    AddViewPagerControllerTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ScriptedPager> makePager() {
        auto pager = std::make_shared<ScriptedPager>();
        pager->init();
        pager->setDataSource(pager);
        pager->setDelegate(pager);
        return pager;
    }
    // Shows the pager as a navigation root: its first appearance builds it.
    void show(const std::shared_ptr<ScriptedPager>& pager) {
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(pager);
        window->setRootViewController(nav);
        base::RunLoop::main().runUntilIdle();
    }
    static std::vector<std::size_t> builtPages(const AddViewPagerController& pager) {
        std::vector<std::size_t> built;
        for (std::size_t i = 0; i < pager.tabCount(); ++i) {
            if (pager.loadedPageAtIndex(i)) built.push_back(i);
        }
        return built;
    }
    static gfx::Color labelColor(AddViewPagerController& pager, std::size_t index) {
        auto label = std::dynamic_pointer_cast<ui::Label>(pager.tabViewAtIndex(index)->subviews().front());
        return label ? label->textColor() : gfx::Color::clear();
    }
    // A finger pulls the content a page's width sideways (negative: to the next page).
    static void swipe(AddViewPagerController& pager, double dx) {
        auto content = pager.contentView();
        ASSERT_TRUE(content->beginDragging());
        content->dragBy({dx, 0});
        content->endDragging({dx * 4, 0});
        base::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AddViewPagerControllerTest, OptionsAreClampedAsTheyAreStored) {
    struct Case {
        ViewPagerOption option;
        double answer;
        double stored;
    };
    // The pager's view is the 320 x 568 screen; the default tab width is 128.
    const Case cases[] = {
        {ViewPagerOption::TabHeight, 2, 4},       {ViewPagerOption::TabHeight, 44, 44},
        {ViewPagerOption::TabHeight, 900, 568},   {ViewPagerOption::TabWidth, 1000, 320},
        {ViewPagerOption::TabWidth, 1, 4},        {ViewPagerOption::TabWidth, 160, 160},
        {ViewPagerOption::TabOffset, -5, 0},      {ViewPagerOption::TabOffset, 500, 320 - 128},
        {ViewPagerOption::TabOffset, 38, 38},     {ViewPagerOption::CenterCurrentTab, 55, 1},
        {ViewPagerOption::CenterCurrentTab, 0, 0}, {ViewPagerOption::StartFromSecondTab, -3, 1},
        {ViewPagerOption::TabLocation, 1, 1},     {ViewPagerOption::TabLocation, 0.5, 1},
    };
    for (const auto& c : cases) {
        auto pager = makePager();
        pager->answers[c.option] = c.answer;
        EXPECT_DOUBLE_EQ(pager->valueForOption(c.option), c.stored)
            << "option " << static_cast<int>(c.option) << " answered " << c.answer;
    }
    auto pager = makePager();
    pager->answersOptions = false;
    EXPECT_DOUBLE_EQ(pager->fixFormerTabsPositions(), 1) << "the default 55 is stored as on";
    EXPECT_DOUBLE_EQ(pager->fixLatterTabsPositions(), 1);
    EXPECT_TRUE(std::isnan(pager->valueForOption(ViewPagerOption::FixLatterTabsPositions)))
        << "only options 0 to 5 are read back this way";
    EXPECT_EQ(pager->colorForComponent(static_cast<ViewPagerComponent>(7)), gfx::Color::clear());
}

TEST_F(AddViewPagerControllerTest, TabsArePlacedByTheOffsetCentringAndFreeSpaceOptions) {
    struct Case {
        const char* name;
        std::map<ViewPagerOption, double> answers;
        std::vector<double> xs;
        double contentWidth;
    };
    const Case cases[] = {
        {"defaults: free space before and after", {}, {0, 128, 256}, 384 + 192},
        {"an offset before the first tab", {{ViewPagerOption::TabOffset, 38}}, {38, 166, 294}, 38 + 384 + 154},
        {"centred", {{ViewPagerOption::CenterCurrentTab, 1}}, {96, 224, 352}, 96 + 384 + 96},
        {"no free space",
         {{ViewPagerOption::FixFormerTabsPositions, 0}, {ViewPagerOption::FixLatterTabsPositions, 0}},
         {0, 128, 256},
         384},
        {"half-width tabs, centred, no free space",
         {{ViewPagerOption::TabWidth, 160},
          {ViewPagerOption::TabOffset, 38},
          {ViewPagerOption::CenterCurrentTab, 1},
          {ViewPagerOption::FixFormerTabsPositions, 0},
          {ViewPagerOption::FixLatterTabsPositions, 0}},
         {0, 160, 320},
         480},
    };
    for (const auto& c : cases) {
        auto pager = makePager();
        pager->answers = c.answers;
        show(pager);
        ASSERT_EQ(pager->tabCount(), 3u) << c.name;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(pager->tabViewAtIndex(i)->frame().origin.x, c.xs[i]) << c.name << ", tab " << i;
        }
        EXPECT_DOUBLE_EQ(pager->tabsView()->contentSize().width, c.contentWidth) << c.name;
    }
}

TEST_F(AddViewPagerControllerTest, PagesAreBuiltWhenNeededAndOnlyTheShownOneAndItsNeighboursStay) {
    auto pager = makePager();
    pager->tabs = 5;
    show(pager);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::size_t> built;
        std::size_t shown;
    };
    const Step steps[] = {
        {"first appearance", [] {}, {0, 1}, 0},
        {"the next tab", [&] { pager->selectTabAtIndex(1); }, {0, 1, 2}, 1},
        {"a jump of two", [&] { pager->selectTabAtIndex(3); }, {2, 3, 4}, 3},
        {"a finger on the content", [&] { ASSERT_TRUE(pager->contentView()->beginDragging()); }, {2, 3, 4}, 3},
        {"the finger lifts where it began", [&] {
             pager->contentView()->endDragging();
             base::RunLoop::main().runUntilIdle();
         }, {2, 3, 4}, 3},
        {"the last tab", [&] { pager->selectTabAtIndex(4); }, {3, 4}, 4},
        {"past the last tab", [&] { pager->selectTabAtIndex(5); }, {3, 4}, 4},
        {"back to the first", [&] { pager->selectTabAtIndex(0); }, {0, 1}, 0},
    };
    for (const auto& step : steps) {
        step.act();
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(builtPages(*pager), step.built) << step.name;
        EXPECT_EQ(pager->activeContentIndex(), step.shown) << step.name;
        EXPECT_DOUBLE_EQ(pager->contentView()->contentOffset().x, 320.0 * static_cast<double>(step.shown)) << step.name;
        EXPECT_LE(pager->childViewControllers().size(), 3u) << step.name;
    }
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(pager->isAnimatingToTab()) << "the page animation ended the selection";
}

TEST_F(AddViewPagerControllerTest, TheStripAndContentSitBelowTheSpaceAndThePagerColoursTheTabLabels) {
    auto pager = makePager();
    pager->space = 109;
    pager->indicatorAnswer = gfx::Color::fromRGB(77, 170, 54);
    show(pager);
    EXPECT_EQ(pager->tabsView()->frame(), gfx::Rect(0, 109, 320, 44));
    EXPECT_EQ(pager->contentView()->frame(), gfx::Rect(0, 153, 320, 568 - 79));
    EXPECT_EQ(pager->tabsView()->tag(), AddViewPagerController::kTabsViewTag);
    EXPECT_EQ(pager->contentView()->tag(), AddViewPagerController::kContentViewTag);

    EXPECT_EQ(labelColor(*pager, 0), AddViewPagerController::kSelectedTitleColor) << "not the data source's red";
    EXPECT_EQ(labelColor(*pager, 1), AddViewPagerController::kTitleColor);
    EXPECT_TRUE(pager->tabViewAtIndex(0)->isSelected());
    EXPECT_EQ(pager->tabViewAtIndex(0)->indicatorColor(), gfx::Color::fromRGB(77, 170, 54))
        << "kept, though the underline stays teal";

    pager->changes.clear();
    ASSERT_TRUE(ui::testing::tap(*pager->tabViewAtIndex(1)));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(pager->changes, std::vector<std::size_t>{1});
    EXPECT_EQ(labelColor(*pager, 1), AddViewPagerController::kSelectedTitleColor);
    EXPECT_EQ(labelColor(*pager, 0), AddViewPagerController::kTitleColor);
    EXPECT_FALSE(pager->tabViewAtIndex(0)->isSelected());

    ASSERT_TRUE(ui::testing::tap(*pager->tabViewAtIndex(1)));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(pager->changes, std::vector<std::size_t>{1}) << "tapping the shown tab does nothing";
}

TEST_F(AddViewPagerControllerTest, SwipingTheContentSelectsTheNeighbouringTab) {
    auto pager = makePager();
    show(pager);
    swipe(*pager, -200);
    EXPECT_EQ(pager->activeTabIndex(), 1u);
    EXPECT_EQ(pager->activeContentIndex(), 1u);
    EXPECT_EQ(labelColor(*pager, 1), AddViewPagerController::kSelectedTitleColor);
    swipe(*pager, 200);
    EXPECT_EQ(pager->activeTabIndex(), 0u);
    swipe(*pager, 200);
    EXPECT_EQ(pager->activeTabIndex(), 0u) << "nothing before the first page";
}

TEST_F(AddViewPagerControllerTest, APagerWithoutTabsShowsNothingAndSelectsNothing) {
    auto pager = makePager();
    pager->tabs = 0;
    show(pager);
    EXPECT_EQ(pager->tabCount(), 0u);
    EXPECT_TRUE(pager->tabsView()->subviews().empty() ||
                std::none_of(pager->tabsView()->subviews().begin(), pager->tabsView()->subviews().end(),
                             [](const auto& v) { return std::dynamic_pointer_cast<AddTabView>(v) != nullptr; }));
    pager->changes.clear();
    pager->selectTabAtIndex(0);
    pager->selectTabAtIndex(3);
    EXPECT_TRUE(pager->changes.empty());
    EXPECT_TRUE(pager->childViewControllers().empty());
    EXPECT_EQ(pager->tabViewAtIndex(0), nullptr);
    EXPECT_EQ(pager->viewControllerAtIndex(0), nullptr);
}

TEST_F(AddViewPagerControllerTest, ReloadingOptionsPlacesTheTabsAgain) {
    auto pager = makePager();
    show(pager);
    EXPECT_DOUBLE_EQ(pager->tabViewAtIndex(1)->frame().origin.x, 128);
    pager->answers[ViewPagerOption::TabWidth] = 100;
    pager->answers[ViewPagerOption::TabHeight] = 60;
    pager->setNeedsReloadOptions();
    EXPECT_DOUBLE_EQ(pager->tabViewAtIndex(1)->frame().origin.x, 100);
    EXPECT_DOUBLE_EQ(pager->tabHeight(), 44) << "the height is not asked again";
}

TEST_F(AddViewPagerControllerTest, ReloadingColoursHandsEveryTabANewIndicatorColourOnly) {
    auto pager = makePager();
    show(pager);
    struct Answer {
        const char* what;
        gfx::Color answered;
        gfx::Color kept;
    };
    const Answer answers[] = {
        {"a grey level", gfx::Color::fromWhite(0.4), gfx::Color::fromWhite(0.4)},
        {"the same grey in RGB", gfx::Color(0.4, 0.4, 0.4), gfx::Color::fromWhite(0.4)},
        {"the same grey, half seen", gfx::Color::fromWhite(0.4, 0.5), gfx::Color::fromWhite(0.4, 0.5)},
        {"a colour", gfx::Color::fromRGB(77, 170, 54), gfx::Color::fromRGB(77, 170, 54)},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.what);
        pager->indicatorAnswer = answer.answered;
        pager->setNeedsReloadColors();
        EXPECT_TRUE(isEqualToColor(pager->indicatorColor(), answer.kept));
        for (std::size_t i = 0; i < pager->tabCount(); ++i) {
            EXPECT_TRUE(isEqualToColor(pager->tabViewAtIndex(i)->indicatorColor(), answer.kept));
        }
    }
    EXPECT_FALSE(isEqualToColor(gfx::Color::fromWhite(0.4), gfx::Color::fromWhite(0.4, 0.5)));
    EXPECT_FALSE(isEqualToColor(gfx::Color::fromWhite(0.4), gfx::Color(0.4, 0.4, 0.41)));
}

}  // namespace
}  // namespace kovi::testing
