#include "app/widgets/DropDownView.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

struct Report {
    std::string operation;
    std::string name;
    DropDownView* menu;
    int index;
    bool operator==(const Report&) const = default;
};

struct RecordingDelegate : GoodsClassDelegate {
    void getGoodsClassModel(const GoodsClassModelPtr& m, DropDownView& d, int i) override {
        reports.push_back({"first", m->gc_name, &d, i});
    }
    void getSecondGoodsClassModel(const GoodsClassModelPtr& m, DropDownView& d, int i) override {
        reports.push_back({"second", m->gc_name, &d, i});
    }
    void getThirdGoodsClassModel(const GoodsClassModelPtr& m, DropDownView& d, int i) override {
        reports.push_back({"third", m->gc_name, &d, i});
    }
    std::vector<Report> reports;
};

class DropDownViewTest : public kovi::testing::WidgetUiTest {
protected:
    DropDownViewTest() { bundlePicture("2", {20, 20}, gfx::Color::fromRGB(101, 200, 208)); }

    static std::vector<GoodsClassModelPtr> classes(std::size_t count) {
        static const char* names[] = {"国画", "油画", "书法", "版画", "水彩", "雕塑", "摄影", "综合"};
        std::vector<GoodsClassModelPtr> out;
        for (std::size_t i = 0; i < count; ++i) {
            auto m = std::make_shared<GoodsClassModel>();
            m->gc_id = int(i) + 1;
            m->gc_name = std::string(names[i % 8]) + (i >= 8 ? std::to_string(i) : "");
            out.push_back(m);
        }
        return out;
    }

    std::shared_ptr<DropDownView> openMenu(std::size_t rows, int dropType, const gfx::Rect& frame = {0, 104, 107, 36}) {
        auto menu = ui::makeView<DropDownView>(frame);
        menu->setDropType(dropType);
        menu->setDelegete(delegate);
        window->addSubview(menu);
        menu->setTableArray(classes(rows));
        runLoop();
        return menu;
    }

    void choose(DropDownView& menu, int row) {
        menu.tv()->layoutIfNeeded();
        auto cell = menu.tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::tap(*cell));
    }

    static int ticks(const ui::TableViewCell& cell) {
        int n = 0;
        for (const auto& v : cell.contentView()->subviews()) {
            const ui::View& view = *v;
            n += typeid(view) == typeid(ui::ImageView) ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DropDownViewTest, OpensToOneRowHeightPerRowAtMostSeven) {
    struct Case {
        std::size_t rows;
        double expected;
    };
    for (const Case c : {Case{3, 108}, Case{12, 252}, Case{7, 252}, Case{0, 0}}) {
        SCOPED_TRACE(c.rows);
        auto menu = openMenu(c.rows, 0);
        EXPECT_TRUE(menu->showList());
        EXPECT_EQ(menu->cellHeight(), 36);
        EXPECT_EQ(menu->frame(), gfx::Rect(0, 104, 107, c.expected));
        EXPECT_EQ(menu->tv()->frame(), gfx::Rect(0, 0, 107, c.expected));
        EXPECT_FALSE(menu->tv()->isHidden());
        EXPECT_EQ(menu->tv()->contentSize().height, 36.0 * double(c.rows));
        menu->removeFromSuperview();
    }
}

TEST_F(DropDownViewTest, ClosingKeepsTheChoiceAndReopeningShowsIt) {
    auto menu = openMenu(3, 0);
    choose(*menu, 1);
    menu->dropdown();
    runLoop();
    EXPECT_FALSE(menu->showList());
    EXPECT_TRUE(menu->tv()->isHidden());
    EXPECT_EQ(menu->frame().height(), 0);
    menu->dropdown();
    runLoop();
    EXPECT_EQ(menu->frame().height(), 108);
    auto chosen = menu->tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(chosen, menu->selectCell());
    EXPECT_EQ(chosen->textLabel()->textColor(), gfx::Color::fromRGB(101, 200, 208));
    menu->hidesDropDownView();
    runLoop();
    EXPECT_FALSE(menu->showList());
}

TEST_F(DropDownViewTest, EachLevelReportsThroughItsOwnOperation) {
    struct Case {
        int dropType;
        std::string operation;
        int ticksOnChosen;
    };
    for (const Case& c : {Case{0, "first", 1}, Case{1, "second", 0}, Case{2, "third", 1}}) {
        SCOPED_TRACE(c.dropType);
        delegate->reports.clear();
        auto menu = openMenu(4, c.dropType);
        choose(*menu, 2);
        EXPECT_EQ(delegate->reports, (std::vector<Report>{{c.operation, "书法", menu.get(), 2}}));
        auto cell = menu->tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(2, 0));
        EXPECT_EQ(menu->selectCell(), cell);
        EXPECT_EQ(ticks(*cell), c.ticksOnChosen);
        EXPECT_TRUE(menu->tv()->indexPathsForSelectedRows().empty());

        // Another row takes the highlight and the tick.
        choose(*menu, 0);
        EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::fromRGB(89, 87, 87));
        EXPECT_EQ(ticks(*cell), 0);
        EXPECT_EQ(ticks(*menu->tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0))), c.ticksOnChosen);
        menu->removeFromSuperview();
    }
}

TEST_F(DropDownViewTest, ChoosingTheChosenRowAgainAddsNoSecondTickButStillReports) {
    auto menu = openMenu(3, 0);
    choose(*menu, 1);
    choose(*menu, 1);
    EXPECT_EQ(ticks(*menu->tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))), 1);
    EXPECT_EQ(delegate->reports.size(), 2u);
}

TEST_F(DropDownViewTest, AnUnknownLevelOrADeafDelegateHearsNothingAndTheRowIsDeselected) {
    auto unknown = openMenu(3, 3);
    choose(*unknown, 1);
    EXPECT_TRUE(delegate->reports.empty());
    EXPECT_FALSE(unknown->selectCell());
    EXPECT_TRUE(unknown->tv()->indexPathsForSelectedRows().empty());
    unknown->removeFromSuperview();

    auto deaf = std::make_shared<GoodsClassDelegate>();
    auto menu = openMenu(3, 0);
    menu->setDelegete(deaf);
    choose(*menu, 0);
    EXPECT_EQ(menu->selectCell(), menu->tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    EXPECT_TRUE(menu->tv()->indexPathsForSelectedRows().empty());
}

TEST_F(DropDownViewTest, TheCascadeOfThreeOpenMenusDraws) {
    auto bar = ui::makeView({0, 64, 320, 40});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.97));
    window->addSubview(bar);
    auto first = openMenu(5, 0, {0, 104, 107, 36});
    choose(*first, 1);
    auto second = openMenu(12, 2, {107, 104, 107, 36});
    choose(*second, 3);
    auto third = openMenu(2, 1, {214, 104, 106, 36});
    choose(*third, 0);
    EXPECT_EQ(delegate->reports.size(), 3u);
    ASSERT_TRUE(matchesSnapshot(*ui::render(*window), "drop_down_menus_open"));
}

}  // namespace
