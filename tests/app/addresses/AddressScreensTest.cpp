// The address book, the editor and the region picker against the fake
// marketplace: rows as the member reads them, the default and the hand-back
// of the two modes, deletes behind their alert, the editor's checks in order,
// what add and edit send, an edit kept to a copy until the server stores it,
// and the picker's steps handing the region to the editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/addresses/AddressRegionSteps.hpp"
#include "app/addresses/AddressViewController.hpp"
#include "app/addresses/NewAddressViewController.hpp"
#include "app/addresses/QivAddressAddViewController.hpp"
#include "app/model/AddressModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// The current default, with a mobile number and no fixed line. The ids are strings, as the server
// sends them, while the model holds numbers.
base::Value westLake() {
    return {{"address_id", "31"},     {"true_name", "周若溪"},  {"mob_phone", "13900000001"}, {"tel_phone", ""},
            {"province_id", "11"},    {"city_id", "383"},      {"area_id", "3354"},         {"province_name", "浙江省"},
            {"city_name", "杭州市"},  {"area_name", "西湖区"}, {"area_info", "浙江省 杭州市 西湖区"},
            {"address", "北山街84号"}, {"post_code", "310007"}, {"is_default", "1"}};
}

// The counterpart to westLake: not the default, and reachable by a fixed line only, so the two
// rows together cover both sources of the phone label.
base::Value wangfujing() {
    return {{"address_id", "32"},      {"true_name", "林墨"},     {"mob_phone", ""},       {"tel_phone", "010-65120000"},
            {"province_id", "1"},      {"city_id", "36"},        {"area_id", "37"},      {"province_name", "北京"},
            {"city_name", "北京市"},   {"area_name", "东城区"},  {"area_info", "北京 北京市 东城区"},
            {"address", "王府井大街1号"}, {"post_code", "100006"}, {"is_default", "0"}};
}

// Wraps datas in a success envelope, state 1; refusal makes the state 0 one, whose datas is the
// text the screen shows.
std::string ok(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }
std::string refusal(const char* text) { return base::Value{{"state", 0}, {"datas", text}}.dump(); }

// Entries keep their order, so the index of an entry is also the row a test taps in the picker.
base::Value regions(std::vector<std::pair<int, const char*>> entries) {
    base::Value out = base::Value::array();
    for (const auto& [id, name] : entries) out.push_back({{"area_id", std::to_string(id)}, {"area_name", name}});
    return out;
}

class AddressScreensTest : public DetailTest {
protected:
    // The address list is answered from the start because opening the book asks for it at once.
    // Tests that need another list replace this answer before the request goes out.
    AddressScreensTest() {
        signIn();
        server.on("member_address", "address_list", ok(base::Value::array({westLake(), wangfujing()})));
        // The int only gives the observer an identity; its value is never read. The callback is
        // bound to it weakly, so the registration does not keep it alive.
        observer = std::make_shared<int>(0);
        base::NotificationCenter::defaultCenter().addObserver(
            observer, QivAddressAddViewController::kAddressSaved,
            base::bind(std::weak_ptr<int>(observer), [this](const base::Notification&) { ++changes; }));
    }

    // The book as the directory opens it, over a first screen, its list loaded.
    std::shared_ptr<AddressViewController> openBook(ScreenDirectory::AddressPick pick = {}) {
        // With no pick the book manages addresses; with one it opens for choosing. The checks here
        // are EXPECT because ASSERT cannot be used in a function that returns a value.
        auto book = std::dynamic_pointer_cast<AddressViewController>(ScreenDirectory::shared().addressBook(pick));
        EXPECT_TRUE(book);
        nav = ui::testing::pushOverFirstScreen(*window, book);
        // Returns only once the list reply has been handled, so callers can read addressArray and
        // the rows straight away.
        settle();
        return book;
    }

    // Replies come first, since handling one may push, pop or lay out a screen, and the second
    // step lets that finish. It must not be called while a reply is held back, as waitForReplies
    // would run into its time limit.
    static void settle() {
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }

    // Null when the row has no cell or one of another class, so a test that is unsure of the row
    // checks it before use.
    static std::shared_ptr<AddressTableViewCell> row(AddressViewController& book, int index) {
        return std::dynamic_pointer_cast<AddressTableViewCell>(
            book.myTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    }

    // The book asked for its list `count` times in all and shows the answer.
    bool reloaded(std::size_t count) const {
        // Waits for at least count requests but then demands exactly count. The settling in
        // between gives a surplus request time to show up: with count 2, a book that loaded twice
        // after a save would end at 3 and fail.
        bool asked = runUntil([&] { return requestsOf("address_list").size() >= count; });
        settle();
        return asked && requestsOf("address_list").size() == count;
    }

    // An empty string stands for no alert, so comparing with an expected text fails cleanly when
    // none is shown.
    static std::string alertMessage() {
        auto alert = ui::testing::presentedAlert();
        return alert ? alert->message : "";
    }

    // Null when the top screen is of another class, which lets a test check in one step which
    // screen it has arrived at.
    template <class Screen>
    static std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(ui::testing::topViewController());
    }

    std::shared_ptr<int> observer;
    // Counts kAddressSaved notifications. Tests expect it to stay 0 where the book alone should
    // hear of a change.
    int changes = 0;
};

// Reads both rows first, then taps the second one twice: once to cancel the question and once to
// confirm it.
TEST_F(AddressScreensTest, RowsShowEachAddressAndAPlainTapMakesItTheDefault) {
    auto book = openBook();
    ASSERT_EQ(book->addressArray.size(), 2u);
    EXPECT_EQ(book->title(), "收货地址");
    struct Shown {
        const char *name, *region, *street, *phone, *post;
    };
    const Shown shown[] = {{"周若溪", "浙江省 杭州市 西湖区", "北山街84号", "13900000001", "310007"},
                           // No mobile: the fixed line shows.
                           {"林墨", "北京 北京市 东城区", "王府井大街1号", "010-65120000", "100006"}};
    for (int i = 0; i < 2; ++i) {
        auto cell = row(*book, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLab->text(), shown[i].name);
        EXPECT_EQ(cell->addressLab->text(), shown[i].region);
        EXPECT_EQ(cell->streetLab->text(), shown[i].street);
        EXPECT_EQ(cell->phonelab->text(), shown[i].phone);
        EXPECT_EQ(cell->postLab->text(), shown[i].post);
    }
    // The key comes from the sign-in in the fixture's constructor.
    EXPECT_EQ(requestsOf("address_list")[0].formValue("key"), "k1");
    EXPECT_TRUE(screenMatchesSnapshot("address_book"));

    // The second row is tapped because the first is already the default.
    ASSERT_TRUE(ui::testing::tap(*row(*book, 1)));
    EXPECT_EQ(alertMessage(), "是否设为默认地址？");
    // Button 0 is the cancel button and button 1 confirms, here and in the delete alert.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    settle();
    EXPECT_TRUE(requestsOf("modify_defaut_address").empty()) << "取消 sends nothing";

    server.on("member_address", "modify_defaut_address", ok(wangfujing()));
    ASSERT_TRUE(ui::testing::tap(*row(*book, 1)));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    settle();
    ASSERT_EQ(requestsOf("modify_defaut_address").size(), 1u);
    EXPECT_EQ(requestsOf("modify_defaut_address")[0].formValue("address_id"), "32");
    EXPECT_TRUE(showsHUD("设置成功"));
    // The one request is the load from openBook.
    EXPECT_EQ(requestsOf("address_list").size(), 1u) << "a new default does not reload the list";
    EXPECT_EQ(changes, 0) << "other screens' lists are left alone";
}

// The same tap as in the book's other mode, but with a pick given it must neither ask nor send
// anything: the record goes to the callback and the book leaves the screen.
TEST_F(AddressScreensTest, ChoosingHandsTheTappedAddressBackAndCloses) {
    AddressModelPtr chosen;
    auto book = openBook([&chosen](const AddressModelPtr& address) { chosen = address; });
    EXPECT_TRUE(book->isFromGood);
    ASSERT_TRUE(ui::testing::tap(*row(*book, 1)));
    settle();
    ASSERT_TRUE(chosen);
    // The reply carried "32" as a string; the model has turned it into a number.
    EXPECT_EQ(chosen->address_id, 32);
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_NE(ui::testing::topViewController(), book);
    EXPECT_TRUE(requestsOf("modify_defaut_address").empty());
}

// Three deletes of the same row: cancelled, refused by the server and carried out. Only the last
// may cause a second list request.
TEST_F(AddressScreensTest, ADeleteAsksFirstThenReloadsAndARefusalKeepsTheRow) {
    auto book = openBook();
    ASSERT_TRUE(ui::testing::tap(*row(*book, 0)->deleteBtn));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "删除");
    EXPECT_EQ(alert->message, "您确定删除");
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    settle();
    EXPECT_TRUE(requestsOf("address_del").empty());

    server.on("member_address", "address_del", refusal("该地址不存在"));
    ASSERT_TRUE(ui::testing::tap(*row(*book, 0)->deleteBtn));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    settle();
    EXPECT_TRUE(showsHUD("该地址不存在"));
    EXPECT_EQ(book->addressArray.size(), 2u);
    // Still only the first load, so the refusal left the list alone and did not merely reload the
    // same two rows.
    EXPECT_EQ(requestsOf("address_list").size(), 1u);

    server.on("member_address", "address_del", ok("删除成功"));
    // Has to be in place before the confirming tap, because the book asks for its list again as
    // soon as the delete succeeds.
    server.on("member_address", "address_list", ok(base::Value::array({wangfujing()})));
    // Moves the clock on so that the refusal's message is gone before the next delete.
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*row(*book, 0)->deleteBtn));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(reloaded(2));
    // Two delete requests have gone out by now, the refused one and this one, so the last is read.
    EXPECT_EQ(requestsOf("address_del").back().formValue("address_id"), "31");
    ASSERT_EQ(book->addressArray.size(), 1u);
    EXPECT_EQ(book->addressArray[0]->address_id, 32);
    EXPECT_EQ(changes, 0) << "other screens' lists are left alone";
}

// Covers both ways a load can fail: an envelope with state 0 under HTTP 200, and HTTP 500 with an
// empty body. Each must end the refresh and leave a text that tells failure from an empty book.
TEST_F(AddressScreensTest, AFailedLoadSaysSoAndPullingDownLoadsAgain) {
    struct Case {
        const char* why;
        std::string reply;
        int status;
    };
    const Case cases[] = {{"a refusal", refusal("请登录"), 200}, {"a server fault", "", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        server.on("member_address", "address_list", c.reply, c.status);
        auto book = openBook();
        EXPECT_TRUE(book->addressArray.empty());
        auto notice = ListNotice::shown(*book->myTableView);
        ASSERT_TRUE(notice) << "a failed load is not an empty book";
        EXPECT_EQ(notice->text(), "加载失败，下拉重试");
        ASSERT_TRUE(book->myTableView->refreshHeader());
        EXPECT_FALSE(book->myTableView->refreshHeader()->isRefreshing());

        // The server recovers before the pull, so the reload differs from the first load only in
        // its answer.
        server.on("member_address", "address_list", ok(base::Value::array({westLake()})));
        book->myTableView->refreshHeader()->beginRefreshing();
        // Waits for the record first; the settling after it lets the table and the header catch
        // up.
        ASSERT_TRUE(runUntil([&] { return book->addressArray.size() == 1; }));
        settle();
        EXPECT_FALSE(ListNotice::shown(*book->myTableView)) << "rows take the text away";
        EXPECT_FALSE(book->myTableView->refreshHeader()->isRefreshing());
        // Each round opens its own book, so this one is taken off before the next failure is set
        // up.
        nav->popViewControllerAnimated(false);
        ScreenSteps::letHudsGo();
    }
}

// One editor goes through all the steps and keeps what earlier steps entered, so each step clears
// one check and the alert moves on to the next. Reordering the steps would change which alert each
// of them meets.
TEST_F(AddressScreensTest, TheEditorChecksItsEntriesInOrderAndSendsNothingUntilTheyPass) {
    auto editor = std::make_shared<NewAddressViewController>();
    editor->init();
    nav = ui::testing::pushOverFirstScreen(*window, editor);
    EXPECT_EQ(editor->title(), "新增收货地址");
    // Returns a step that fills province, city and district. The ids are the same in both uses, so
    // the row with an empty district name shows that a missing name is enough to count as not
    // chosen, even when an id is there.
    auto region = [](const char* p, const char* c, const char* a) {
        return [=](NewAddressViewController& e) {
            e.setAddress(makeRecord<AddressModel>({{"area_id", 11}, {"area_name", p}}),
                         makeRecord<AddressModel>({{"area_id", 383}, {"area_name", c}}),
                         makeRecord<AddressModel>({{"area_id", 3354}, {"area_name", a}}));
        };
    };
    struct Step {
        const char* what;
        std::function<void(NewAddressViewController&)> fill;
        const char* alert;
    };
    const Step steps[] = {
        {"everything empty", [](auto&) {}, "收货人姓名不能为空"},
        {"a name", [](auto& e) { e.peopletf->setText("周若溪"); }, "手机和固话任选其一"},
        {"a fixed line is phone enough", [](auto& e) { e.telTF->setText("0571-88880000"); }, "请选择地址"},
        {"a region without a district", region("浙江省", "杭州市", ""), "请选择地址"},
        {"a whole region", region("浙江省", "杭州市", "西湖区"), "请填写邮政编码"},
        {"a post code of one digit", [](auto& e) { e.postTF->setText("3"); }, "请填写街道信息"},
    };
    for (const auto& step : steps) {
        step.fill(*editor);
        ASSERT_TRUE(ui::testing::tap(*editor->okBtn)) << step.what;
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert) << step.what;
        EXPECT_EQ(alert->title, "提示") << step.what;
        EXPECT_EQ(alert->message, step.alert) << step.what;
        // The alert is closed before the next step; otherwise the next check could read this one
        // again.
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
    }
    settle();
    // Checked after settling, so a request sent by any of the six taps would have arrived.
    EXPECT_TRUE(requestsOf("address_add").empty());
}

// Walks the whole path: book, editor, three picker steps, back to the editor, save, book. One
// server action answers all three region levels, so its answer is replaced before each tap that
// opens the next level.
TEST_F(AddressScreensTest, AnAddressAddedThroughThePickerSendsItsRegionAndTheBookReloads) {
    auto book = openBook();
    ASSERT_TRUE(ui::testing::tap(*book->addAddressBtn));
    settle();
    auto editor = top<NewAddressViewController>();
    ASSERT_TRUE(editor);

    // The district button with nothing chosen starts at the provinces.
    server.on("member_address", "area_list", ok(regions({{1, "北京"}, {11, "浙江省"}})));
    ASSERT_TRUE(ui::testing::tap(*editor->couBtn));
    settle();
    auto provinces = top<AddressProvinceViewController>();
    ASSERT_TRUE(provinces);
    EXPECT_EQ(provinces->title(), "选择省");
    // Area 0 asks for the top level; each later step sends the id of the row chosen before it.
    EXPECT_EQ(requestsOf("area_list").back().formValue("area_id"), "0");
    EXPECT_TRUE(screenMatchesSnapshot("address_region_provinces"));

    server.on("member_address", "area_list", ok(regions({{383, "杭州市"}})));
    // Row 1 is the second entry, id 11, which the city step must then send.
    ASSERT_TRUE(ui::testing::tap(*provinces->tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))));
    settle();
    auto cities = top<AddressCityViewController>();
    ASSERT_TRUE(cities);
    EXPECT_EQ(cities->title(), "选择市");
    EXPECT_EQ(requestsOf("area_list").back().formValue("area_id"), "11");

    server.on("member_address", "area_list", ok(regions({{3354, "西湖区"}, {3355, "上城区"}})));
    // Row 0 has id 383 and becomes the parent for the district request.
    ASSERT_TRUE(ui::testing::tap(*cities->tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0))));
    settle();
    auto districts = top<AddressDistrictViewController>();
    ASSERT_TRUE(districts);
    EXPECT_EQ(districts->title(), "选择区");
    EXPECT_EQ(requestsOf("area_list").back().formValue("area_id"), "383");
    ASSERT_TRUE(ui::testing::tap(*districts->tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0))));
    settle();
    // Compares the instance, not just the class: the picker must return to the editor that opened
    // it, past the province and city steps, and not push a new one.
    ASSERT_EQ(top<NewAddressViewController>(), editor) << "the district returns to the editor";
    EXPECT_EQ(editor->ProBtn->currentTitle(), "浙江省");
    EXPECT_EQ(editor->cityBtn->currentTitle(), "杭州市");
    EXPECT_EQ(editor->couBtn->currentTitle(), "西湖区");

    ASSERT_TRUE(ui::testing::typeText(*editor->peopletf, "周若溪"));
    ASSERT_TRUE(ui::testing::typeText(*editor->phoneTF, "13900000001"));
    ASSERT_TRUE(ui::testing::typeText(*editor->postTF, "310007"));
    ASSERT_TRUE(ui::testing::typeText(*editor->streatTF, "北山街86号"));
    editor->tapClicked();
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("address_editor"));

    server.on("member_address", "address_add", ok(westLake()));
    ASSERT_TRUE(ui::testing::tap(*editor->okBtn));
    // The first request was openBook's, the second follows the save.
    ASSERT_TRUE(reloaded(2)) << "the book loads its list again";
    ASSERT_EQ(requestsOf("address_add").size(), 1u);
    const auto sent = requestsOf("address_add")[0];
    // Collects the names in the order they were sent, so the comparison below fixes both which
    // fields go out and their order.
    std::vector<std::string> names;
    for (const auto& [name, value] : sent.form) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"area_id", "true_name", "key", "area_name", "city_id", "city_name",
                                               "province_id", "province_name", "area_info", "address", "tel_phone",
                                               "mob_phone", "post_code"}));
    EXPECT_EQ(sent.formValue("area_id"), "3354");
    EXPECT_EQ(sent.formValue("city_id"), "383");
    EXPECT_EQ(sent.formValue("province_id"), "11");
    // The editor joins the three names without spaces, unlike the area_info of the sample records.
    EXPECT_EQ(sent.formValue("area_info"), "浙江省杭州市西湖区");
    EXPECT_EQ(sent.formValue("tel_phone"), "") << "an empty fixed line is still sent";
    EXPECT_EQ(sent.formValue("mob_phone"), "13900000001");
    EXPECT_EQ(top<AddressViewController>(), book);
    EXPECT_EQ(changes, 0) << "the book hears of it through its own callback alone";
}

// The book and the editor (adding and editing) title their bar with their own
// label in Helvetica-Bold 20, not the bar's default font.
TEST_F(AddressScreensTest, EachAddressScreenTitlesItsBarInHelveticaBold20) {
    const gfx::Font helveticaBold = gfx::Font::named("Helvetica-Bold", 20).value();
    // Null when the bar has no title view or one that is not a label, that is, when a screen
    // relies on the bar's own title.
    auto titleOf = [](ui::ViewController& screen) {
        return std::dynamic_pointer_cast<ui::Label>(screen.navigationItem()->titleView());
    };
    auto book = openBook();
    auto bookTitle = titleOf(*book);
    ASSERT_TRUE(bookTitle);
    EXPECT_EQ(bookTitle, book->titleLab);
    EXPECT_EQ(bookTitle->text(), "收货地址");
    EXPECT_EQ(bookTitle->font(), helveticaBold);

    // The button is looked up through a function when its round starts, because the edit button
    // belongs to a row cell and the first round leaves the book and comes back.
    struct Opening {
        const char* how;
        std::function<std::shared_ptr<ui::Button>()> button;
        const char* title;
    };
    const Opening openings[] = {{"adding", [&] { return book->addAddressBtn; }, "新增收货地址"},
                                {"editing", [&] { return row(*book, 0)->editBtn; }, "编辑收货地址"}};
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.how);
        ASSERT_TRUE(ui::testing::tap(*opening.button()));
        settle();
        auto editor = top<NewAddressViewController>();
        ASSERT_TRUE(editor);
        auto label = titleOf(*editor);
        ASSERT_TRUE(label) << "the editor's bar shows its own title label";
        // The label in the bar must be the editor's own titleLab, not another one with the same
        // text.
        EXPECT_EQ(label, editor->titleLab);
        EXPECT_EQ(label->text(), opening.title);
        EXPECT_EQ(label->font(), helveticaBold);
        editor->backButtonClicked();
        ScreenSteps::settle();
        // The second round taps a button in the book, so the test stops here if the first did not
        // lead back to it.
        ASSERT_EQ(top<AddressViewController>(), book);
    }
}

// Saves the same edit twice, refused and then stored, and finally leaves a third edit unsaved. The
// record taken from the book shows whether the editor wrote into it too early.
TEST_F(AddressScreensTest, AnEditChangesTheBookOnlyOnceTheServerStoredIt) {
    auto book = openBook();
    // A shared pointer to the book's own record, not a copy, so a change made through the editor
    // would be visible here.
    const auto record = book->addressArray[0];
    ASSERT_TRUE(ui::testing::tap(*row(*book, 0)->editBtn));
    settle();
    auto editor = top<NewAddressViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "编辑收货地址");
    EXPECT_EQ(editor->peopletf->text(), "周若溪");
    EXPECT_EQ(editor->couBtn->currentTitle(), "西湖区");
    editor->peopletf->setText("周若");
    editor->setAddress(makeRecord<AddressModel>({{"area_id", 1}, {"area_name", "北京"}}),
                       makeRecord<AddressModel>({{"area_id", 36}, {"area_name", "北京市"}}),
                       makeRecord<AddressModel>({{"area_id", 37}, {"area_name", "东城区"}}));

    // The refusal comes after both a text and the region were changed, so the checks below cover
    // both kinds of edit.
    server.on("member_address", "address_edit", refusal("请输入正确的手机号"));
    ASSERT_TRUE(ui::testing::tap(*editor->okBtn));
    settle();
    EXPECT_TRUE(showsHUD("请输入正确的手机号"));
    EXPECT_EQ(top<NewAddressViewController>(), editor) << "a refused save keeps the editor open";
    EXPECT_EQ(record->true_name, "周若溪");
    EXPECT_EQ(record->area_name, "西湖区") << "the book's record is not the editor's";

    server.on("member_address", "address_edit", ok(westLake()));
    // The list held back: the message shows until the list comes.
    server.on("member_address", "address_list",
              Reply::of(ok(base::Value::array({westLake(), wangfujing()}))).heldUntilReleased());
    // Clears the refusal's message, so that the next one seen belongs to the second save.
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*editor->okBtn));
    // Waits for the request alone. The fixture's settle would wait for the list's answer, which is
    // held until releaseHeld.
    ASSERT_TRUE(runUntil([&] { return requestsOf("address_list").size() == 2; }));
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("修改成功"));
    server.releaseHeld();
    // No new request is expected after the release; this lets the held answer reach the book and
    // confirms that the count is still 2.
    ASSERT_TRUE(reloaded(2));
    const auto sent = requestsOf("address_edit").back();
    // An edit puts address_id first in the form, a field that adding does not send.
    EXPECT_EQ(sent.form.front().first, "address_id");
    EXPECT_EQ(sent.formValue("address_id"), "31");
    EXPECT_EQ(sent.formValue("true_name"), "周若");
    EXPECT_EQ(sent.formValue("area_info"), "北京北京市东城区");
    EXPECT_EQ(top<AddressViewController>(), book);

    // Leaving an edit by the back button sends nothing and changes nothing.
    ScreenSteps::letHudsGo();
    // Read again because the list was reloaded. The server answered with westLake once more, so
    // the name is the full one although the save sent a shorter one.
    const auto shown = book->addressArray[0];
    ASSERT_TRUE(ui::testing::tap(*row(*book, 0)->editBtn));
    settle();
    top<NewAddressViewController>()->peopletf->setText("别人");
    // Tries the back button first and falls back to a button on the left of the bar, whichever the
    // screen has.
    ASSERT_TRUE(ui::testing::tapBack() || ui::testing::tapBarButton(ui::testing::BarSide::Left));
    settle();
    EXPECT_EQ(shown->true_name, "周若溪");
    // The refused save and the stored one; leaving the third edit added none.
    EXPECT_EQ(requestsOf("address_edit").size(), 2u);
}

// Pushes the city step by hand over an editor, without going through the picker, and checks its
// bar piece by piece before using the arrow.
TEST_F(AddressScreensTest, EachStepHasItsGreyBarWhoseArrowGoesBack) {
    auto editor = std::make_shared<NewAddressViewController>();
    editor->init();
    nav = ui::testing::pushOverFirstScreen(*window, editor);
    server.on("member_address", "area_list", ok(regions({{383, "杭州市"}, {384, "宁波市"}})));
    auto cities = std::make_shared<AddressCityViewController>();
    cities->init();
    // The province is set before the push, so the step knows whose cities to ask for when it
    // loads.
    cities->setProvinceModel(makeRecord<AddressModel>({{"area_id", 11}, {"area_name", "浙江省"}}));
    nav->pushViewController(cities, false);
    settle();

    const double width = cities->view()->bounds().width();
    EXPECT_EQ(cities->headerView->frame(), gfx::Rect(0, 0, width, 64));
    EXPECT_EQ(cities->headerView->backgroundColor(), gfx::Color::fromRGB(125, 125, 125));
    EXPECT_EQ(cities->headerBackButton->frame(), gfx::Rect(0, 24, 51, 33));
    EXPECT_EQ(cities->headerBackButton->imageForState(ui::ControlState::Normal),
              gfx::Image::named("Icon_Back_"));
    // The title spans the full width from y 18 to 62, so it covers the arrow, which takes x 0 to
    // 51 and y 24 to 57.
    EXPECT_EQ(cities->headerTitleLabel->frame(), gfx::Rect(0, 18, width, 44));
    EXPECT_EQ(cities->headerTitleLabel->text(), "选择市");
    EXPECT_EQ(cities->headerTitleLabel->font().pointSize(), 17);
    EXPECT_EQ(cities->headerTitleLabel->textColor(), gfx::Color::white());
    EXPECT_TRUE(matchesSnapshot(ui::render(*cities->view()), "address_region_step_header"));

    // The title lies over the arrow but lets its taps through; leaving so
    // hands nothing back.
    const auto province = editor->ProBtn->currentTitle();
    ASSERT_TRUE(ui::testing::tap(*cities->headerBackButton));
    settle();
    EXPECT_EQ(top<NewAddressViewController>(), editor);
    EXPECT_EQ(editor->ProBtn->currentTitle(), province);
}

// Three separate scenes: a half-chosen region, a list the server refuses, and a district step that
// has no editor to return to.
TEST_F(AddressScreensTest, ThePickerOpensAtTheFirstLevelNotChosenAndFailsQuietly) {
    auto editor = std::make_shared<NewAddressViewController>();
    editor->init();
    nav = ui::testing::pushOverFirstScreen(*window, editor);
    server.on("member_address", "area_list", ok(regions({{383, "杭州市"}})));
    // The empty records stand for a city and a district not yet chosen.
    editor->setAddress(makeRecord<AddressModel>({{"area_id", 11}, {"area_name", "浙江省"}}),
                       makeRecord<AddressModel>(), makeRecord<AddressModel>());
    // A province but no city: the district button opens the province's cities.
    ASSERT_TRUE(ui::testing::tap(*editor->couBtn));
    settle();
    auto cities = top<AddressCityViewController>();
    ASSERT_TRUE(cities);
    // The province's id, not 0, shows that the province step was skipped.
    EXPECT_EQ(requestsOf("area_list").back().formValue("area_id"), "11");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    settle();
    EXPECT_EQ(top<NewAddressViewController>(), editor) << "back from the city step is the editor";

    // A failed list shows its text and leaves the step empty.
    server.on("member_address", "area_list", refusal("参数错误"));
    // The province button opens the first level although a province is already set.
    ASSERT_TRUE(ui::testing::tap(*editor->ProBtn));
    settle();
    auto provinces = top<AddressProvinceViewController>();
    ASSERT_TRUE(provinces);
    EXPECT_TRUE(showsHUD("参数错误"));
    EXPECT_TRUE(provinces->array.empty());

    // A district step with no editor below only lets the row go.
    auto lone = std::make_shared<AddressDistrictViewController>();
    lone->init();
    server.on("member_address", "area_list", ok(regions({{3354, "西湖区"}})));
    // Both parents are given by hand, since no earlier step has chosen them.
    lone->setProvinceModel(makeRecord<AddressModel>({{"area_id", 11}, {"area_name", "浙江省"}}));
    lone->setCityModel(makeRecord<AddressModel>({{"area_id", 383}, {"area_name", "杭州市"}}));
    // Starts a new stack whose only other screen is the plain first one, so there is no editor
    // below to receive the region.
    nav = ui::testing::pushOverFirstScreen(*window, lone);
    settle();
    ASSERT_EQ(lone->array.size(), 1u);
    ASSERT_TRUE(ui::testing::tap(*lone->tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0))));
    settle();
    // The tap neither closes the step nor opens another: it is still on top.
    EXPECT_EQ(top<AddressDistrictViewController>(), lone);
}

}  // namespace
}  // namespace kovi::testing
