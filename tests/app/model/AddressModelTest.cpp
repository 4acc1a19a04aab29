/*
 * Runs the operations on a member's addresses through a table of cases, then checks one record
 * read straight from JSON. A case pairs the request expected with a canned reply, a call on
 * AddressModel and a check on what reaches the callbacks. Records are compared as one line of
 * text, so the two formatters decide which fields a case can notice. The typed address and its
 * list of form fields belong together: a field changed in one needs the same change in the other.
 */
#include <gtest/gtest.h>

#include "app/model/AddressModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// Joins area_info and address without a space and adds the default mark for the value 1 alone. The
// separators stay when a part is empty: with no area, address or phone, address 32 reads "32 王小明
// 默认", with three spaces in a row.
std::string showAddress(const AddressModel& a) {
    return std::to_string(a.address_id) + " " + a.true_name + " " + a.area_info + a.address + " " +
           a.shownPhone() + (a.is_default == 1 ? " 默认" : "");
}

std::string showRegion(const AddressModel& a) { return std::to_string(a.area_id) + " " + a.area_name; }

// Fills fields that must go out together with fields that must stay behind, so a leak shows as a
// difference from kTypedFields. address_id 31 belongs to the edit request and is absent from the
// add request.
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

// Numbers are written as text, 2818 as "2818". tel_phone is listed although its value is empty:
// the field is sent, not dropped.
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

// Takes its list by value, so the insertion leaves the shared kTypedFields untouched for the add
// case.
net::FormFields withAddressId(net::FormFields fields) {
    fields.insert(fields.begin(), {"address_id", "31"});
    return fields;
}

class AddressModelTest : public OperationTableTest {};

TEST_F(AddressModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    // The result shared by the add, edit, info and default cases. Its id 33 differs from the typed
    // 31, so handing back the typed record instead of the reply would fail.
    const std::string info = "33 李雨 浙江杭州市西湖区龙井路 1 号 13700002222";
    runTable({
        {"address_list",
         "member_address",
         "address_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/address_list.json"),
         false,
         [](Outcome& o) {
             AddressModel::address_listWithKey("k1", o.start(), o.listOf<AddressModel>(), o.fail());
         },
         listShows<AddressModel>(showAddress,
                                 "31 王小明 浙江杭州市西湖区文三路 90 号 2 幢 301 13900001111 默认 | "
                                 "32 王小明 北京北京市朝阳区建国路 88 号 010-65001234")},
        {"address_list refused with state 0",
         "member_address",
         "address_list",
         Form::POST,
         {{"key", ""}},
         Reply::of(R"({"state":0,"datas":"请登录"})"),
         false,
         [](Outcome& o) {
             // State 0 reaches the failure callback as code -1 with the server's text kept; the
             // empty key is still sent as a field.
             AddressModel::address_listWithKey("", o.start(), o.listOf<AddressModel>(), o.fail());
         },
         failsWith(-1, "请登录")},
        {"address_add sends the typed fields, an empty fixed line included", "member_address", "address_add",
         Form::POST, kTypedFields, Reply::fixture("app/address_info.json"), false,
         [](Outcome& o) {
             AddressModel::address_addWithkey("k1", typedAddress(), o.start(), o.recordOf<AddressModel>(),
                                              o.fail());
         },
         recordShows<AddressModel>(showAddress, info)},
        {"address_edit sends the address id first", "member_address", "address_edit", Form::POST,
         withAddressId(kTypedFields), Reply::fixture("app/address_info.json"), false,
         [](Outcome& o) {
             AddressModel::editAddressWithkey("k1", typedAddress(), o.start(), o.recordOf<AddressModel>(),
                                              o.fail());
         },
         recordShows<AddressModel>(showAddress, info)},
        {"address_del passes its own text",
         "member_address",
         "address_del",
         Form::POST,
         {{"key", "k1"}, {"address_id", "32"}},
         Reply::of(R"({"state":1,"datas":"1"})"),
         false,
         [](Outcome& o) { AddressModel::address_delWithKey("k1", 32, o.start(), o.texts(), o.fail()); },
         textIs("删除成功")},
        {"address_info",
         "member_address",
         "address_info",
         Form::POST,
         {{"key", "k1"}, {"address_id", "33"}},
         Reply::fixture("app/address_info.json"),
         false,
         [](Outcome& o) {
             AddressModel::address_infoWithKey("k1", 33, o.start(), o.recordOf<AddressModel>(), o.fail());
         },
         recordShows<AddressModel>(showAddress, info)},
        {"area_list of 0 gives the provinces",
         "member_address",
         "area_list",
         Form::POST,
         {{"area_id", "0"}, {"key", "k1"}},
         Reply::fixture("app/address_area_list.json"),
         false,
         [](Outcome& o) {
             // Area id 0 asks for the top level. Regions come back as AddressModel records too,
             // hence showRegion, which prints just the id and name.
             AddressModel::area_listWithkey("k1", 0, o.start(), o.listOf<AddressModel>(), o.fail());
         },
         listShows<AddressModel>(showRegion, "1 北京 | 11 浙江 | 22 四川")},
        {"modify_defaut_address",
         "member_address",
         "modify_defaut_address",
         Form::POST,
         {{"key", "k1"}, {"address_id", "32"}},
         Reply::of(R"({"state":1,"datas":{"address_id":"32","true_name":"王小明","is_default":"1"}})"),
         false,
         [](Outcome& o) {
             // The reply holds just id, name and flag, so area, address and phone print as
             // nothing. The flag arrives as the text "1" and must be read as the number 1 for the
             // mark to appear.
             AddressModel::modify_defaut_addressWithKey("k1", 32, o.start(), o.recordOf<AddressModel>(),
                                                        o.fail());
         },
         recordShows<AddressModel>(showAddress, "32 王小明   默认")},
        {"member_default_address",
         "member_address",
         "member_default_address",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/address_info.json"),
         false,
         [](Outcome& o) {
             AddressModel::member_default_addressWithKey("k1", o.start(), o.recordOf<AddressModel>(),
                                                         o.fail());
         },
         recordShows<AddressModel>(showAddress, info)},
        {"member_default_address unreachable",
         "member_address",
         "member_default_address",
         Form::POST,
         {{"key", "k1"}},
         Reply::of("", 404),
         false,
         [](Outcome& o) {
             // A 404 with an empty body ends as the general network error, since it has no state
             // or text to pass on.
             AddressModel::member_default_addressWithKey("k1", o.start(), o.recordOf<AddressModel>(),
                                                         o.fail());
         },
         failsWith(QivOperation::networkError())},
    });
}

TEST_F(AddressModelTest, ARegionEntryKeepsDefaultsBesidesItsIdAndName) {
    auto region = makeRecord<AddressModel>(base::Value::parse(R"({"area_id":"11","area_name":"浙江"})"));
    EXPECT_EQ(region->area_id, 11);
    EXPECT_EQ(region->area_name, "浙江");
    // Keys missing from the JSON leave 0 or an empty string, and shownPhone is then empty as well.
    EXPECT_EQ(region->address_id, 0);
    EXPECT_EQ(region->true_name, "");
    EXPECT_EQ(region->shownPhone(), "");
}

}  // namespace
