// The plain address list and its free-text form against the fake
// marketplace: the list shown once it came, deletes at once, the form's checks
// in order, add and edit by the address id, and every list loading again when
// a saved address is announced.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/addresses/NewAddressViewController.hpp"
#include "app/addresses/QivAddressAddViewController.hpp"
#include "app/addresses/QivAddressListViewController.hpp"
#include "app/model/AddressModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Drives the address list and its form by taps on a pushed screen, then checks what they show and
// which requests the fake server recorded. Records made here go through answered() into replies
// registered with server.on, so a reply has to be registered before the tap that asks for it; a
// later registration for the same operation replaces the earlier one. The fixture signs in and
// registers a two-row list, openList() loads it, and row() and form() fetch the cell or form to
// act on. Request counts run over the whole test, the opening load included.
base::Value typedAddress(int id, const char* name) {
    return {{"address_id", std::to_string(id)}, {"true_name", name},     {"tel_phone", "0571-88880000"},
            {"province_name", "浙江省"},        {"city_name", "杭州市"}, {"area_info", "西湖区"},
            {"address", "北山街84号"}};
}

// State 1 marks success; refusals are written out in the tests with state 0 and the message in
// datas.
std::string answered(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }

class QivAddressListTest : public DetailTest {
protected:
    QivAddressListTest() {
        signIn();
        server.on("member_address", "address_list", answered(base::Value::array({typedAddress(31, "周若溪"), typedAddress(32, "林墨")})));
    }

    // Returns after the first load, so address_list has been asked for once and a reload shows up
    // as the second request.
    std::shared_ptr<QivAddressListViewController> openList() {
        auto list = std::make_shared<QivAddressListViewController>();
        list->init();
        nav = ui::testing::pushOverFirstScreen(*window, list);
        settle();
        return list;
    }

    // Replies come first, because their arrival starts the screen changes that the second wait
    // lets finish.
    static void settle() {
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }

    static std::shared_ptr<QivAddressCell> row(QivAddressListViewController& list, int index) {
        return std::dynamic_pointer_cast<QivAddressCell>(
            list.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    }

    // Null whenever another kind of screen is on top, so it also tells whether the form is still
    // open.
    static std::shared_ptr<QivAddressAddViewController> form() {
        return std::dynamic_pointer_cast<QivAddressAddViewController>(ui::testing::topViewController());
    }
};

TEST_F(QivAddressListTest, TheListShowsOnceItCameAndDeletesARowAtOnce) {
    // Replaces the fixture's reply with the same rows held back, so that the loading state can be
    // looked at. openList() would not do here, since its settle() waits for replies.
    server.on("member_address", "address_list",
              Reply::of(answered(base::Value::array({typedAddress(31, "周若溪"), typedAddress(32, "林墨")}))).heldUntilReleased());
    auto list = std::make_shared<QivAddressListViewController>();
    list->init();
    nav = ui::testing::pushOverFirstScreen(*window, list);
    ScreenSteps::settle();
    EXPECT_TRUE(list->mTableView->isHidden()) << "hidden until the first list";
    EXPECT_TRUE(showsHUD("加载中。。。"));
    server.releaseHeld();
    settle();
    EXPECT_FALSE(list->mTableView->isHidden());
    EXPECT_EQ(list->title(), "地址管理");
    auto first = row(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLable->text(), "周若溪");
    // Province, city, area and street are joined in that order with nothing between them.
    EXPECT_EQ(first->addressLable->text(), "浙江省杭州市西湖区北山街84号");
    EXPECT_EQ(first->phoneLable->text(), "0571-88880000");
    EXPECT_TRUE(screenMatchesSnapshot("address_list_plain"));

    server.on("member_address", "address_del", R"({"state":0,"datas":"该地址不存在"})");
    ASSERT_TRUE(ui::testing::tap(*row(*list, 1)->deleteButton));
    settle();
    EXPECT_TRUE(showsHUD("该地址不存在"));
    EXPECT_EQ(list->dataArray.size(), 2u);

    ScreenSteps::letHudsGo();
    server.on("member_address", "address_del", answered("删除成功"));
    ASSERT_TRUE(ui::testing::tap(*row(*list, 1)->deleteButton));
    settle();
    EXPECT_FALSE(ui::testing::presentedAlert()) << "no question first";
    // The refused attempt was recorded too, so back() picks the second request; row 1 holds record
    // 32.
    EXPECT_EQ(requestsOf("address_del").back().formValue("address_id"), "32");
    ASSERT_EQ(list->dataArray.size(), 1u);
    EXPECT_EQ(list->dataArray[0]->address_id, 31);
    EXPECT_EQ(requestsOf("address_list").size(), 1u) << "the row goes without a reload";
}

TEST_F(QivAddressListTest, TheFormChecksEachFieldInOrderThenAddsAndEveryListReloads) {
    auto list = openList();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ScreenSteps::settle();
    auto add = form();
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->addressNameField->text().empty());
    struct Step {
        std::shared_ptr<CusTextField> field;
        const char* text;
        const char* missing;
    };
    // Each row pairs a field with the message expected while that field is the first one still
    // empty, so the table's order is the order of the form's checks.
    const Step steps[] = {{add->addressNameField, "周若溪", "请输入收货人"},
                          {add->phoneField, "13900000001", "请输入联系人电话"},
                          {add->provinceField, "浙江省", "请输入省份/直辖市"},
                          {add->cityField, "杭州市", "请输入城市"},
                          // Spaces are text enough.
                          {add->areaField, "  ", "请输入区/县"},
                          {add->detailField, "北山街86号", "请输入详细地址"}};
    // Submitting comes before filling: on the third pass name and phone are set, province is
    // empty, and its message must show. The sixth pass expects the detail message, which proves
    // that the two spaces in the area passed. After the loop all six fields are filled but not yet
    // submitted.
    for (const auto& step : steps) {
        ASSERT_TRUE(ui::testing::tap(*add->submitButton));
        EXPECT_TRUE(showsHUD(step.missing)) << step.missing;
        ScreenSteps::letHudsGo();
        step.field->setText(step.text);
    }
    EXPECT_TRUE(requestsOf("address_add").empty());
    EXPECT_TRUE(screenMatchesSnapshot("address_form"));

    server.on("member_address", "address_add", answered(typedAddress(33, "周若溪")));
    ASSERT_TRUE(ui::testing::tap(*add->submitButton));
    // One request came from opening the list; the second is the reload after the save. It starts
    // only once the add is answered, so the test waits for it by count before settling.
    ASSERT_TRUE(runUntil([&] { return requestsOf("address_list").size() == 2; }));
    settle();
    const auto sent = requestsOf("address_add").at(0);
    EXPECT_EQ(sent.formValue("true_name"), "周若溪");
    EXPECT_EQ(sent.formValue("tel_phone"), "13900000001");
    EXPECT_EQ(sent.formValue("province_name"), "浙江省");
    EXPECT_EQ(sent.formValue("city_name"), "杭州市");
    EXPECT_EQ(sent.formValue("area_info"), "  ");
    EXPECT_EQ(sent.formValue("address"), "北山街86号");
    EXPECT_EQ(ui::testing::topViewController(), list);
}

TEST_F(QivAddressListTest, AnEditSendsItsIdAndARefusalKeepsTheFormFilled) {
    auto list = openList();
    ASSERT_TRUE(ui::testing::tap(*row(*list, 0)->editButton));
    ScreenSteps::settle();
    auto edit = form();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->addressNameField->text(), "周若溪");
    EXPECT_EQ(edit->areaField->text(), "西湖区");
    edit->detailField->setText("北山街86号");

    server.on("member_address", "address_edit", R"({"state":0,"datas":"请选择所在地区"})");
    ASSERT_TRUE(ui::testing::tap(*edit->submitButton));
    settle();
    EXPECT_TRUE(showsHUD("请选择所在地区"));
    EXPECT_EQ(form(), edit);
    EXPECT_EQ(edit->detailField->text(), "北山街86号");
    EXPECT_EQ(list->dataArray[0]->address, "北山街84号") << "the list's record is not the form's";

    ScreenSteps::letHudsGo();
    server.on("member_address", "address_edit", answered(typedAddress(31, "周若溪")));
    ASSERT_TRUE(ui::testing::tap(*edit->submitButton));
    ASSERT_TRUE(runUntil([&] { return requestsOf("address_list").size() == 2; }));
    settle();
    // Two edits were recorded, the refused one and this one, and back() is the later. The id is
    // that of the tapped row's record.
    EXPECT_EQ(requestsOf("address_edit").back().formValue("address_id"), "31");
    EXPECT_EQ(requestsOf("address_edit").back().formValue("address"), "北山街86号");
    EXPECT_TRUE(requestsOf("address_add").empty());
    EXPECT_EQ(ui::testing::topViewController(), list);
}

}  // namespace
}  // namespace kovi::testing
