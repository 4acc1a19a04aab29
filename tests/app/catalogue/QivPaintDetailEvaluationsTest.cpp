// The goods detail's evaluations: its tabs, its rows and what they open.

#include <gtest/gtest.h>

#include "app/catalogue/BuyeEvaluationrViewController.hpp"
#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/catalogue/QivEvaluationViewController.hpp"
#include "app/catalogue/QivGoodsDetailCommentController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/EvaluationTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Drives the goods detail's list of evaluations through its tabs and buttons, with a fake server
// answering. A test opens a painting on a record whose evaluations it chooses, acts on a tab, a
// button or a row, and reads the outcome from the requests sent, the record the screen holds and
// the table. The table has one row for each evaluation and a buttons row at the end, so its row
// count is the evaluations plus one. The server's answer has to be set before the tap that asks
// for it.
class QivPaintDetailEvaluationsTest : public EvaluationTest {
protected:
    // Replaces the evaluations of the stock record, so the count given here is what the table
    // starts from. The answer is served before the screen opens, because opening sends the
    // request. The wait is an EXPECT since gtest's ASSERT macros return no value and cannot be
    // used in a function that returns one.
    std::shared_ptr<QivPaintDetailViewController> openWith(const std::vector<base::Value>& evaluations) {
        auto record = goodsRecord(20511);
        record["evaluations"] = base::Value::array();
        for (const auto& e : evaluations) record["evaluations"].push_back(e);
        serveDetail("paintings", "paintings_info", record);
        auto detail = open(20511, 0);
        EXPECT_TRUE(runUntil([&] { return loaded(*detail); }));
        base::RunLoop::main().runUntilIdle();
        return detail;
    }
    // Finds the buttons row by position: two evaluations make three rows, so it is row 2. The
    // scroll and the idle run come first so that the cell is asked for while its row is on
    // display, however long the evaluations above it are.
    std::shared_ptr<ui::TableViewCell> buttonsRow(QivPaintDetailViewController& detail) {
        auto& table = *detail.tableView();
        const ui::IndexPath last{0, table.numberOfRowsInSection(0) - 1};
        table.scrollToRowAtIndexPath(last, ui::TableViewScrollPosition::Bottom, false);
        base::RunLoop::main().runUntilIdle();
        return table.cellForRowAtIndexPath(last);
    }
};

TEST_F(QivPaintDetailEvaluationsTest, TheRowsAreTheRecordsEvaluationsAndAButtonsRow) {
    // Without evaluations the buttons row is the only row.
    auto none = openWith({});
    ASSERT_EQ(none->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_DOUBLE_EQ(none->tableView()->rectForRowAtIndexPath({0, 0}).height(), 47);
    EXPECT_TRUE(ui::testing::findLabel(*buttonsRow(*none), "点击查看全部"));
    EXPECT_TRUE(ui::testing::findLabel(*none->tableViewHeader(), "评论列表"));
    EXPECT_DOUBLE_EQ(none->tablHeatherMaxH(), none->tableViewHeader()->frame().height());

    auto detail = openWith({evaluation(1, "好画", 2), evaluation(2, "一般")});
    ASSERT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
    // Heights depend on the evaluations, so they are compared with the cell's own calculation for
    // the same record instead of fixed numbers.
    for (int row = 0; row < 2; ++row) {
        EXPECT_DOUBLE_EQ(detail->tableView()->rectForRowAtIndexPath({0, row}).height(),
                         PaintDetaileCell::rowHeight(*detail->resaultGoods()->evaluations[row]));
    }
    EXPECT_TRUE(detail->evaluationTab(0)->isSelected());

    // The caption under the introduction's second line, the tabs, the rows and the buttons row.
    auto& table = *detail->tableView();
    // Scrolls to the very end: 900 points of content in a table 500 high would give an offset of
    // 400, with the buttons row at the bottom edge.
    table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("goods_detail_evaluations"));
}

TEST_F(QivPaintDetailEvaluationsTest, EachTabAsksItsTypeAndReplacesTheRows) {
    auto detail = openWith({evaluation(1, "好画")});
    struct Case {
        int position;
        const char* title;
        const char* type;
    };
    // Tab 0 is selected when the detail opens, so it is tapped last, after tab 2, and that tap is
    // a change of tab too. The type does not follow the position: positions 0, 1 and 2 send 3, 4
    // and 2.
    const Case cases[] = {{1, "吐槽", "4"}, {2, "买家评论", "2"}, {0, "好评", "3"}};
    server.on("goods", "goods_evaluation", page({evaluation(5, "五"), evaluation(6, "六")}));
    for (const auto& c : cases) {
        server.clearRequests();
        auto tab = detail->evaluationTab(c.position);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->titleForState(ui::ControlState::Normal), c.title);
        ASSERT_TRUE(ui::testing::tap(*tab));
        ASSERT_TRUE(server.waitForRequests(1));
        // The first tab takes the list from one evaluation to two. The later tabs are answered
        // with the same two, so for them the request awaited above is what shows that the tap was
        // acted on.
        ASSERT_TRUE(runUntil([&] { return detail->resaultGoods()->evaluations.size() == 2; }));
        const auto asked = server.lastRequest();
        EXPECT_EQ(asked.queryValue("type"), c.type) << c.title;
        EXPECT_EQ(asked.queryValue("is_all"), "0");
        EXPECT_EQ(asked.queryValue("curpage"), "1");
        EXPECT_TRUE(tab->isSelected());
        EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
    }
}

TEST_F(QivPaintDetailEvaluationsTest, AnEmptyTabLeavesTheButtonsRowAloneAndAFailedTabKeepsTheRows) {
    auto detail = openWith({evaluation(1, "好画")});
    // Reads the ids from the record rather than the cells, so a step checks that the screen's data
    // changed or stayed, and the row count then checks the table against it.
    auto shownIds = [&] {
        std::vector<int> ids;
        for (const auto& e : detail->resaultGoods()->evaluations) ids.push_back(e->geval_id);
        return ids;
    };
    enum class Answer { Refused, NoEvaluations, TwoEvaluations };
    struct Step {
        const char* name;
        int tab;
        Answer answer;
        int rows;
        std::vector<int> ids;
        std::vector<std::string> huds;
    };
    // The steps share one detail and their order matters: the refused load must find the rows 5
    // and 6 left by the step before it, and the first step must start with a row to remove.
    const Step steps[] = {
        {"a tab without evaluations", 1, Answer::NoEvaluations, 1, {}, {}},
        {"a tab with two", 0, Answer::TwoEvaluations, 3, {5, 6}, {}},
        {"a tab whose load fails", 2, Answer::Refused, 3, {5, 6}, {"网络繁忙"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.answer) {
            case Answer::Refused: server.on("goods", "goods_evaluation", R"({"state":0,"datas":"网络繁忙"})"); break;
            case Answer::NoEvaluations: server.on("goods", "goods_evaluation", page({})); break;
            case Answer::TwoEvaluations:
                server.on("goods", "goods_evaluation", page({evaluation(5, "五"), evaluation(6, "六")}));
                break;
        }
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*detail->evaluationTab(step.tab)));
        ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("goods_evaluation").has_value(); }));
        // A recorded request does not mean its reply has been handled. The checks below include
        // things that must not change, so they wait until the reply has had its effect.
        ASSERT_TRUE(waitForReplies());
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(ui::testing::hudTexts(), step.huds);
        EXPECT_EQ(shownIds(), step.ids);
        EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), step.rows);
        EXPECT_TRUE(ui::testing::findLabel(*buttonsRow(*detail), "点击查看全部"));
        // Lets the HUD of this step go, so that its text cannot be read as the next step's.
        base::RunLoop::main().advance(2);
    }
}

TEST_F(QivPaintDetailEvaluationsTest, TheButtonsRowAsksForASignedInMemberThenOpensTheListOrTheWriting) {
    auto detail = openWith({evaluation(1, "好画")});
    auto row = buttonsRow(*detail);
    ASSERT_TRUE(row);
    auto all = ui::testing::findButton(*row, "点击查看全部");
    ASSERT_TRUE(all);
    ASSERT_TRUE(ui::testing::tap(*all));
    base::RunLoop::main().advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(nav->topViewController()));
    nav->popViewControllerAnimated(false);

    signIn();
    server.on("goods", "goods_evaluation", page({evaluation(1, "好画")}));
    // The row is looked up afresh instead of using the cell kept from before the login screen was
    // shown.
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*buttonsRow(*detail), "点击查看全部")));
    base::RunLoop::main().advance(1);
    auto list = std::dynamic_pointer_cast<QivEvaluationViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    // The list works on the detail's own record, not on an equal copy.
    EXPECT_EQ(list->resaultGoods, detail->resaultGoods());
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().advance(1);

    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*buttonsRow(*detail), "评论")));
    base::RunLoop::main().advance(1);
    auto writing = std::dynamic_pointer_cast<BuyeEvaluationrViewController>(nav->topViewController());
    ASSERT_TRUE(writing);
    // Forgets the detail's first load, so a paintings_info found below can come only from leaving
    // the writing screen.
    server.clearRequests();
    writing->backButtonClicked();
    EXPECT_TRUE(runUntil([&] {
        for (const auto& r : server.requests()) {
            if (r.op() == "paintings_info") return true;
        }
        return false;
    })) << "leaving the writing loads the detail again";
}

TEST_F(QivPaintDetailEvaluationsTest, AReplyInARowReloadsTheRowsOrBuildsTheWholeDetailAnew) {
    struct Case {
        const char* what;
        int firstReplies;
        bool anew;
    };
    const Case cases[] = {
        {"the first evaluation had replies: the rows only", 2, false},
        {"it had none: a new table and header from a new load", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first evaluation's reply count before the reload is what decides the case; the new
        // answer gives it three replies both times.
        auto detail = openWith({evaluation(1, "好画", c.firstReplies), evaluation(2, "一般")});
        // Holding the old table and header keeps them alive, so a new one cannot appear at the
        // same address and compare as equal.
        const auto table = detail->tableView();
        const auto header = detail->tableViewHeader();
        auto row = std::dynamic_pointer_cast<PaintDetaileCell>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        server.on("goods", "goods_evaluation", page({evaluation(1, "好画", 3), evaluation(2, "一般")}));
        server.clearRequests();
        // Calls the cell's reload directly, without writing a reply through the interface first.
        row->reload();
        ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("goods_evaluation").has_value(); }));
        ASSERT_TRUE(waitForReplies());
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(server.lastRequestFor("paintings_info").has_value(), c.anew);
        EXPECT_EQ(detail->tableView() != table, c.anew);
        EXPECT_EQ(detail->tableViewHeader() != header, c.anew);
        // For the case that keeps its table the condition is false by itself; for the other it
        // demands that the old table has no superview.
        EXPECT_FALSE(table->superview() && c.anew) << "the dropped table leaves the screen";
        EXPECT_TRUE(ui::testing::findLabel(*detail->tableViewHeader(), "评论列表"));
        EXPECT_EQ(detail->tableView()->tableHeaderView(), detail->tableViewHeader());
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

}  // namespace
}  // namespace kovi::testing
