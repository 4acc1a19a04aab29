// The horizontal layouts: whole points cut toward zero at every step.

#include <gtest/gtest.h>

#include "app/widgets/HorizontalAutoContentScrollView.hpp"
#include "app/widgets/HorizontalLayoutView.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {
namespace {

class HorizontalLayoutViewTest : public WidgetUiTest {
protected:
    // A row in the window with marked children 10, 20 and 30 wide, 100 apart.
    std::vector<std::shared_ptr<ui::View>> rowInWindow(std::shared_ptr<HorizontalLayoutView>& row) {
        row = ui::makeView<HorizontalLayoutView>({0, 0, 0, 30});
        window->addSubview(row);
        std::vector<std::shared_ptr<ui::View>> views;
        for (double width : {10.0, 20.0, 30.0}) {
            auto view = ui::makeView({views.size() * 100.0, 0, width, 10});
            view->setTag(kLayoutParticipantTag);
            row->addSubview(view);
            views.push_back(view);
        }
        return views;
    }
};

struct HorizontalRowChild {
    double x;
    double width;
    bool marked;
    bool hidden;
};

TEST_F(HorizontalLayoutViewTest, TheRowPlacesMarkedVisibleChildrenByTheirLeftEdgesAndCutsEachStep) {
    struct Case {
        const char* what;
        std::vector<HorizontalRowChild> children;
        std::vector<double> xs;  // every child's x after the pass, in the given order
        double width;
    };
    const Case cases[] = {
        {"fractions cut at each step", {{0, 10.6, true, false}, {1, 20.6, true, false}, {2, 30.6, true, false}},
         {0, 10, 30}, 60},
        {"ordered by left edge, not by adding", {{50, 5.5, true, false}, {0, 7.9, true, false}}, {7, 0}, 12},
        {"a hidden child keeps its place and takes none", {{0, 10, true, false}, {1, 40, true, true}, {2, 10, true, false}},
         {0, 1, 10}, 20},
        {"an unmarked child is neither moved nor counted", {{0, 10, true, false}, {99, 40, false, false}, {100, 10, true, false}},
         {0, 99, 10}, 20},
        {"nothing marked", {{5, 10, false, false}}, {5}, 0},
        {"no children", {}, {}, 0},
    };
    for (const auto& c : cases) {
        auto row = ui::makeView<HorizontalLayoutView>({3, 4, 999, 30});
        std::vector<std::shared_ptr<ui::View>> views;
        for (const auto& child : c.children) {
            auto view = ui::makeView({child.x, 2, child.width, 10});
            if (child.marked) view->setTag(kLayoutParticipantTag);
            view->setHidden(child.hidden);
            row->addSubview(view);
            views.push_back(view);
        }
        row->layoutSubviews();
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_DOUBLE_EQ(views[i]->frame().origin.x, c.xs[i]) << c.what << ", child " << i;
            EXPECT_DOUBLE_EQ(views[i]->frame().origin.y, 2) << c.what;
        }
        EXPECT_DOUBLE_EQ(row->frame().width(), c.width) << c.what;
        EXPECT_EQ(row->frame().origin, (gfx::Point{3, 4})) << c.what;
    }
}

TEST_F(HorizontalLayoutViewTest, ShowingAHiddenChildLaysTheRowOutAgain) {
    std::shared_ptr<HorizontalLayoutView> row;
    auto views = rowInWindow(row);
    views[1]->setHidden(true);
    runLoop();
    EXPECT_DOUBLE_EQ(views[2]->frame().origin.x, 10);
    EXPECT_DOUBLE_EQ(row->frame().width(), 40);
    views[1]->setHidden(false);
    runLoop();
    // The shown child kept its old left edge, so it now comes last.
    EXPECT_DOUBLE_EQ(views[2]->frame().origin.x, 10);
    EXPECT_DOUBLE_EQ(views[1]->frame().origin.x, 40);
    EXPECT_DOUBLE_EQ(row->frame().width(), 60);
}

// A child that changes width moves the others and the row's width before
// the change returns; one that only moves does not re-lay the row.
TEST_F(HorizontalLayoutViewTest, AChildsNewWidthLaysTheRowOutAtOnce) {
    std::shared_ptr<HorizontalLayoutView> row;
    auto views = rowInWindow(row);
    row->layoutSubviews();
    views[0]->setFrame({0, 0, 15.7, 10});
    EXPECT_DOUBLE_EQ(views[1]->frame().origin.x, 15);
    EXPECT_DOUBLE_EQ(views[2]->frame().origin.x, 35);
    EXPECT_DOUBLE_EQ(row->frame().width(), 65);
    views[2]->setFrame({200, 0, 30, 10});
    EXPECT_DOUBLE_EQ(views[2]->frame().origin.x, 200) << "same width: left for the next layout";
}

TEST_F(HorizontalLayoutViewTest, TheScrollersContentReachesTheRightmostMarkedEdgeCut) {
    struct Case {
        const char* what;
        std::vector<HorizontalRowChild> children;
        double contentWidth;
    };
    const Case cases[] = {
        {"the rightmost edge, cut", {{100, 20.9, true, false}, {0, 80, true, false}}, 120},
        {"hidden and unmarked children do not count",
         {{0, 50, true, false}, {0, 500, true, true}, {0, 900, false, false}}, 50},
        {"nothing marked", {{0, 50, false, false}}, 0},
    };
    for (const auto& c : cases) {
        auto scroller = ui::makeView<HorizontalAutoContentScrollView>({0, 0, 100, 40});
        scroller->setContentSize({7, 33});
        for (const auto& child : c.children) {
            auto view = ui::makeView({child.x, 0, child.width, 10});
            if (child.marked) view->setTag(kLayoutParticipantTag);
            view->setHidden(child.hidden);
            scroller->addSubview(view);
        }
        scroller->layoutSubviews();
        EXPECT_EQ(scroller->contentSize(), (gfx::Size{c.contentWidth, 33})) << c.what;
    }
}

}  // namespace
}  // namespace kovi::testing
