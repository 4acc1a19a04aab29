// The evaluation list: its tabs, its pages and its cells with their replies.

#include <gtest/gtest.h>

#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/catalogue/QivEvaluationViewController.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/EvaluationTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivEvaluationViewControllerTest : public EvaluationTest {
protected:
    std::shared_ptr<QivEvaluationViewController> openList() {
        // The keyboard follows the first responder from here on, as on the phone.
        ui::Keyboard::shared();
        auto list = std::make_shared<QivEvaluationViewController>();
        list->init();
        list->resaultGoods = makeRecord<GoodsModel>({{"goods_id", 20511}});
        pushOverFirst(list);
        return list;
    }
    bool settle(std::size_t requests) {
        return server.waitForRequests(requests) && waitForReplies();
    }
    // A row's cell as the table shows it.
    std::shared_ptr<PaintDetaileCell> shownCell(QivEvaluationViewController& list, int row) {
        return std::dynamic_pointer_cast<PaintDetaileCell>(list.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // A row's cell as the data source makes it, shown or not.
    std::shared_ptr<PaintDetaileCell> cellAt(QivEvaluationViewController& list, int row) {
        return std::dynamic_pointer_cast<PaintDetaileCell>(
            list.tableView_cellForRowAtIndexPath(*list.tableView(), {0, row}));
    }
};

TEST_F(QivEvaluationViewControllerTest, EachTabAsksItsTypeFromTheFirstPage) {
    server.on("goods", "goods_evaluation", page({evaluation(1, "好画")}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(server.lastRequest().queryValue("type"), "1");
    EXPECT_EQ(server.lastRequest().queryValue("is_all"), "1");
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2) << "one evaluation and the writing row";

    struct Case {
        int position;
        const char* title;
        const char* type;
        const char* isAll;
    };
    const Case cases[] = {
        {2, "好评", "3", "0"}, {0, "全部", "1", "1"}, {3, "吐槽", "4", "0"}, {1, "买家评论", "2", "0"}};
    for (const auto& c : cases) {
        server.clearRequests();
        auto tab = list->tab(c.position);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->titleForState(ui::ControlState::Normal), c.title);
        ASSERT_TRUE(ui::testing::tap(*tab));
        ASSERT_TRUE(settle(1)) << c.title;
        const auto asked = server.lastRequest();
        EXPECT_EQ(asked.queryValue("type"), c.type) << c.title;
        EXPECT_EQ(asked.queryValue("is_all"), c.isAll) << c.title;
        EXPECT_EQ(asked.queryValue("curpage"), "1") << c.title;
        EXPECT_TRUE(tab->isSelected());
        for (int other = 0; other < 4; ++other) {
            if (other != c.position) {
                EXPECT_FALSE(list->tab(other)->isSelected()) << c.title;
            }
        }
    }
}

TEST_F(QivEvaluationViewControllerTest, PullingUpAppendsPagesUntilAShortOneAndComingBackKeepsThem) {
    server.on("goods", "goods_evaluation", page({evaluation(1, "一"), evaluation(2, "二")}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(list->evaluations().size(), 2u);

    server.on("goods", "goods_evaluation", page({evaluation(3, "三")}));
    server.clearRequests();
    list->footRefresh();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(server.lastRequest().queryValue("curpage"), "2");
    ASSERT_EQ(list->evaluations().size(), 3u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 4);

    server.on("goods", "goods_evaluation", page({}));
    list->footRefresh();
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(list->evaluations().size(), 3u) << "an empty page adds nothing";
    EXPECT_EQ(list->pageCount(), 3);

    // Coming back asks every page shown from the first and keeps them all.
    server.on("goods", "goods_evaluation", page({evaluation(1, "一"), evaluation(2, "二")}));
    server.clearRequests();
    list->viewWillAppear(false);
    ASSERT_TRUE(runUntil([&] { return list->evaluations().size() == 6; }));
    std::vector<std::string> pages;
    for (const auto& r : server.requests()) pages.push_back(r.queryValue("curpage").value_or(""));
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list->evaluations().size(), 6u);

    server.on("goods", "goods_evaluation", R"({"state":0,"datas":"网络繁忙"})");
    list->HeadRefresh();
    ASSERT_TRUE(base::RunLoop::main().runUntil([] { return !ui::testing::hudTexts().empty(); }, 10));
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"网络繁忙"}));
    EXPECT_EQ(list->evaluations().size(), 6u) << "a failed load keeps the rows";
}

TEST_F(QivEvaluationViewControllerTest, WithoutEvaluationsTheTableIsEmpty) {
    server.on("goods", "goods_evaluation", page({}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(QivEvaluationViewControllerTest, AnEmptyTabOrAFailedLoadSaysSoAndAPullLoadsAgain) {
    auto notice = [](QivEvaluationViewController& list) {
        auto shown = ListNotice::shown(*list.tableView());
        return shown ? shown->text() : std::string();
    };
    server.on("goods", "goods_evaluation", page({}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(notice(*list), "暂无评价");
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_list_empty"));

    enum class Answer { Refused, OneEvaluation, NoEvaluations };
    struct Step {
        const char* name;
        Answer answer;
        const char* notice;
        int rows;
    };
    const Step steps[] = {
        {"a failed load of the empty list", Answer::Refused, "加载失败，下拉重试", 0},
        {"a pull that brings rows", Answer::OneEvaluation, "", 2},
        {"a failure keeps the rows shown", Answer::Refused, "", 2},
        {"a pull finding the list emptied", Answer::NoEvaluations, "暂无评价", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.answer) {
            case Answer::Refused: server.on("goods", "goods_evaluation", R"({"state":0,"datas":"网络繁忙"})"); break;
            case Answer::OneEvaluation: server.on("goods", "goods_evaluation", page({evaluation(1, "好画")})); break;
            case Answer::NoEvaluations: server.on("goods", "goods_evaluation", page({})); break;
        }
        server.clearRequests();
        ASSERT_TRUE(ui::testing::pullDown(*list->tableView()));
        ASSERT_TRUE(settle(1));
        EXPECT_EQ(notice(*list), step.notice);
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), step.rows);
        base::RunLoop::main().advance(2);  // the error's text goes
    }
}

TEST_F(QivEvaluationViewControllerTest, ARowIsTheCellsMeasurePlusItsMargin) {
    struct Case {
        int replies;
        std::size_t lines;
        bool showAll;
    };
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {3, 3, false}, {4, 3, true}, {9, 3, true}};
    std::vector<base::Value> evaluations;
    for (const auto& c : cases) evaluations.push_back(evaluation(10 + c.replies, "构图大气，用色讲究。", c.replies));
    server.on("goods", "goods_evaluation", page(evaluations));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(list->evaluations().size(), std::size(cases));

    const double textOnly = PaintDetaileCell::cellHeight(*list->evaluations()[0]);
    const double threeLines = PaintDetaileCell::cellHeight(*list->evaluations()[2]);
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        const auto& e = *list->evaluations()[row];
        auto cell = cellAt(*list, static_cast<int>(row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->replyLines().size(), c.lines) << c.replies;
        EXPECT_EQ(ui::testing::findButton(*cell->commentBgView(), "查看全部评论回复") != nullptr, c.showAll)
            << c.replies;
        EXPECT_DOUBLE_EQ(list->tableView()->rectForRowAtIndexPath({0, static_cast<int>(row)}).height(),
                         PaintDetaileCell::cellHeight(e) + 82)
            << c.replies;
        if (c.replies == 0) {
            EXPECT_DOUBLE_EQ(cell->line()->frame().origin.y, cell->contentLabel()->frame().maxY() + 3);
            EXPECT_DOUBLE_EQ(cell->commentBgView()->frame().height(), 0);
        }
        if (c.replies > 3) {
            EXPECT_DOUBLE_EQ(PaintDetaileCell::cellHeight(e), threeLines + 37) << "three lines and the button";
        }
    }
    EXPECT_GT(threeLines, textOnly);
    EXPECT_DOUBLE_EQ(list->tableView()->rectForRowAtIndexPath({0, static_cast<int>(std::size(cases))}).height(), 37);
}

TEST_F(QivEvaluationViewControllerTest, AHostileNicknameShowsAsTyped) {
    auto hostile = evaluation(5, "好");
    hostile["responds"].push_back(reply(51, member(40, "<help>x&amp;"), member(21, "</settings>y"), "<b>嗨</b>"));
    hostile["responds"].push_back(reply(52, member(41, "无目标"), nullptr, "只说一句"));
    server.on("goods", "goods_evaluation", page({hostile}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    auto cell = cellAt(*list, 0);
    ASSERT_TRUE(cell);
    auto lines = cell->replyLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[0]->attributedText());
    const auto& text = *lines[0]->attributedText();
    const auto& shown = *list->evaluations()[0]->responds[0];
    EXPECT_EQ(text.string(), std::string(shown.evaler_info->member_nick)
                                 .append(":  @")
                                 .append(shown.target_evaler_info->member_nick)
                                 .append(" ")
                                 .append(shown.geval_content))
        << "every name and text shows as the record holds it";
    EXPECT_NE(shown.evaler_info->member_nick.find("x&amp;"), std::string::npos);
    const auto orange = text.attributesAt(0).color;
    EXPECT_NE(orange, text.attributesAt(text.length() - 1).color) << "the text is not in the names' colour";
    EXPECT_EQ(text.attributesAt(shown.evaler_info->member_nick.size() + 3).color, orange)
        << "the target's name is coloured";
    EXPECT_EQ(lines[1]->attributedText()->string(), "无目标:只说一句");
}

TEST_F(QivEvaluationViewControllerTest, AnInlineReplyReachesTheEvaluationOfItsCellAfterTheListWasReplaced) {
    signIn();
    server.on("goods", "goods_evaluation", page({evaluation(1, "一", 2), evaluation(2, "二", 2)}));
    server.on("member_index", "member_responds_add", R"({"state":1,"datas":"回复成功"})");
    auto list = openList();
    ASSERT_TRUE(settle(1));
    auto cell = shownCell(*list, 1);
    ASSERT_TRUE(cell);

    // A tap on the second reply line of row 1, then the list shrinks to one evaluation.
    auto lines = cell->replyLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(ui::testing::tap(*lines[1]));
    ASSERT_TRUE(cell->keyBar());
    EXPECT_EQ(cell->count(), 1);
    EXPECT_EQ(cell->clickType(), 1);
    EXPECT_EQ(cell->SelectIndex(), 1);
    EXPECT_TRUE(ui::testing::tap(*lines[0])) << "a second tap only changes the target";
    EXPECT_EQ(cell->count(), 1);
    EXPECT_EQ(cell->SelectIndex(), 0);
    ASSERT_TRUE(ui::testing::tap(*lines[1]));

    server.on("goods", "goods_evaluation", page({evaluation(7, "七")}));
    server.clearRequests();
    list->HeadRefresh();
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(list->evaluations().size(), 1u);

    server.clearRequests();
    auto bar = cell->keyBar();
    ASSERT_TRUE(ui::testing::typeText(*bar->textView(), " 谢谢 "));
    ASSERT_TRUE(ui::testing::tap(*bar->sendButton()));
    ASSERT_TRUE(server.waitForRequests(1));
    const auto sent = server.requests().front();
    EXPECT_EQ(sent.op(), "member_responds_add");
    EXPECT_EQ(sent.formValue("target_geval_id"), "21") << "the second reply of evaluation 2";
    EXPECT_EQ(sent.formValue("geval_content"), " 谢谢 ");
    EXPECT_EQ(sent.formValue("goods_id"), "20511");
    EXPECT_EQ(sent.formValue("key"), "k1");
    base::RunLoop::main().advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(cell->count(), 0);
    EXPECT_FALSE(cell->keyBar()->superview()) << "the bar left the window";
}

TEST_F(QivEvaluationViewControllerTest, SpacesAloneAreNotSentAndTheBarGoesWithTheScreen) {
    server.on("goods", "goods_evaluation", page({evaluation(1, "一")}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    auto cell = shownCell(*list, 0);
    ASSERT_TRUE(cell);
    auto reply = ui::testing::findButton(*cell, "回复");
    ASSERT_TRUE(reply);
    ASSERT_TRUE(ui::testing::tap(*reply));
    ASSERT_TRUE(cell->keyBar());
    EXPECT_EQ(cell->clickType(), 0);
    server.clearRequests();
    ASSERT_TRUE(ui::testing::typeText(*cell->keyBar()->textView(), "   "));
    ASSERT_TRUE(ui::testing::tap(*cell->keyBar()->sendButton()));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请输入评论内容"}));
    EXPECT_EQ(server.requestCount(), 0u);
    base::RunLoop::main().advance(2);

    ASSERT_TRUE(ui::testing::tap(*reply));
    ASSERT_TRUE(cell->keyBar()->superview());
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(cell->keyBar()->superview());
}

TEST_F(QivEvaluationViewControllerTest, TheReplyBarRidesWithTheKeyboardAndLeavesOnceItIsDown) {
    server.on("goods", "goods_evaluation", page({evaluation(1, "一")}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    auto cell = shownCell(*list, 0);
    ASSERT_TRUE(cell);
    auto& loop = base::RunLoop::main();
    const double half = ui::Keyboard::kAnimationDuration / 2;
    auto shownRise = [](const YcKeyBoardView& bar) { return -bar.presentation().transform.ty; };

    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*cell, "回复")));
    auto bar = cell->keyBar();
    ASSERT_TRUE(bar);
    const double top = -bar->transform().ty;
    ASSERT_GE(top, ui::Keyboard::kHeight) << "the bar ends above the keyboard";
    loop.advance(half);
    EXPECT_GT(shownRise(*bar), 0) << "rising";
    EXPECT_LT(shownRise(*bar), top) << "rising";
    loop.advance(half);
    EXPECT_DOUBLE_EQ(shownRise(*bar), top);

    ASSERT_TRUE(ui::testing::typeText(*bar->textView(), "好"));
    bar->textView()->resignFirstResponder();
    loop.runOnce();
    loop.advance(half);
    EXPECT_GT(shownRise(*bar), 0) << "falling";
    EXPECT_LT(shownRise(*bar), top) << "falling";
    EXPECT_TRUE(bar->superview()) << "still in the window while it falls";
    EXPECT_EQ(cell->count(), 1);
    loop.advance(half);
    EXPECT_FALSE(bar->superview()) << "gone once down";
    EXPECT_EQ(cell->count(), 0);
    EXPECT_EQ(bar->textView()->text(), "");
}

TEST_F(QivEvaluationViewControllerTest, TheListDrawsItsEvaluationsWithReplies) {
    auto withTarget = evaluation(3, "笔墨老到，气韵生动，值得收藏。", 4);
    server.on("goods", "goods_evaluation",
              page({withTarget, evaluation(4, "发货很快，包装严实。"), evaluation(5, "颜色比图片略深。", 1)}));
    auto list = openList();
    ASSERT_TRUE(settle(1));
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_list"));
}

}  // namespace
}  // namespace kovi::testing
