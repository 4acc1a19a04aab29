/*
 * Runs the goods class requests against a scripted server and reads the records they produce. A
 * table covers the whole tree and the children of one class, and two further tests go through the
 * tree itself. Each tree test registers a reply, starts the call through an Outcome, waits for it
 * to finish and takes the typed record out of that Outcome. The tree is expected to end with the
 * exhibitions class, even when the reply lists no classes.
 */
#include <gtest/gtest.h>

#include "app/model/GoodsClassModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::Form;
using kovi::testing::OperationCase;
using kovi::testing::Outcome;
using kovi::testing::Reply;

class GoodsClassModelTest : public kovi::testing::OperationTableTest {
  protected:
    // The server needs its reply registered before this is called. The wait uses EXPECT because a
    // fatal assertion can only return from a void function, so callers must check the returned
    // pointer themselves.
    GoodsClassModelPtr fetchTree() {
        Outcome o;
        GoodsClassModel::getGoodsClass(o.start(), o.recordOf<GoodsClassModel>(), o.fail());
        EXPECT_TRUE(runUntil([&] { return o.finishes > 0; }));
        return o.as<GoodsClassModel>();
    }
};

TEST_F(GoodsClassModelTest, EveryOperationSendsItsRequestAndHandsBackItsResultOrTheRightFailure) {
    runTable({
        {"class tree",
         "goods_class",
         "goods_class",
         Form::GET,
         {},
         Reply::fixture("app/class_tree.json"),
         false,
         [](Outcome& o) {
             GoodsClassModel::getGoodsClass(o.start(), o.recordOf<GoodsClassModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto root = o.as<GoodsClassModel>();
             ASSERT_TRUE(root);
             // The fatal size check stops the checks before index 3 could run past the end of a
             // shorter list.
             ASSERT_EQ(root->gc1.size(), 4u);
             EXPECT_EQ(root->gc1[0]->gc_name, "书画");
             EXPECT_EQ(root->gc1[3]->gc_name, "展览");
         }},
        {"child classes",
         "goods_class",
         "get_goods_class",
         Form::GET,
         {{"gc_id", "1"}},
         Reply::fixture("app/class_children.json"),
         false,
         [](Outcome& o) {
             GoodsClassModel::get_goods_classWithgc_id(1, o.start(), o.listOf<GoodsClassModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto classes = o.records<GoodsClassModel>();
             ASSERT_EQ(classes.size(), 2u);
             EXPECT_EQ(classes[1]->gc_name, "油画");
             EXPECT_EQ(classes[1]->gc_sort, 2);
             EXPECT_EQ(classes[1]->gc_parent_id, 1);
         }},
    });
}

TEST_F(GoodsClassModelTest, TreeReadsThreeLevelsAndEndsWithTheExhibitionsClass) {
    server.on("goods_class", "goods_class", Reply::fixture("app/class_tree.json"));
    auto root = fetchTree();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->gc1.size(), 4u);
    const auto& painting = root->gc1[0];
    EXPECT_EQ(painting->gc_id, 1);
    EXPECT_FLOAT_EQ(painting->commis_rate, 5.5f);
    ASSERT_EQ(painting->gc2.size(), 2u);
    ASSERT_EQ(painting->gc2[0]->gc3.size(), 2u);
    EXPECT_EQ(painting->gc2[0]->gc3[1]->gc_name, "花鸟");
    // Branches may end early: the second child has no third level, and a first-level class leaves
    // its own gc3 empty because its grandchildren hang below gc2.
    EXPECT_TRUE(painting->gc2[1]->gc3.empty());
    EXPECT_TRUE(painting->gc3.empty());

    const auto& exhibitions = root->gc1[3];
    EXPECT_EQ(exhibitions->gc_name, GoodsClassModel::kExhibitionClassName);
    EXPECT_EQ(exhibitions->gc_id, 0);
    EXPECT_EQ(exhibitions->gc_parent_id, 0);
    EXPECT_TRUE(exhibitions->gc2.empty());
    EXPECT_EQ(exhibitions->gc_publish_img, "");
}

TEST_F(GoodsClassModelTest, EachCallBuildsItsOwnTreeWithTheExhibitionsClassOnce) {
    // The reply has a root name but no gc1, so the one entry expected below cannot come from the
    // server.
    server.on("goods_class", "goods_class", R"({"state":1,"datas":{"gc_name":"根"}})");
    auto first = fetchTree();
    auto second = fetchTree();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->gc1.size(), 1u) << "a tree without gc1 holds only the exhibitions class";
    EXPECT_EQ(first->gc1[0]->gc_name, "展览");
    // Emptying the first tree must leave the second at size 1. It would drop to 0 if both calls
    // handed out the same tree.
    first->gc1.pop_back();
    ASSERT_EQ(second->gc1.size(), 1u);
    EXPECT_EQ(second->gc1[0]->gc_name, "展览");
}

}  // namespace
