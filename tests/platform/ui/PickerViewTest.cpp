#include "platform/ui/PickerView.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MouseWheel.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;

// Two wheels of numbered rows; every row chosen is written down.
struct WheelRows : ui::PickerViewDataSource, ui::PickerViewDelegate {
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int component) override { return counts[component]; }
    std::optional<std::string> pickerView_titleForRow(ui::PickerView&, int row, int) override {
        return std::to_string(row + 1);
    }
    void pickerView_didSelectRow(ui::PickerView&, int row, int component) override {
        chosen.emplace_back(row, component);
    }
    int counts[2] = {20, 12};
    std::vector<std::pair<int, int>> chosen;
};

class PickerViewTest : public UiTest {
protected:
    PickerViewTest() {
        picker = ui::makeView<ui::PickerView>({0, 100, 320, 216});
        picker->setShowsSelectionIndicator(true);
        picker->setDataSource(rows);
        picker->setDelegate(rows);
        window->addSubview(picker);
        runLoop();
    }

    ui::ScrollView& wheel(int component) {
        return static_cast<ui::ScrollView&>(*picker->wheelOfComponent(component));
    }
    double rowHeight() const { return ui::PickerView::kRowHeight; }

    // Where the row stands in the picker, as shown now.
    gfx::Rect rowInPicker(int row, int component) {
        auto view = picker->viewForRow(row, component);
        if (!view) return {};
        return view->superview()->convertRect_toView(view->frame(), picker.get());
    }

    // The wheel stands still with the row in the band.
    ::testing::AssertionResult restsOn(int component, int row) {
        auto& w = wheel(component);
        if (w.isDragging() || w.isDecelerating()) return ::testing::AssertionFailure() << "still moving";
        if (picker->selectedRowInComponent(component) != row) {
            return ::testing::AssertionFailure() << "selected " << picker->selectedRowInComponent(component);
        }
        const gfx::Rect shown = rowInPicker(row, component);
        const gfx::Rect band = picker->selectionBand();
        if (std::abs(shown.minY() - band.minY()) > 1e-9 || shown.height() != band.height()) {
            return ::testing::AssertionFailure() << "row " << row << " at y " << shown.minY() << ", band at "
                                                 << picker->selectionBand().minY();
        }
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<ui::PickerView> picker;
    std::shared_ptr<WheelRows> rows = std::make_shared<WheelRows>();
};

// A finger let go between rows, slowly or flinging, leaves the wheel on the
// row nearest to where it would stop, and that row is the one chosen.
TEST_F(PickerViewTest, ADraggedWheelSettlesOnTheRowUnderTheBandAndReportsIt) {
    struct Case {
        const char* name;
        int from;
        double rowsUp;      // how far the finger goes, in rows (upwards turns to later rows)
        double velocity;    // points per second as the finger lifts
        int rests;
    };
    const Case cases[] = {
        {"a little less than half a row on", 4, 2.4, 0, 6},
        {"a little more than half a row on", 4, 2.6, 0, 7},
        {"back towards the first rows", 10, -3.3, 0, 7},
        {"past the last row", 15, 9, 0, 19},
        {"past the first row", 3, -7, 0, 0},
        {"a fling carries it on", 2, 1.2, -400, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker->selectRow(c.from, 0, false);
        rows->chosen.clear();
        auto& w = wheel(0);
        if (c.velocity == 0) {
            // By the finger, through the window.
            const gfx::Point middle = w.bounds().center();
            ASSERT_TRUE(ui::testing::drag(w, middle, middle - gfx::Point{0, c.rowsUp * rowHeight()}));
        } else {
            ASSERT_TRUE(ui::testing::dragScrollView(w, {0, -c.rowsUp * rowHeight()}, {0, c.velocity}));
        }
        base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
        EXPECT_TRUE(restsOn(0, c.rests));
        EXPECT_EQ(rows->chosen, (std::vector<std::pair<int, int>>{{c.rests, 0}}));
        EXPECT_EQ(picker->selectedRowInComponent(1), 0) << "the other wheel stays";
    }
}

TEST_F(PickerViewTest, AWheelLetGoOnItsOwnRowTellsNobody) {
    picker->selectRow(5, 0, false);
    auto& w = wheel(0);
    ASSERT_TRUE(ui::testing::dragScrollView(w, {0, -0.3 * rowHeight()}));
    EXPECT_TRUE(restsOn(0, 5));
    EXPECT_TRUE(rows->chosen.empty());
}

// A tap on another row, and a turn of the mouse wheel, glide to a row on the
// clock and choose it when the glide ends.
TEST_F(PickerViewTest, ATapOrTheMouseWheelGlidesToARowAndChoosesItOnArrival) {
    picker->selectRow(3, 1, false);
    ASSERT_TRUE(ui::testing::tap(*window, picker->convertPoint_toView(
                                              rowInPicker(5, 1).center(), window.get())));
    EXPECT_TRUE(rows->chosen.empty()) << "not before the wheel stops";
    base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_TRUE(restsOn(1, 5));
    EXPECT_EQ(rows->chosen, (std::vector<std::pair<int, int>>{{5, 1}}));

    rows->chosen.clear();
    ASSERT_TRUE(ui::scrollWithWheel(picker->wheelOfComponent(1), {0, 1.3 * rowHeight()}));
    ASSERT_TRUE(ui::scrollWithWheel(picker->wheelOfComponent(1), {0, 1.3 * rowHeight()}));
    base::RunLoop::main().advance(ui::PickerView::kRestAfterScrolling / 2);
    EXPECT_TRUE(rows->chosen.empty()) << "the mouse wheel may still turn";
    base::RunLoop::main().advance(ui::PickerView::kRestAfterScrolling);
    base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_TRUE(restsOn(1, 8));
    EXPECT_EQ(rows->chosen, (std::vector<std::pair<int, int>>{{8, 1}}));
}

// Turned from code the wheels show the row in the band and tell nobody; a
// shorter list takes the selection to its last row.
TEST_F(PickerViewTest, RowsSelectedFromCodeStandInTheBandWithoutAWord) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        picker->selectRow(11, 1, animated);
        picker->selectRow(19, 0, animated);
        base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
        runLoop();
        EXPECT_TRUE(restsOn(1, 11)) << "the last row reaches the band";
        EXPECT_TRUE(restsOn(0, 19));
        picker->selectRow(0, 0, animated);
        base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
        EXPECT_TRUE(restsOn(0, 0)) << "so does the first";
    }
    rows->counts[1] = 4;
    picker->reloadComponent(1);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 4);
    EXPECT_TRUE(restsOn(1, 3));
    EXPECT_TRUE(rows->chosen.empty());
    auto title = std::dynamic_pointer_cast<ui::Label>(picker->viewForRow(3, 1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "4");
}

// Rows whose views the delegate makes: a view it made for another row comes
// back to it, never a plain title made before it was set.
struct MadeRows : WheelRows {
    std::shared_ptr<ui::View> pickerView_viewForRow(ui::PickerView&, int row, int,
                                                    std::shared_ptr<ui::View> reusingView) override {
        // Styled once, when made, as a delegate does that trusts what it is given back.
        auto label = std::dynamic_pointer_cast<ui::Label>(reusingView);
        if (!label) {
            label = ui::makeView<ui::Label>();
            label->setTextColor(kInk);
            ++made;
        }
        label->setText("#" + std::to_string(row));
        return label;
    }
    static constexpr gfx::Color kInk = gfx::Color::fromRGB(101, 95, 142);
    int made = 0;
};

TEST_F(PickerViewTest, EveryRowShowsTheViewTheDelegateMadeForIt) {
    auto made = std::make_shared<MadeRows>();
    auto wheels = ui::makeView<ui::PickerView>({0, 100, 320, 216});
    window->addSubview(wheels);
    wheels->setDataSource(made);
    wheels->setDelegate(made);
    for (int to : {0, 9, 19}) {
        wheels->selectRow(to, 0, false);
        for (int row = std::max(0, to - 3); row <= std::min(19, to + 3); ++row) {
            auto view = std::dynamic_pointer_cast<ui::Label>(wheels->viewForRow(row, 0));
            ASSERT_TRUE(view) << row;
            EXPECT_EQ(view->textColor(), MadeRows::kInk) << row;
            EXPECT_EQ(view->text(), "#" + std::to_string(row));
        }
    }
    EXPECT_LT(made->made, 30) << "views of rows that left are given back";
}

}  // namespace
