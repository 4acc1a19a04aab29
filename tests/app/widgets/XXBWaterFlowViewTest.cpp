// The waterfall view: where each cell goes, which cells exist as views while
// it scrolls, how scrolled-away cells are handed out again, and taps.

#include "app/widgets/XXBWaterFlowView.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {
namespace {

// Cells of the given heights; an absent column count or margin is left to
// the view's defaults.
class FlowCells : public XXBWaterFlowViewDataSource, public XXBWaterFlowViewDelegate {
public:
    int numberOfCellsInWaterFlowView(XXBWaterFlowView&) override { return static_cast<int>(heights.size()); }
    // The cell may be a new one or one handed out again, so the tag is written each time;
    // otherwise a reused cell would keep its old index. The set holds addresses only and counts a
    // reused cell once, which lets the scrolling test tell reuse from building.
    std::shared_ptr<XXBWaterFlowViewCell> waterFlowView_cellAtIndex(XXBWaterFlowView& view, int index) override {
        auto cell = XXBWaterFlowViewCell::cellWithWaterFlowView(view);
        cell->setTag(index);
        made.insert(cell.get());
        return cell;
    }
    int numberOfColumnsInWaterFlowView(XXBWaterFlowView& view) override {
        return columns ? *columns : XXBWaterFlowViewDataSource::numberOfColumnsInWaterFlowView(view);
    }
    double waterFlowView_heightAtIndex(XXBWaterFlowView&, int index) override {
        // There is no range check: the view must ask only for indexes below the count reported
        // above.
        return heights[static_cast<std::size_t>(index)];
    }
    double waterFlowView_marginForType(XXBWaterFlowView& view, XXBWaterFlowViewMarginType type) override {
        // One value serves for every margin type. A margin of 0.0 counts as given and is not
        // replaced by the default; only an absent one is.
        return margin ? *margin : XXBWaterFlowViewDelegate::waterFlowView_marginForType(view, type);
    }
    void waterFlowView_didSelectAtIndex(XXBWaterFlowView&, int index) override { taps.push_back(index); }

    std::vector<double> heights;
    std::optional<int> columns;
    std::optional<double> margin;
    std::set<const XXBWaterFlowViewCell*> made;
    std::vector<int> taps;
};

// A data source alone: every height and margin is the view's default.
class BareFlowCells : public XXBWaterFlowViewDataSource {
public:
    int numberOfCellsInWaterFlowView(XXBWaterFlowView&) override { return count; }
    std::shared_ptr<XXBWaterFlowViewCell> waterFlowView_cellAtIndex(XXBWaterFlowView& view, int) override {
        return XXBWaterFlowViewCell::cellWithWaterFlowView(view);
    }
    // One more than the three default columns, so the last cell has to start a second row.
    int count = 4;
};

class XXBWaterFlowViewTest : public WidgetUiTest {
protected:
    // Fill in the heights, columns and margin of cells before calling this. The data source and
    // delegate are set first, then the layout pass creates the cell views, so displayingCells can
    // be read as soon as it returns.
    std::shared_ptr<XXBWaterFlowView> show(gfx::Size size = {320, 568}) {
        auto view = ui::makeView<XXBWaterFlowView>({{0, 0}, size});
        view->setDataSource(cells);
        view->setDelegate(cells);
        window->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<FlowCells> cells = std::make_shared<FlowCells>();
};

// Follow the first case: cell 0 fills column 0 down to 108 and cell 1 fills column 1 to 58. Cell 2
// goes below cell 1, at 58 + 8 = 66, and ends at 146. Column 0 is now the shorter, so cell 3
// starts at 108 + 8 = 116 and also ends at 146. The content is the longest column plus the bottom
// margin, 146 + 8 = 154.
TEST_F(XXBWaterFlowViewTest, EachCellGoesToTheShortestColumnAtThatMoment) {
    struct Case {
        const char* name;
        std::optional<int> columns;
        std::optional<double> margin;
        std::vector<double> heights;
        std::vector<gfx::Rect> frames;
        double contentHeight;
    };
    // 320 wide with margins of 8: two columns of 148, or one of 304.
    const std::vector<Case> cases = {
        {"the shorter column wins, not the emptier one",
         2, std::nullopt, {100, 50, 80, 30},
         {{8, 8, 148, 100}, {164, 8, 148, 50}, {164, 66, 148, 80}, {8, 116, 148, 30}}, 154},
        {"a tie goes to the lowest column number", 2, std::nullopt, {40, 40, 40}, {{8, 8, 148, 40}, {164, 8, 148, 40}, {8, 56, 148, 40}}, 104},
        {"a zero-high cell on top leaves its column at the top margin, so the next is a row margin lower",
         2, std::nullopt, {0, 60, 30},
         {{8, 8, 148, 0}, {164, 8, 148, 60}, {8, 16, 148, 30}}, 76},
        {"margins of 0", 2, 0.0, {10, 20, 30}, {{0, 0, 160, 10}, {160, 0, 160, 20}, {0, 10, 160, 30}}, 40},
        {"no column count means one column rather than a division by zero",
         0, std::nullopt, {10, 10}, {{8, 8, 304, 10}, {8, 26, 304, 10}}, 44},
        {"no cells: the content is the bottom margin", 2, std::nullopt, {}, {}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cells->columns = c.columns;
        cells->margin = c.margin;
        cells->heights = c.heights;
        auto view = show();
        EXPECT_EQ(view->cellFrames(), c.frames);
        EXPECT_DOUBLE_EQ(view->contentSize().height, c.contentHeight);
        // The window is shared by all cases, so each view is taken out before the next case adds
        // its own.
        view->removeFromSuperview();
    }
}

TEST_F(XXBWaterFlowViewTest, WithoutADelegateCellsAre70HighInThreeColumnsWithMarginsOf8) {
    auto source = std::make_shared<BareFlowCells>();
    // This view is neither added to the window nor laid out, so the test also shows that widths
    // and frames are worked out without a layout pass.
    auto view = ui::makeView<XXBWaterFlowView>({0, 0, 320, 568});
    view->setDataSource(source);
    // (320 - 16 - 16) / 3 = 96.
    EXPECT_DOUBLE_EQ(view->cellWidth(), 96);
    // The columns start 96 + 8 = 104 apart, and the fourth cell goes back to the first column at 8
    // + 70 + 8 = 86.
    const std::vector<gfx::Rect> frames = {{8, 8, 96, 70}, {112, 8, 96, 70}, {216, 8, 96, 70}, {8, 86, 96, 70}};
    EXPECT_EQ(view->cellFrames(), frames);
}

TEST_F(XXBWaterFlowViewTest, OnlyVisibleCellsExistAndScrolledAwayOnesAreHandedOutAgain) {
    // Two columns of 100-high cells: rows every 108 points, 60 rows.
    cells->columns = 2;
    cells->heights.assign(120, 100);
    auto view = show({320, 400});
    // The cells that meet the visible area, as offsets down the content.
    struct Step {
        double offset;
        int firstRow;
        int lastRow;
    };
    // Row r covers 8 + 108r to 108 + 108r. At offset 300 the view shows 300 to 700: row 2 ends at
    // 324 and row 6 starts at 656, so both count, while row 1 ends at 216 and row 7 starts at 764.
    // At 108 * 59 = 6372 row 58 ends exactly on the top edge, and touching it is not enough to be
    // shown.
    const Step steps[] = {{0, 0, 3}, {300, 2, 6}, {3000, 27, 31}, {108 * 59, 59, 59}, {0, 0, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        // The cells are read straight after this with no layout call between, so moving the offset
        // must itself bring the displayed cells up to date.
        view->setContentOffset({0, step.offset});
        std::set<int> shown;
        for (const auto& [index, cell] : view->displayingCells()) {
            shown.insert(index);
            EXPECT_EQ(cell->tag(), index) << "a cell handed out again shows its new index";
            EXPECT_EQ(cell->superview().get(), view.get());
            EXPECT_EQ(cell->frame(), view->cellFrames()[static_cast<std::size_t>(index)]);
        }
        std::set<int> wanted;
        for (int row = step.firstRow; row <= step.lastRow; ++row) {
            wanted.insert(2 * row);
            if (2 * row + 1 < 120) wanted.insert(2 * row + 1);
        }
        EXPECT_EQ(shown, wanted);
    }
    // At most five rows, ten cells, are on screen in any step, so 12 allows two to spare while
    // building cells afresh for each step would go far past it.
    EXPECT_LE(cells->made.size(), 12u) << "scrolling through 120 cells reuses a screenful";
    EXPECT_GT(view->reusableCellCount(XXBWaterFlowViewCell::kDefaultIdentifier), 0u);

    const auto before = cells->made.size();
    view->reloadData();
    EXPECT_TRUE(view->displayingCells().empty()) << "cells come back at the next layout pass";
    EXPECT_EQ(view->reusableCellCount(XXBWaterFlowViewCell::kDefaultIdentifier), 0u);
    view->layoutIfNeeded();
    // The last step scrolled back to offset 0, where rows 0 to 3 are visible: four rows of two
    // cells.
    EXPECT_EQ(view->displayingCells().size(), 8u);
    EXPECT_EQ(cells->made.size(), before + 8) << "reloading drops the reuse sets, so new cells are built";
}

TEST_F(XXBWaterFlowViewTest, ATapOnACellGivesItsIndexAndATapBetweenCellsNothing) {
    cells->columns = 2;
    cells->heights = {100, 50, 80, 30};
    auto view = show();
    ASSERT_TRUE(ui::testing::tap(*view->displayingCells().at(2)));
    // The columns cover x 8 to 156 and 164 to 312, so x = 160 falls in the gap between them. The
    // tap still reaches a view, hence the true result, but must add no index.
    ASSERT_TRUE(ui::testing::tap(*window, {160, 60}));
    ASSERT_TRUE(ui::testing::tap(*view->displayingCells().at(3)));
    EXPECT_EQ(cells->taps, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace kovi::testing
