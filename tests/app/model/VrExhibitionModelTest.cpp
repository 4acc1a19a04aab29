#include <gtest/gtest.h>

#include "app/model/VrExhibitionModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::failsWith;
using kovi::testing::Form;
using kovi::testing::OperationCase;
using kovi::testing::Outcome;
using kovi::testing::Reply;

class VrExhibitionModelTest : public kovi::testing::OperationTableTest {};

OperationCase vrListCase(std::string name, int type, std::string reply, kovi::testing::Verify verify) {
    return {std::move(name),
            "vrexhibition",
            "vrexhibition_list",
            Form::GET,
            {{"type", std::to_string(type)}},
            Reply::of(std::move(reply)),
            true,
            [type](Outcome& o) {
                VrExhibitionModel::vrexhibition_listWithtype(type, o.start(), o.listOf<VrExhibitionModel>(),
                                                             o.fail());
            },
            std::move(verify)};
}

TEST_F(VrExhibitionModelTest, TheListIsAskedByTypeAndReadInTheServersOrder) {
    runTable({
        vrListCase("current VR exhibitions", VrExhibitionModel::kCurrentType,
                   R"({"state":1,"datas":[
                       {"vrexhibition_id":"4","vrexhibition_title":"云上美术馆","vrexhibition_banner":"http://127.0.0.1/b/4.jpg",
                        "vrexhibition_url":"http://127.0.0.1/mobile/cache/vrexhibition_1.html","vrexhibition_sort":"9",
                        "vrexhibition_state":"1","vrexhibition_start_date":"2016-07-01"},
                       {"vrexhibition_id":2,"vrexhibition_title":"旧馆"}]})",
                   [](const Outcome& o) {
                       auto halls = o.records<VrExhibitionModel>();
                       ASSERT_EQ(halls.size(), 2u);
                       EXPECT_EQ(halls[0]->vrexhibition_id, 4);
                       EXPECT_EQ(halls[0]->vrexhibition_title, "云上美术馆");
                       EXPECT_EQ(halls[0]->vrexhibition_url, "http://127.0.0.1/mobile/cache/vrexhibition_1.html");
                       EXPECT_EQ(halls[0]->vrexhibition_sort, 9) << "kept, though the list keeps the server's order";
                       EXPECT_EQ(halls[1]->vrexhibition_id, 2);
                       EXPECT_EQ(halls[1]->vrexhibition_banner, "");
                   }),
        vrListCase("datas that are no list give an empty list", VrExhibitionModel::kPastType,
                   R"({"state":1,"datas":"暂无"})",
                   [](const Outcome& o) { EXPECT_TRUE(o.records<VrExhibitionModel>().empty()); }),
        vrListCase("a refusal carries the reply's state", VrExhibitionModel::kPastType,
                   R"({"state":3,"datas":"暂无VR展厅"})", failsWith(3, "暂无VR展厅")),
    });
}

}  // namespace
