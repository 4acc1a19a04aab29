// The record checks: what each accepts, and the one debug alert each refusal
// shows (or none), a name tested before an id.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/QivPresenter.hpp"
#include "app/model/AddressLogic.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/CacheLogic.hpp"
#include "app/model/GoodsClassLogic.hpp"
#include "app/model/GoodsClassModel.hpp"
#include "app/model/GoodsLogic.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberLogic.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderLogic.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnLogic.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/VoucherLogic.hpp"
#include "app/model/VoucherModel.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// Keeps alerts in the order shown, each as "title|message", so one string comparison covers both
// parts. The third argument is dropped, and toasts leave no record.
class RecordingPresenter : public QivPresenter {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string&) override {
        alerts.push_back(title + "|" + message);
    }
    void showToast(const std::string&, double) override {}
    std::vector<std::string> alerts;
};

using BaseLogicTest = kovi::testing::AppTest;

// Binds a check to the JSON of its record, which gives cases for different record types one common
// signature. Record has to be named by the caller, as it cannot be deduced from the arguments. A
// null json stands for a missing record, which is not the same as "{}", a record with its
// defaults.
template <class Record, class Check>
std::function<bool()> checking(Check check, const char* json) {
    // Keeps the pointer, not a copy of the text, which holds because the cases pass string
    // literals. The record is made when the function is called, inside the loop, not while the
    // table is built.
    return [check, json] {
        auto record = json ? makeRecord<Record>(base::Value::parse(json)) : std::shared_ptr<Record>();
        return check(record);
    };
}

TEST_F(BaseLogicTest, EachCheckAcceptsASoundRecordAndRefusesOthersWithItsOneAlert) {
    auto presenter = std::make_shared<RecordingPresenter>();
    // Must come before the first check runs, since alerts reach the recording through the
    // installed presenter; the local pointer is kept to read them back.
    QivPresenter::install(presenter);
    const std::string debug = "系统debug 请联系模型|";
    struct Case {
        const char* what;
        std::function<bool()> check;
        bool accepted;
        std::string alert;  // "" for none
    };
    // A member with an empty name and id 0 expects the name alert alone. Ids of 0, -1 and -3 are
    // refused, and a missing goods_id counts as 0. A null record is refused with an alert by
    // VsetCurMember but silently by checkMemberModel and checkVoucherModel; a voucher with no
    // fields at all passes.
    const Case cases[] = {
        {"a member to store", checking<MemberModel>(&CacheLogic::VsetCurMember, R"({"member_id":15})"), true, ""},
        {"no member to store", checking<MemberModel>(&CacheLogic::VsetCurMember, nullptr), false,
         "函数 （setCurMember）：参数为nil，请增加校验语句"},
        {"a member of id 0 to store", checking<MemberModel>(&CacheLogic::VsetCurMember, R"({"member_id":0})"), false,
         "函数 （setCurMember）：member_id必须大于0，请增加校验语句"},
        {"a member", checking<MemberModel>(&MemberLogic::checkMemberModel, R"({"member_id":15,"member_name":"linmo"})"),
         true, ""},
        {"a member without name or id",
         checking<MemberModel>(&MemberLogic::checkMemberModel, R"({"member_id":0,"member_name":""})"), false,
         "后台传回非法MemberModel，member_name为空"},
        {"a member of negative id",
         checking<MemberModel>(&MemberLogic::checkMemberModel, R"({"member_id":-3,"member_name":"linmo"})"), false,
         "后台传回非法MemberModel，member_id必须大于0"},
        {"no member", checking<MemberModel>(&MemberLogic::checkMemberModel, nullptr), false, ""},
        {"a goods", checking<GoodsModel>(&GoodsLogic::checkGoodsModel, R"({"goods_id":7,"goods_name":"江南"})"), true,
         ""},
        {"a goods without name", checking<GoodsModel>(&GoodsLogic::checkGoodsModel, R"({"goods_id":7})"), false,
         "后台传回非法GoodsModel，goods_name为空"},
        {"a goods of id 0", checking<GoodsModel>(&GoodsLogic::checkGoodsModel, R"({"goods_name":"江南"})"), false,
         "后台传回非法GoodsModel，goods_id必须大于0"},
        {"a class", checking<GoodsClassModel>(&GoodsClassLogic::checkGoodsClassModel, R"({"gc_id":1,"gc_name":"书画"})"),
         true, ""},
        {"a class without name", checking<GoodsClassModel>(&GoodsClassLogic::checkGoodsClassModel, R"({"gc_id":1})"),
         false, "后台传回非法GoodsClassModel，gc_name为空"},
        {"a class of id 0",
         checking<GoodsClassModel>(&GoodsClassLogic::checkGoodsClassModel, R"({"gc_id":0,"gc_name":"书画"})"), false,
         "后台传回非法GoodsClassModel，gc_id必须大于0"},
        {"an address",
         checking<AddressModel>(&AddressLogic::checkAddressModel, R"({"address_id":3,"area_name":"杭州 西湖区"})"), true,
         ""},
        {"an address without area", checking<AddressModel>(&AddressLogic::checkAddressModel, R"({"address_id":3})"),
         false, "后台传回非法AddressModel，area_name为空"},
        {"an address of id 0",
         checking<AddressModel>(&AddressLogic::checkAddressModel, R"({"address_id":0,"area_name":"杭州"})"), false,
         "后台传回非法AddressModel，address_id必须大于0"},
        {"an order", checking<OrderModel>(&OrderLogic::checkOrderModel, R"({"order_id":88})"), true, ""},
        {"an order of id 0", checking<OrderModel>(&OrderLogic::checkOrderModel, R"({"order_id":0})"), false,
         "后台传回非法OrderModel，order_id必须大于0"},
        {"a refund", checking<RefundReturnModel>(&RefundReturnLogic::checkRefundReturnModel, R"({"refund_id":4})"),
         true, ""},
        {"a refund of negative id",
         checking<RefundReturnModel>(&RefundReturnLogic::checkRefundReturnModel, R"({"refund_id":-1})"), false,
         "后台传回非法RefundReturnModel，refund_id必须大于0"},
        {"a voucher", checking<VoucherModel>(&VoucherLogic::checkVoucherModel, R"({})"), true, ""},
        {"no voucher", checking<VoucherModel>(&VoucherLogic::checkVoucherModel, nullptr), false, ""},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message; the assertions sit in one loop, so their line
        // numbers do not tell which row failed.
        SCOPED_TRACE(c.what);
        // One presenter serves all cases, so alerts from the case before would otherwise be
        // compared again.
        presenter->alerts.clear();
        EXPECT_EQ(c.check(), c.accepted);
        // An empty alert means an empty list, not a list holding the bare title. For the order of
        // id 0 the list has one entry, "系统debug 请联系模型|后台传回非法OrderModel，order_id必须大于0".
        const auto expected = c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{debug + c.alert};
        // Compares the whole list, so a second alert fails the case just as a missing one does.
        EXPECT_EQ(presenter->alerts, expected);
    }
}

}  // namespace
