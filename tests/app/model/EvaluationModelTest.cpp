/*
 * Checks the evaluation operations at both ends: the form each one sends, and the records or text
 * its success callback receives. In the table test, a row pairs the expected act, op, method and
 * parameters with a prepared reply, one lambda that starts the operation and one that inspects the
 * Outcome. The Outcome supplies the start, success and failure callbacks and afterwards holds what
 * they collected. The second test registers its reply by hand and follows the nested records:
 * evaluation, writer, the writer's work, and replies.
 */
#include <gtest/gtest.h>

#include "app/model/EvaluationModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::Form;
using kovi::testing::OperationCase;
using kovi::testing::Outcome;
using kovi::testing::Reply;

class EvaluationModelTest : public kovi::testing::OperationTableTest {};

TEST_F(EvaluationModelTest, EveryOperationSendsItsRequestAndHandsBackItsResultOrTheRightFailure) {
    const std::string key = "3f9c2e1a7b";
    runTable({
        {"evaluations of goods",
         "goods",
         "goods_evaluation",
         Form::GET,
         {{"goods_id", "20511"}, {"type", "1"}, {"is_all", "0"}, {"curpage", "1"}},
         Reply::fixture("app/evaluation_list.json"),
         false,
         [](Outcome& o) {
             // The three numbers after the goods id become type, is_all and curpage, in that
             // order. Type is 1 and is_all is 0, so exchanging those two would no longer match the
             // row's form.
             EvaluationModel::goods_evaluationWithgoods_id(20511, 1, 0, 1, o.start(),
                                                           o.listOf<EvaluationModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto list = o.records<EvaluationModel>();
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0]->geval_content, "用色清雅，装裱也很用心。");
             EXPECT_EQ(list[1]->is_praise, 0);
         }},
        {"new evaluation",
         "member_index",
         "member_responds_add",
         Form::POST,
         {{"key", key},
          {"target_geval_id", "0"},
          {"geval_content", "好评！构图大气 & 用色讲究"},
          {"is_praise", "1"},
          {"goods_id", "20511"}},
         Reply::of(R"({"state":1,"datas":"评价成功"})"),
         false,
         [&](Outcome& o) {
             // The text holds spaces and an ampersand, which a form body has to escape: sent raw,
             // the & would end geval_content early and the received field would differ from the
             // row. The 0 after the key is target_geval_id, which marks an evaluation that answers
             // no other.
             EvaluationModel::member_responds_addWithkey(key, 0, "好评！构图大气 & 用色讲究", 1, 20511,
                                                         o.start(), o.texts(), o.fail());
         },
         [](const Outcome& o) { EXPECT_EQ(o.text, "评价成功"); }},
        {"reply to an evaluation",
         "member_index",
         "member_responds_add",
         Form::POST,
         {{"key", key}, {"target_geval_id", "301"}, {"geval_content", "谢谢喜欢！"}, {"goods_id", "20511"}},
         Reply::of(R"({"state":1,"datas":"回复成功"})"),
         false,
         [&](Outcome& o) {
             // A reply goes to the same op as a new evaluation. What differs is the form:
             // target_geval_id names the answered evaluation, here 301, and is_praise is not sent
             // at all.
             EvaluationModel::to_responds_addWithkey(key, 301, "谢谢喜欢！", 20511, o.start(), o.texts(),
                                                     o.fail());
         },
         [](const Outcome& o) { EXPECT_EQ(o.text, "回复成功"); }},
        {"replies of an evaluation",
         "goods",
         "goods_evaluation_responds",
         Form::GET,
         {{"target_geval_id", "301"}, {"curpage", "2"}},
         Reply::fixture("app/evaluation_responds.json"),
         false,
         [](Outcome& o) {
             EvaluationModel::goods_evaluation_respondsWithtarget_geval_id(
                 301, 2, o.start(), o.listOf<EvaluationModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto list = o.records<EvaluationModel>();
             ASSERT_EQ(list.size(), 2u);
             // A null pointer here must end the check before the next line dereferences it, hence
             // ASSERT rather than EXPECT.
             ASSERT_TRUE(list[1]->target_evaler_info);
             EXPECT_EQ(list[1]->target_evaler_info->member_nick, "林墨");
         }},
    });
}

TEST_F(EvaluationModelTest, EvaluationNamesItsWriterWhoseWorksAreGoodsAndHoldsItsReplies) {
    server.on("goods", "goods_evaluation", Reply::fixture("app/evaluation_list.json"));
    Outcome o;
    EvaluationModel::goods_evaluationWithgoods_id(20511, 0, 1, 1, o.start(), o.listOf<EvaluationModel>(),
                                                  o.fail());
    // The reply arrives through a callback, so the records may be read only once the Outcome has
    // counted a finish.
    ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
    auto list = o.records<EvaluationModel>();
    ASSERT_EQ(list.size(), 2u);

    const auto& first = list[0];
    EXPECT_EQ(first->geval_id, 301);
    EXPECT_EQ(first->geval_frommemberid, 21);
    EXPECT_EQ(first->geval_frommembername, "qingshan");
    EXPECT_EQ(first->geval_addtime, "2016-07-02 10:21");
    EXPECT_EQ(first->member_career, "设计师");
    ASSERT_TRUE(first->evaler_info);
    EXPECT_EQ(first->evaler_info->member_sex, 1);
    ASSERT_TRUE(first->evaler_info->art);
    EXPECT_EQ(first->evaler_info->art->goods_name, "荷塘清趣");
    // The first entry is an evaluation of the goods themselves, so it has a writer but no answered
    // member; its reply below has both.
    EXPECT_FALSE(first->target_evaler_info);
    ASSERT_EQ(first->responds.size(), 1u);
    const auto& reply = first->responds[0];
    // The reply points back to its parent, yet the two ids differ in type: geval_id is the number
    // 301, while target_geval_id is kept as the text "301".
    EXPECT_EQ(reply->target_geval_id, "301");
    ASSERT_TRUE(reply->evaler_info);
    EXPECT_EQ(reply->evaler_info->member_id, 15);
    ASSERT_TRUE(reply->target_evaler_info);
    EXPECT_EQ(reply->target_evaler_info->member_nick, "青衫");

    // Without "responds" and "target_evaler_info": no replies, no answered member.
    EXPECT_TRUE(list[1]->responds.empty());
    EXPECT_FALSE(list[1]->target_evaler_info);
    EXPECT_EQ(list[1]->target_geval_id, "");
}

}  // namespace
