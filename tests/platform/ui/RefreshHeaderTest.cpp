#include "platform/ui/RefreshHeader.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

struct ThreeRows : ui::TableViewDataSource {
    int rows = 3;
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "");
        return cell;
    }
};

class RefreshHeaderTest : public kovi::testing::AppTest {
protected:
    RefreshHeaderTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        table = ui::makeView<ui::TableView>({0, 0, 320, 568});
        window->addSubview(table);
        table->setContentInset({64, 0, 49, 0});
        table->setContentOffset({0, -64});
        table->setDataSource(source);
        table->reloadData();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ThreeRows> source = std::make_shared<ThreeRows>();
};

TEST_F(RefreshHeaderTest, PullingPastTheThresholdRunsTheActionOnceAndEndingRestoresTheInset) {
    int runs = 0;
    table->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([&] { ++runs; }));
    auto& header = *table->refreshHeader();

    ASSERT_TRUE(ui::testing::pullDown(*table));

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(header.isRefreshing());
    EXPECT_EQ(table->contentInset().top, 64 + ui::RefreshHeader::kHeight);
    EXPECT_EQ(table->contentOffset().y, -(64 + ui::RefreshHeader::kHeight));
    // Pulling again while it runs starts nothing more.
    ASSERT_TRUE(ui::testing::pullDown(*table));
    EXPECT_EQ(runs, 1);

    header.endRefreshing();
    EXPECT_EQ(table->contentInset().top, 64);
    EXPECT_EQ(table->contentOffset().y, -64);
    EXPECT_EQ(header.state(), ui::RefreshState::Idle);
    header.endRefreshing();  // ending an idle one does nothing
    EXPECT_EQ(table->contentInset().top, 64);
}

TEST_F(RefreshHeaderTest, AShortPullRunsNothing) {
    int runs = 0;
    table->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([&] { ++runs; }));
    ASSERT_TRUE(ui::testing::pullDown(*table, ui::RefreshHeader::kHeight - 10));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(table->contentOffset().y, -64);
}

TEST_F(RefreshHeaderTest, AnActionThatEndsAtOnceLeavesTheTableAtRest) {
    table->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([this] {
        table->reloadData();
        table->refreshHeader()->endRefreshing();
    }));
    ASSERT_TRUE(ui::testing::pullDown(*table));
    EXPECT_FALSE(table->refreshHeader()->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 64);
    EXPECT_EQ(table->contentOffset().y, -64);
}

TEST_F(RefreshHeaderTest, BeginRefreshingInCodeOpensTheHeaderAndRunsTheAction) {
    int runs = 0;
    table->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock([&] { ++runs; }));
    table->refreshHeader()->beginRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(table->contentOffset().y, -(64 + ui::RefreshHeader::kHeight));
    EXPECT_EQ(table->refreshHeader()->stateLabel()->text(), "正在刷新…");
}

TEST_F(RefreshHeaderTest, TheFooterLoadsMoreOnceUntilThereIsNoMoreData) {
    source->rows = 30;
    table->reloadData();
    int runs = 0;
    table->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock([&] { ++runs; }));
    auto& footer = *table->refreshFooter();

    ASSERT_TRUE(ui::testing::pullUp(*table));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(footer.isRefreshing());
    EXPECT_EQ(table->contentInset().bottom, 49 + ui::RefreshFooter::kHeight);

    footer.endRefreshingWithNoMoreData();
    EXPECT_EQ(table->contentInset().bottom, 49);
    EXPECT_EQ(footer.stateLabel()->text(), "没有更多数据了");
    ASSERT_TRUE(ui::testing::pullUp(*table));
    EXPECT_EQ(runs, 1);

    footer.resetNoMoreData();
    ASSERT_TRUE(ui::testing::pullUp(*table));
    EXPECT_EQ(runs, 2);
}

TEST_F(RefreshHeaderTest, TheFooterOfAnEmptyListLoadsNothing) {
    source->rows = 0;
    table->reloadData();
    int runs = 0;
    table->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock([&] { ++runs; }));
    ASSERT_TRUE(ui::testing::pullUp(*table));
    EXPECT_EQ(runs, 0);
}

}  // namespace
