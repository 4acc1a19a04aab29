/*
 * Checks the city list and the child regions that AreaModel fetches with GET requests, plus the
 * reading of a single city group. Each table case gives a canned reply and compares the result as
 * text. The first group of the city list is built from the groups that follow it, so several cases
 * look at which cities land there and in what order.
 */
#include <gtest/gtest.h>

#include "app/model/AreaModel.hpp"
#include "app/model/CapCitiesGroup.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// "cap: city city ..." per group, as the city list's sections show them.
std::string showGroup(const CapCitiesGroup& g) {
    std::string out = g.cap + ":";
    for (const auto& c : g.cities) out += " " + c->area_name;
    return out;
}

// Prints the parent id after "<" and the depth after "级": "2818 西湖区 <175 级3" is region 2818 under
// 175 at depth 3.
std::string showArea(const AreaModel& a) {
    return std::to_string(a.area_id) + " " + a.area_name + " <" + std::to_string(a.parent_area_id) + " 级" +
           std::to_string(a.area_deep);
}

class AreaModelTest : public OperationTableTest {};

TEST_F(AreaModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    // Shared by the four allcity cases; the call takes no parameters, so their replies alone make
    // the results differ.
    auto allCities = [](Outcome& o) {
        AreaModel::getAllCities(o.start(), o.listOf<CapCitiesGroup>(), o.fail());
    };
    // The hot-city group is added without being in the reply. In the W and X case 武汉市 and 北京市 are
    // taken from W, 北京市 again from X and 西安市 not at all, giving "武汉市 北京市 北京市" with the repeat
    // kept.
    runTable({
        {"allcity puts the hot cities first, in the server's order",
         "area",
         "allcity",
         Form::GET,
         {},
         Reply::fixture("app/city_all.json"),
         true,
         allCities,
         listShows<CapCitiesGroup>(
             showGroup,
             "热门城市: 北京市 杭州市 上海市 深圳市 | B: 北京市 保定市 | H: 杭州市 合肥市 | "
             "S: 上海市 深圳市 苏州市")},
        {"allcity with no groups still has the hot-city group",
         "area",
         "allcity",
         Form::GET,
         {},
         Reply::of(R"({"state":1,"datas":[]})"),
         true,
         allCities,
         listShows<CapCitiesGroup>(showGroup, "热门城市:")},
        {"a city listed twice is hot twice, in group order",
         "area",
         "allcity",
         Form::GET,
         {},
         Reply::of(
             R"({"state":1,"datas":[{"cap":"W","city":[{"area_name":"武汉市"},{"area_name":"北京市"}]},)"
             R"({"cap":"X","city":[{"area_name":"北京市"},{"area_name":"西安市"}]}]})"),
         true,
         allCities,
         listShows<CapCitiesGroup>(showGroup,
                                   "热门城市: 武汉市 北京市 北京市 | W: 武汉市 北京市 | X: 北京市 西安市")},
        {"allcity refused carries the state, 0 included",
         "area",
         "allcity",
         Form::GET,
         {},
         Reply::of(R"({"state":0,"datas":"城市数据维护中"})"),
         true,
         allCities,
         failsWith(0, "城市数据维护中")},
        {"child regions",
         "area",
         "area_list",
         Form::GET,
         {{"cityid", "175"}},
         Reply::fixture("app/area_list.json"),
         true,
         [](Outcome& o) {
             AreaModel::getChildAreasWithAreaID(175, o.start(), o.listOf<AreaModel>(), o.fail());
         },
         listShows<AreaModel>(showArea, "2816 上城区 <175 级3 | 2818 西湖区 <175 级3")},
        {"child regions refused carries the state",
         "area",
         "area_list",
         Form::GET,
         {{"cityid", "0"}},
         Reply::of(R"({"state":4,"datas":"地区不存在"})"),
         true,
         [](Outcome& o) {
             // Refusals here keep the server's state as the code, 4 in this case and 0 for
             // allcity, where the address operations turn 0 into -1.
             AreaModel::getChildAreasWithAreaID(0, o.start(), o.listOf<AreaModel>(), o.fail());
         },
         failsWith(4, "地区不存在")},
    });
}

TEST_F(AreaModelTest, AGroupReadsItsCitiesFromTheCityKey) {
    // The JSON has both keys with one city each, so the size would fit either; the id 175 is what
    // tells them apart.
    auto group = makeRecord<CapCitiesGroup>(base::Value::parse(
        R"({"cap":"H","cities":[{"area_name":"错"}],"city":[{"area_id":"175","area_name":"杭州市"}]})"));
    EXPECT_EQ(group->cap, "H");
    ASSERT_EQ(group->cities.size(), 1u);
    EXPECT_EQ(group->cities[0]->area_id, 175);
}

}  // namespace
