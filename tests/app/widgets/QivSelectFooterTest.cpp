#include "app/widgets/QivSelectFooter.hpp"

#include <memory>
#include <vector>

#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

struct ListScreen : QivSelectFooterDelegate {
    void selectedBtClicked(bool all) override { selections.push_back(all); }
    void deleteBtClicked() override { ++deletes; }
    std::vector<bool> selections;
    int deletes = 0;
};

class QivSelectFooterTest : public kovi::testing::WidgetUiTest {
protected:
    QivSelectFooterTest() {
        bundlePicture("check", {14, 14}, gfx::Color::fromRGB(101, 200, 208));
        bundlePicture("uncheck", {14, 14}, gfx::Color::fromWhite(0.8));
        footer = ui::makeView<QivSelectFooter>({0, 519, 320, 49});
        footer->setBackgroundColor(gfx::Color::fromWhite(0.96));
        footer->setDelegate(screen);
        window->addSubview(footer);
        runLoop();
    }

    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
    std::shared_ptr<QivSelectFooter> footer;
};

TEST_F(QivSelectFooterTest, LaysOutTheCheckBoxLabelAndButtons) {
    EXPECT_EQ(footer->selectedView()->frame(), gfx::Rect(18, 17.5, 14, 14));
    EXPECT_EQ(footer->triplable()->frame(), gfx::Rect(50, 14.5, 100, 20));
    EXPECT_EQ(footer->selectedBt()->frame(), gfx::Rect(0, 0, 247, 49));
    EXPECT_EQ(footer->deleteBt()->frame(), gfx::Rect(255, 11.5, 57, 26));
    EXPECT_EQ(footer->deleteBt()->currentTitle(), "删除");
    EXPECT_EQ(footer->deleteBt()->currentTitleColor(), gfx::Color::white());
    EXPECT_EQ(footer->triplable()->text(), "全选");
    EXPECT_EQ(footer->selectedView()->image(), gfx::Image::named("uncheck.png"));
    ASSERT_TRUE(matchesSnapshot(*ui::render(*footer), "select_footer"));
}

TEST_F(QivSelectFooterTest, TapsOnTheLeftFlipTheStateAndDeleteIsReported) {
    EXPECT_TRUE(ui::testing::tap(*footer->triplable()));
    EXPECT_EQ(footer->triplable()->text(), "取消全选");
    EXPECT_EQ(footer->selectedView()->image(), gfx::Image::named("check.png"));
    EXPECT_TRUE(ui::testing::tap(*window, {200, 540}));
    EXPECT_EQ(screen->selections, (std::vector<bool>{true, false}));

    footer->resetView(true);
    EXPECT_TRUE(ui::testing::tap(*footer->selectedView()));
    EXPECT_EQ(screen->selections.back(), false);

    EXPECT_TRUE(ui::testing::tap(*footer->deleteBt()));
    EXPECT_EQ(screen->deletes, 1);
    EXPECT_EQ(screen->selections.size(), 3u);

    // Without a delegate the footer still flips.
    footer->setDelegate({});
    EXPECT_TRUE(ui::testing::tap(*footer->triplable()));
    EXPECT_EQ(footer->triplable()->text(), "取消全选");
    EXPECT_EQ(screen->selections.size(), 3u);
}

}  // namespace
