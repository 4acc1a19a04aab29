/*
 * Checks that the seller's counters are requested with the key alone and that each number in the
 * reply lands in its own field of PublishModel.
 */
#include <gtest/gtest.h>

#include "app/model/PublishModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::Form;
using kovi::testing::Outcome;
using kovi::testing::Reply;

class PublishModelTest : public kovi::testing::OperationTableTest {};

TEST_F(PublishModelTest, CountersPostTheKeyAndReadEveryCounter) {
    runTable({
        {"seller's counters",
         "member_onsell",
         "member_onsell_count",
         Form::POST,
         {{"key", "3f9c2e1a7b"}},
         Reply::fixture("app/goods_onsell_count.json"),
         false,
         [](Outcome& o) {
             PublishModel::member_onsell_countWithkey("3f9c2e1a7b", o.start(), o.recordOf<PublishModel>(),
                                                      o.fail());
         },
         [](const Outcome& o) {
             auto c = o.as<PublishModel>();
             // Stops this check when no record was delivered, since the lines below dereference
             // it.
             ASSERT_TRUE(c);
             // The five expected values all differ, so two counters read into each other's fields
             // would fail here.
             EXPECT_EQ(c->online_clothes, 2);
             EXPECT_EQ(c->online_videos, 5);
             EXPECT_EQ(c->online_paints, 12);
             EXPECT_EQ(c->delivery, 3);
             EXPECT_EQ(c->refund, 1);
         }},
    });
}

}  // namespace
