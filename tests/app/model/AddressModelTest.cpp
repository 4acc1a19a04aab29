#include <gtest/gtest.h>

#include "app/model/AddressModel.hpp"
#include "tests/app/model/OperationTable.hpp"

namespace {

using kovi::testing::OperationRow;
using kovi::testing::Outcome;
using kovi::testing::Reply;

std::string showAddress(const AddressModel& a) {
    return std::to_string(a.address_id) + " " + a.true_name + " " + a.area_info + a.address + " " +
           a.shownPhone() + (a.is_default == 1 ? " 默认" : "");
}

std::string showRegion(const AddressModel& a) { return std::to_string(a.area_id) + " " + a.area_name; }

AddressModelPtr typedAddress() {
    auto a = makeRecord<AddressModel>();
    a->address_id = 31;
    a->member_id = 21;  // never sent: the server knows whose key it is
    a->is_default = 1;  // never sent: the default has its own operation
    a->area_id = 2818;
    a->true_name = "王小明";
    a->area_name = "西湖区";
    a->city_id = 175;
    a->city_name = "杭州市";
    a->province_id = 11;
    a->province_name = "浙江";
    a->area_info = "浙江杭州市西湖区";
    a->address = "文三路 90 号 2 幢 301";
    a->tel_phone = "";
    a->mob_phone = "13900001111";
    a->post_code = "310012";
    a->reciver_name = "不应发送";
    return a;
}

const net::FormFields kTypedFields = {
    {"area_id", "2818"},
    {"true_name", "王小明"},
    {"key", "k1"},
    {"area_name", "西湖区"},
    {"city_id", "175"},
    {"city_name", "杭州市"},
    {"province_id", "11"},
    {"province_name", "浙江"},
    {"area_info", "浙江杭州市西湖区"},
    {"address", "文三路 90 号 2 幢 301"},
    {"tel_phone", ""},
    {"mob_phone", "13900001111"},
    {"post_code", "310012"},
};

net::FormFields withAddressId(net::FormFields fields) {
    fields.insert(fields.begin(), {"address_id", "31"});
    return fields;
}

class AddressModelTest : public kovi::testing::OperationTableTest {};

TEST_F(AddressModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    checkAll({
        {"address_list",
         Reply::fixture("app/address_list.json"),
         [](Outcome& o) {
             AddressModel::address_listWithKey("k1", o.start(), o.list<AddressModel>(showAddress),
                                               o.failure());
         },
         "POST",
         "member_address",
         "address_list",
         {{"key", "k1"}},
         "31 王小明 浙江杭州市西湖区文三路 90 号 2 幢 301 13900001111 默认 | "
         "32 王小明 北京北京市朝阳区建国路 88 号 010-65001234"},
        {"address_list refused",
         Reply::of(R"({"state":0,"datas":"请登录"})"),
         [](Outcome& o) {
             AddressModel::address_listWithKey("", o.start(), o.list<AddressModel>(showAddress), o.failure());
         },
         "POST",
         "member_address",
         "address_list",
         {{"key", ""}},
         "失败 -1 请登录"},
        {"address_add sends the typed fields, an empty fixed line included",
         Reply::fixture("app/address_info.json"),
         [](Outcome& o) {
             AddressModel::address_addWithkey("k1", typedAddress(), o.start(),
                                              o.record<AddressModel>(showAddress), o.failure());
         },
         "POST", "member_address", "address_add", kTypedFields,
         "33 李雨 浙江杭州市西湖区龙井路 1 号 13700002222"},
        {"address_edit sends the address id first", Reply::fixture("app/address_info.json"),
         [](Outcome& o) {
             AddressModel::editAddressWithkey("k1", typedAddress(), o.start(),
                                              o.record<AddressModel>(showAddress), o.failure());
         },
         "POST", "member_address", "address_edit", withAddressId(kTypedFields),
         "33 李雨 浙江杭州市西湖区龙井路 1 号 13700002222"},
        {"address_del passes its own text",
         Reply::of(R"({"state":1,"datas":"1"})"),
         [](Outcome& o) { AddressModel::address_delWithKey("k1", 32, o.start(), o.text(), o.failure()); },
         "POST",
         "member_address",
         "address_del",
         {{"key", "k1"}, {"address_id", "32"}},
         "删除成功"},
        {"address_info",
         Reply::fixture("app/address_info.json"),
         [](Outcome& o) {
             AddressModel::address_infoWithKey("k1", 33, o.start(), o.record<AddressModel>(showAddress),
                                               o.failure());
         },
         "POST",
         "member_address",
         "address_info",
         {{"key", "k1"}, {"address_id", "33"}},
         "33 李雨 浙江杭州市西湖区龙井路 1 号 13700002222"},
        {"area_list of 0 gives the provinces",
         Reply::fixture("app/address_area_list.json"),
         [](Outcome& o) {
             AddressModel::area_listWithkey("k1", 0, o.start(), o.list<AddressModel>(showRegion),
                                            o.failure());
         },
         "POST",
         "member_address",
         "area_list",
         {{"area_id", "0"}, {"key", "k1"}},
         "1 北京 | 11 浙江 | 22 四川"},
        {"modify_defaut_address",
         Reply::of(R"({"state":1,"datas":{"address_id":"32","true_name":"王小明","is_default":"1"}})"),
         [](Outcome& o) {
             AddressModel::modify_defaut_addressWithKey("k1", 32, o.start(),
                                                        o.record<AddressModel>(showAddress), o.failure());
         },
         "POST",
         "member_address",
         "modify_defaut_address",
         {{"key", "k1"}, {"address_id", "32"}},
         "32 王小明   默认"},
        {"member_default_address",
         Reply::fixture("app/address_info.json"),
         [](Outcome& o) {
             AddressModel::member_default_addressWithKey("k1", o.start(), o.record<AddressModel>(showAddress),
                                                         o.failure());
         },
         "POST",
         "member_address",
         "member_default_address",
         {{"key", "k1"}},
         "33 李雨 浙江杭州市西湖区龙井路 1 号 13700002222"},
        {"member_default_address unreachable",
         Reply::of("", 404),
         [](Outcome& o) {
             AddressModel::member_default_addressWithKey("k1", o.start(), o.record<AddressModel>(showAddress),
                                                         o.failure());
         },
         "POST",
         "member_address",
         "member_default_address",
         {{"key", "k1"}},
         "失败 -999 网络超时，请检查网络"},
    });
}

TEST_F(AddressModelTest, ARegionEntryKeepsDefaultsBesidesItsIdAndName) {
    auto region = makeRecord<AddressModel>(base::Value::parse(R"({"area_id":"11","area_name":"浙江"})"));
    EXPECT_EQ(region->area_id, 11);
    EXPECT_EQ(region->area_name, "浙江");
    EXPECT_EQ(region->address_id, 0);
    EXPECT_EQ(region->true_name, "");
    EXPECT_EQ(region->shownPhone(), "");
}

}  // namespace
