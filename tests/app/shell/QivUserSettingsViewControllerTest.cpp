// The personal settings page and its editors against the fake marketplace:
// the member loaded into the rows, each editor's answer, the nickname's
// length rule, what a save sends (and that a page that could not load sends
// only what the member set on it), and the avatar going only when a new one
// was picked.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/shell/CityViewCell.hpp"
#include "app/shell/QivCityViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/shell/QivNameViewController.hpp"
#include "app/shell/QivPositionViewController.hpp"
#include "app/shell/QivSexViewController.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/shell/QivVAuthenticationViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/shell/MineTestSupport.hpp"

namespace kovi::testing {
namespace {

// Drives the settings page as a member would: taps and typing go in through the UI test driver,
// and what comes out is read from the page's rows and from the requests the fake server recorded.
// A test first opens the page with a load reply and waits for it, then opens editors on top of it,
// whose confirmed values come back into the page's rows. The confirm button turns those values
// into a member_info_add request, so the reply for it has to be registered before that tap. Later
// tests cover the profile's length limit and drawing, the keyboard's fall, and signing out into
// another account.
constexpr const char* kSettingsCities = R"({"state":1,"datas":[
  {"cap":"H","city":[{"area_id":"383","area_name":"杭州市"},{"area_id":"120","area_name":"合肥市"}]},
  {"cap":"S","city":[{"area_id":"39","area_name":"上海市"},{"area_id":"321","area_name":"苏州市"}]}]})";

// Shared fixture. googletest builds a new one for each test, so the city list is registered again
// every time and a test cannot lean on what another one set up. The helpers split the work: one
// opens the page, one waits for its load, one collects the saves and one fetches the screen on
// top.
class UserSettingsTest : public MineTest {
protected:
    // Registered before any page exists, because the city picker fills its list from this reply
    // and the picker test waits for that list.
    UserSettingsTest() { server.on("area", "allcity", kSettingsCities); }

    // The settings page pushed over the mine tab, its load answered by `reply`.
    std::shared_ptr<QivUserSettingsViewController> openSettings(const std::string& reply) {
        return pushOverMine<QivUserSettingsViewController>(reply);
    }
    // Checks for null before the wait, whose lambda dereferences the page, so
    // ASSERT_TRUE(loaded(page)) also covers a page that did not open. False means a null page or a
    // load that did not complete. A test of a failed load cannot use this helper, since
    // memberLoaded() stays false there.
    bool loaded(const std::shared_ptr<QivUserSettingsViewController>& page) {
        if (!page || !runUntil([&] { return page->memberLoaded(); })) return false;
        base::RunLoop::main().advance(1);  // the spinner fades
        return true;
    }
    // Picks the save requests out of everything recorded, in the order the server holds them. The
    // result is a new vector on each call, so callers copy front() with auto; a reference into it
    // would dangle once the statement ends.
    std::vector<RecordedRequest> saves() const {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.op() == "member_info_add") found.push_back(r);
        }
        return found;
    }
    // Null when the screen on top is of another type, so asserting the result also proves that the
    // tap opened the expected editor.
    template <class Editor>
    std::shared_ptr<Editor> topAs() {
        return std::dynamic_pointer_cast<Editor>(top());
    }
};

TEST_F(UserSettingsTest, TheLoadedMemberFillsTheRowsAndAnUneditedSaveSendsItBackWithoutAnAvatar) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(page);
    // The row checks below depend on this wait: until the reply has arrived the rows do not hold
    // the member.
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->nameItemView->valueLable->text(), "林墨");
    EXPECT_EQ(page->positionItemView->valueLable->text(), "国画画家");
    EXPECT_EQ(page->cityItemView->valueLable->text(), "杭州");
    EXPECT_EQ(page->vItemView->valueLable->text(), "v");
    // The sex is kept as a text code, not as the word shown. In the picker test further down,
    // confirming row 0 turns this "1" into "0".
    EXPECT_EQ(page->sex, "1");
    EXPECT_EQ(page->userInfoSettingView->textView->text(), "以墨写山。");
    EXPECT_EQ(page->resumeSettingView->textView->text(), "专攻山水。");
    ASSERT_TRUE(screenMatchesSnapshot("user_settings"));

    // The load and the save are different operations, so the save needs its own answer, set before
    // the tap that sends it.
    server.on("member_index", "member_info_add", memberInfoReply(0, 0, 0));
    ASSERT_TRUE(ui::testing::tap(*page->confirmButton.button));
    // Waiting for exactly one save proves that the tap sent the request; a second one arriving
    // within the wait would not match.
    ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
    auto save = saves().front();
    EXPECT_EQ(save.formValue("key"), "k15");
    EXPECT_EQ(save.formValue("member_nick"), "林墨");
    EXPECT_EQ(save.formValue("member_sex"), "1");
    EXPECT_EQ(save.formValue("member_career"), "国画画家");
    // The id travels as text although the page holds it as a number. 383 is the area_id of 杭州市 in
    // the city list above.
    EXPECT_EQ(save.formValue("member_cityid"), "383");
    EXPECT_EQ(save.formValue("member_cityname"), "杭州");
    EXPECT_EQ(save.formValue("member_profile"), "以墨写山。");
    EXPECT_EQ(save.formValue("member_personal_resume"), "专攻山水。");
    // Plain form fields and files are both parts of the upload, and a file name marks the files.
    // Checking every part catches an avatar sent under whatever field name.
    for (const auto& part : save.parts) EXPECT_TRUE(part.fileName.empty()) << "no avatar was picked: " << part.name;
    // A save the server accepts closes the page. This happens after the reply is handled, hence
    // the wait rather than a direct check.
    ASSERT_TRUE(runUntil([&] { return !std::dynamic_pointer_cast<QivUserSettingsViewController>(top()); }));
}

// The rows of a page that could not load are empty: a save sends what the
// member set on the page and leaves the rest out, which the server keeps,
// rather than emptying the profile the member never saw.
TEST_F(UserSettingsTest, AfterAFailedLoadSavingSendsWhatTheMemberSetAndLeavesTheRestOut) {
    // State 0 marks a refusal, and datas then carries the message to show instead of the member.
    auto page = openSettings(R"({"state":0,"datas":"网络繁忙"})");
    ASSERT_TRUE(page);
    // The message on the screen is the sign that the load has ended, since memberLoaded() does not
    // turn true on this path.
    ASSERT_TRUE(runUntil([&] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "网络繁忙") != texts.end();
    }));
    base::RunLoop::main().advance(2);
    EXPECT_FALSE(page->memberLoaded());
    // The failed load must not lock the button: the saves below are sent from this same page.
    EXPECT_TRUE(page->confirmButton.button->isEnabled());
    EXPECT_EQ(page->nameItemView->valueLable->text(), "");

    // Every profile field a save can carry in these tests. Each step checks all seven, so a field
    // sent without being expected fails as surely as a missing one. The key is left out of the
    // list because it goes with both saves.
    const char* const fields[] = {"member_nick",     "member_sex",     "member_career",         "member_cityid",
                                  "member_cityname", "member_profile", "member_personal_resume"};
    // One save from the same open page: the edit to make first, the fields expected in the request
    // and the server's answer.
    struct Step {
        const char* name;
        // Runs before the tap on the confirm button and changes the page directly, without opening
        // an editor.
        std::function<void()> edit;
        std::map<std::string, std::string> sent;  // the profile fields sent, every other left out
        // Null means the save is accepted and answered with the member. A text is a refusal, after
        // which the page has to stay open.
        const char* reply;
    };
    // The order matters, because both steps share one page. The save without edits comes first and
    // is refused, which keeps the page open; the accepted save closes it and so has to be last.
    const std::vector<Step> steps = {
        {"no edit", [] {}, {}, R"({"state":0,"datas":"保存失败"})"},
        {"a new nickname and profile",
         [&] {
             // Calls the handler that takes a confirmed nickname, so the step does not depend on
             // the editor, which has its own test.
             page->nameConfirm("墨池");
             page->userInfoSettingView->textView->setText("新的简介");
         },
         {{"member_nick", "墨池"}, {"member_profile", "新的简介"}},
         nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        // Without this, the second step would find the first step's save still recorded, see a
        // count of one at once and check the old request.
        server.clearRequests();
        server.on("member_index", "member_info_add", step.reply ? std::string(step.reply) : memberInfoReply(0, 0, 0));
        ASSERT_TRUE(ui::testing::tap(*page->confirmButton.button));
        ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
        const auto save = saves().front();
        EXPECT_EQ(save.formValue("key"), "k15");
        for (const char* field : fields) {
            auto expected = step.sent.find(field);
            if (expected == step.sent.end()) {
                // Leaving a field out differs from sending it empty: an empty value would still be
                // present and fail here. The dereference in the message is evaluated only when the
                // check fails, which is when there is a value to print.
                EXPECT_FALSE(save.formValue(field)) << field << " = " << *save.formValue(field);
            } else {
                // With the second step, member_nick must be 墨池 and member_profile 新的简介; the other
                // five fields go through the branch above.
                EXPECT_EQ(save.formValue(field), expected->second) << field;
            }
        }
        for (const auto& part : save.parts) EXPECT_TRUE(part.fileName.empty()) << "no avatar was picked";
        if (step.reply) {
            // The refusal's text comes from the server's datas, so seeing it proves the reply was
            // handled before the page is checked for staying.
            ASSERT_TRUE(runUntil([&] {
                auto texts = ui::testing::hudTexts();
                return std::find(texts.begin(), texts.end(), "保存失败") != texts.end();
            }));
            base::RunLoop::main().advance(2);
            EXPECT_TRUE(std::dynamic_pointer_cast<QivUserSettingsViewController>(top())) << "the page stays";
        } else {
            ASSERT_TRUE(runUntil([&] { return !std::dynamic_pointer_cast<QivUserSettingsViewController>(top()); }));
        }
    }
}

TEST_F(UserSettingsTest, TheNicknameEditorTakesElevenCharactersAndRefusesTwelve) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    // Eleven units are the most accepted. Five 🎨 and one 一 make 5 × 2 + 1 = 11 and pass, while six
    // 🎨 make 12 and are refused, though both texts show six characters. An empty nickname is
    // accepted as well.
    struct Case {
        std::string typed;
        bool accepted;
    };
    // UTF-16 units: a character outside the Basic Multilingual Plane counts two.
    for (const auto& c : {Case{"一二三四五六七八九十一", true}, Case{"一二三四五六七八九十一二", false},
                          Case{"", true}, Case{"🎨🎨🎨🎨🎨一", true}, Case{"🎨🎨🎨🎨🎨🎨", false}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ui::testing::tap(*page->nameItemView));
        auto editor = topAs<QivNameViewController>();
        ASSERT_TRUE(editor);
        // Holds in every round, also after an accepted one changed the row: confirming changes the
        // page alone, and the stored member keeps 林墨 until a save.
        EXPECT_EQ(editor->nameField->text(), "林墨") << "prefilled from the stored member";
        editor->nameField->setText(c.typed);
        ASSERT_TRUE(ui::testing::tap(*editor->confirmButton.button));
        // An accepted name closes the editor and shows in the row at once, without a request to
        // the server.
        if (c.accepted) {
            EXPECT_EQ(top(), page);
            EXPECT_EQ(page->nameItemView->valueLable->text(), c.typed);
        } else {
            auto alert = ui::testing::presentedAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "提示");
            EXPECT_EQ(alert->message, "昵称不能大于11位");
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
            EXPECT_EQ(top(), editor) << "the editor stays";
            // A refused editor is still on top, so it has to be left by hand before the next round
            // can tap the row on the page beneath.
            editor->backButtonClicked();
            base::RunLoop::main().runUntilIdle();
            EXPECT_EQ(top(), page);
        }
    }
    // Back hands nothing on.
    ASSERT_TRUE(ui::testing::tap(*page->positionItemView));
    auto career = topAs<QivPositionViewController>();
    ASSERT_TRUE(career);
    // The text is changed but not confirmed, so a row reading 雕塑家 afterwards would mean that
    // leaving the editor had passed it on.
    career->nameField->setText("雕塑家");
    career->backButtonClicked();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->positionItemView->valueLable->text(), "国画画家");
}

TEST_F(UserSettingsTest, EditsFromTheSexAndCityPickersGoIntoTheSaveAndAnEmptyConfirmKeepsTheValue) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));

    // Confirming without a choice keeps the sex and the city.
    ASSERT_TRUE(ui::testing::tap(*page->sexItemView));
    auto sexPicker = topAs<QivSexViewController>();
    ASSERT_TRUE(sexPicker);
    // Nothing was tapped in the picker, so the page must keep its own "1" rather than take an
    // empty or default choice.
    ASSERT_TRUE(ui::testing::tap(*sexPicker->confirmButton.button));
    EXPECT_EQ(page->sex, "1");
    ASSERT_TRUE(ui::testing::tap(*page->cityItemView));
    auto cityPicker = topAs<QivCityViewController>();
    ASSERT_TRUE(cityPicker);
    // The list is empty until the server's reply is in, and confirming earlier would not test a
    // picker that had cities to offer.
    ASSERT_TRUE(runUntil([&] { return !cityPicker->cityArray.empty(); }));
    ASSERT_TRUE(ui::testing::tap(*cityPicker->confirmButton.button));
    // Still the loaded city's id, as a number here and as the text "383" in a save.
    EXPECT_EQ(page->city_id, 383);
    EXPECT_EQ(page->cityItemView->valueLable->text(), "杭州");

    // 女 then 男: one check mark at a time, the last choice counts.
    ASSERT_TRUE(ui::testing::tap(*page->sexItemView));
    // Each tap on the row opens a picker anew, so the pointer is fetched again; the earlier one
    // belongs to the screen already closed.
    sexPicker = topAs<QivSexViewController>();
    ASSERT_TRUE(ui::testing::tapRow(*sexPicker->mTableView, {0, 1}));
    ASSERT_TRUE(ui::testing::tapRow(*sexPicker->mTableView, {0, 0}));
    // Choosing a row sets its check to "1" and clears the other's to an empty text, so the rows
    // cannot both stay marked.
    EXPECT_EQ(sexPicker->dataArray[0]["check"], "1");
    EXPECT_EQ(sexPicker->dataArray[1]["check"], "");
    ASSERT_TRUE(ui::testing::tap(*sexPicker->confirmButton.button));
    EXPECT_EQ(page->sex, "0");

    // A hot city tapped in the first section checks only that row.
    ASSERT_TRUE(ui::testing::tap(*page->cityItemView));
    cityPicker = topAs<QivCityViewController>();
    ASSERT_TRUE(runUntil([&] { return !cityPicker->cityArray.empty(); }));
    // The server's reply has no such group: the picker puts the hot cities in front, which shifts
    // the lettered groups down by one section.
    ASSERT_EQ(cityPicker->cityArray.front()->cap, "热门城市");
    ASSERT_TRUE(ui::testing::tapRow(*cityPicker->tableView, {0, 1}));  // 上海市 among the hot cities
    auto hot = std::dynamic_pointer_cast<CityViewCell>(cityPicker->tableView->cellForRowAtIndexPath({0, 1}));
    // Section 0 is the hot cities, 1 is H and 2 is S, so {2, 0} is the first city under S. It is
    // the same city as the tapped one, which is why its row is the one that could be marked by
    // mistake.
    auto lettered = std::dynamic_pointer_cast<CityViewCell>(cityPicker->tableView->cellForRowAtIndexPath({2, 0}));
    ASSERT_TRUE(hot && lettered);
    EXPECT_EQ(lettered->nameLable->text(), "上海市");
    // Compared with whether the picture can be loaded at all, so the check holds the same way in a
    // run where "selected_check" is not found.
    EXPECT_EQ(hot->checkView->image() != nullptr, gfx::Image::named("selected_check") != nullptr);
    EXPECT_FALSE(lettered->checkView->image());
    ASSERT_TRUE(ui::testing::tap(*cityPicker->confirmButton.button));
    // 39 is the area_id of 上海市 in the city list, so the hot row carries the same id as its
    // lettered twin.
    EXPECT_EQ(page->city_id, 39);

    server.on("member_index", "member_info_add", memberInfoReply(0, 0, 0));
    ASSERT_TRUE(ui::testing::tap(*page->confirmButton.button));
    ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
    auto save = saves().front();
    EXPECT_EQ(save.formValue("member_sex"), "0");
    EXPECT_EQ(save.formValue("member_cityid"), "39");
    // The name goes out as the picker lists it, with 市, while the loaded member's city read 杭州
    // without it.
    EXPECT_EQ(save.formValue("member_cityname"), "上海市");
}

// A member who never chose a sex was shown as a man, and saving any other
// change chose 男 for them.
TEST_F(UserSettingsTest, AMemberWhoNeverChoseASexSeesNoBadgeAndSavingSendsNoSex) {
    auto reply = base::Value::parse(memberInfoReply(0, 0, 0));
    // The field is removed, not emptied, so the page must tell a missing sex from the valid code
    // "0".
    reply["datas"].erase("member_sex");
    auto page = openSettings(reply.dump());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(page));
    // The empty text stands for "not chosen"; it decides both the missing badge and the field left
    // out of the save.
    EXPECT_EQ(page->sex, "");
    EXPECT_FALSE(page->sexItemView->itemImageView->image());

    server.on("member_index", "member_info_add", reply.dump());
    ASSERT_TRUE(ui::testing::tap(*page->confirmButton.button));
    ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
    const auto save = saves().front();
    // Shows that the save itself carried the profile, so the missing sex below is not just an
    // empty request.
    EXPECT_EQ(save.formValue("member_nick"), "林墨");
    EXPECT_FALSE(save.formValue("member_sex")) << *save.formValue("member_sex");
}

TEST_F(UserSettingsTest, APickedAvatarIsUploadedAsAJpegPart) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    auto photo = gfx::Image::create({400, 300});
    // The photo has to be in the library before the picker opens, since the picker is then handed
    // this very asset.
    auto asset = media::PhotoLibrary::shared().addPhoto(*photo);
    ASSERT_TRUE(asset);
    ASSERT_TRUE(ui::testing::tap(*page->headSettingView));
    auto sheet = ui::testing::presentedAlert();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));  // 从手机相册获取
    // The picker is presented by the page rather than pushed on the stack, so topAs() would not
    // find it.
    auto picker = std::dynamic_pointer_cast<media::ImagePickerController>(page->presentedViewController());
    ASSERT_TRUE(picker);
    base::RunLoop::main().advance(1);  // the picker slides in
    picker->pickAsset(*asset);
    base::RunLoop::main().advance(1);  // and out
    // The picked image reaches the page after the picker has closed. Saving before that would send
    // no avatar.
    ASSERT_TRUE(runUntil([&] { return page->pickedAvatar != nullptr; }));

    server.on("member_index", "member_info_add", memberInfoReply(0, 0, 0));
    ASSERT_TRUE(ui::testing::tap(*page->confirmButton.button));
    ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
    auto save = saves().front();
    auto image = std::find_if(save.parts.begin(), save.parts.end(), [](const auto& p) { return p.name == "img"; });
    // Has to stop the test on failure: the checks below dereference the iterator.
    ASSERT_NE(image, save.parts.end());
    EXPECT_EQ(image->fileName, "img.jpg");
    // FF D8 are the two bytes every JPEG starts with, so the part is JPEG data and not merely
    // named so.
    EXPECT_EQ(image->bytes.substr(0, 2), std::string("\xFF\xD8"));
}

TEST_F(UserSettingsTest, TheVerificationRowOpensOnlyForAMemberNotYetVerified) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    ASSERT_TRUE(ui::testing::tap(*page->vItemView));
    EXPECT_EQ(top(), page) << "already verified";

    auto member = base::Value::parse(kMineMember);
    member["member_is_vip"] = "0";
    // Only the stored member changes here and the page is not loaded again, so the row must look
    // at the store when it is tapped, not at what the page loaded.
    DataStore::setCurMember(makeRecord<MemberModel>(member));
    ASSERT_TRUE(ui::testing::tap(*page->vItemView));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivVAuthenticationViewController>(top()));
}

TEST_F(UserSettingsTest, TheProfileStopsAtThirtyCharactersWithOneAlertAndReturnClosesTheKeyboard) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    auto& profile = *page->userInfoSettingView->textView;
    // One attempt to go past the limit: the text already there, the input, and what must be left.
    // Each case overruns thirty, so each must bring the alert.
    struct Case {
        const char* what;
        std::string before;
        std::string typed;  // key by key, or at once when pasted
        bool pasted;
        std::string after;
    };
    // Two Chinese characters and 28 letters: 30 characters but 34 bytes in UTF-8, so a limit that
    // counted bytes would fail on it.
    const std::string thirty = "山水" + std::string(28, 'a');
    const Case cases[] = {
        {"typing on past thirty", "", std::string(30, 'a') + "bcdef", false, std::string(30, 'a')},
        {"typing into a full profile", thirty, "xyz", false, thirty},
        {"a paste that does not fit", std::string(25, 'a'), "0123456789", true, std::string(25, 'a') + "01234"},
        {"a paste of Chinese that does not fit", std::string(28, 'a'), "以墨写山", true,
         std::string(28, 'a') + "以墨"},
    };
    // What fits is kept and the rest dropped: after 25 characters a paste of ten keeps "01234",
    // and after 28 a paste of 以墨写山 keeps 以墨.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profile.setText(c.before);
        // The alert of the round before took the focus away, so the profile is tapped again before
        // each input.
        ASSERT_TRUE(ui::testing::tap(profile));
        if (c.pasted) {
            // One call with the whole text, as a paste arrives, so the limit has to cut inside the
            // inserted text and not just refuse a key.
            profile.insertText(c.typed);
            base::RunLoop::main().runUntilIdle();
        } else {
            ASSERT_TRUE(ui::testing::typeText(profile, c.typed));
        }
        EXPECT_EQ(profile.text(), c.after);
        const auto alerts = ui::testing::presentedAlerts();
        // In the first case five keys follow the thirtieth character. The first of them raises the
        // alert and the field gives up the focus, so the other four do not add alerts of their
        // own.
        ASSERT_EQ(alerts.size(), 1u) << "one alert, not one a key";
        EXPECT_EQ(alerts.front().title, "提示");
        EXPECT_EQ(alerts.front().message, "您已输入30个字");
        EXPECT_EQ(alerts.front().buttons, std::vector<std::string>{"返回"});
        EXPECT_FALSE(profile.isFirstResponder()) << "keys no longer reach the profile behind the alert";
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        EXPECT_TRUE(ui::testing::presentedAlerts().empty());
    }
    // Deleting from a full profile is always possible.
    profile.setText(thirty);
    ASSERT_TRUE(ui::testing::tap(profile));
    // The text is at the limit before the change, so a check on the old length alone would block
    // this too. 30 goes to 29 without an alert.
    profile.deleteBackward();
    EXPECT_EQ(base::text::length(profile.text()), 29u);
    EXPECT_TRUE(ui::testing::presentedAlerts().empty());
    // A pasted text is cut to thirty when editing ends; return inserts nothing and ends it.
    ASSERT_TRUE(ui::testing::tap(profile));
    // Set directly while the field is being edited, which leaves 35 characters for the end of
    // editing to cut down to 30. A line break from the return key would show up in the final text.
    profile.setText(std::string(35, 'c'));
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_FALSE(profile.isFirstResponder());
    EXPECT_EQ(profile.text(), std::string(30, 'c'));
}

// The rows of `view`'s picture, in points, that hold text's ink (dark pixels:
// the blue caret is not ink); absent when none do.
std::optional<std::pair<double, double>> inkRows(ui::View& view) {
    // Draws the view and scans its pixel rows from the top. The first row with ink sets the upper
    // edge and each later one moves the lower edge, so gaps between strokes count as inside. At
    // scale 2, ink in pixel rows 16 to 55 gives 8 to 28 points.
    const auto picture = ui::render(view);
    std::optional<std::pair<double, double>> rows;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture->pixelWidth() && !ink; ++x) {
            const gfx::Color c = picture->pixelAt(x, y);
            // Counts a pixel that is mostly opaque and dark in all three channels. A blue pixel
            // fails on its blue channel, and a clear background fails on alpha.
            ink = c.alpha() >= 0.5 && c.r() <= 0.5 && c.g() <= 0.5 && c.b() <= 0.5;
        }
        if (!ink) continue;
        const double rowTop = y / picture->scale();
        // One is added because a pixel row has a height: the lower edge is where the row ends, not
        // where it begins.
        const double rowBottom = (y + 1) / picture->scale();
        if (!rows) rows = std::pair{rowTop, rowBottom};
        rows->second = rowBottom;
    }
    return rows;
}

// The profile's box is one line high. A two-line profile shows one whole line
// there at a time, where the first line stands, never half of one: the first
// line when the page opens, the second while it is typed.
TEST_F(UserSettingsTest, ATwoLineProfileShowsWholeLinesWhenThePageOpensAndWhileItIsTyped) {
    const std::string twoLines = "以墨写山，以水写心，半生行走在江南的烟雨里。";
    auto member = base::Value::parse(memberInfoReply(0, 0, 0));
    member["datas"]["member_profile"] = twoLines;
    auto page = openSettings(member.dump());
    ASSERT_TRUE(loaded(page));
    auto& profile = *page->userInfoSettingView->textView;
    ASSERT_EQ(profile.text(), twoLines);
    const double line = profile.font().lineHeight();
    // Secures the premise: if the font or the box changed so that the text fitted on one line, the
    // checks below would pass without testing scrolling.
    ASSERT_GT(profile.sizeThatFits(profile.bounds().size).height, profile.bounds().height())
        << "the profile takes more than the box";
    // Where the first line stands: below the box's top inset, one line high.
    auto standsWhole = [&](ui::View& box) {
        // Judges the picture, not the scroll offset, so it also notices a line that is cut off
        // while the offset looks right.
        const auto ink = inkRows(box);
        if (!ink) return ::testing::AssertionFailure() << "no text shows";
        if (ink->first < 8 - 0.5 || ink->second > 8 + line + 0.5) {
            return ::testing::AssertionFailure() << "ink from " << ink->first << " to " << ink->second;
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(standsWhole(profile)) << "opened";
    // On opening, the text is shown from its start and not scrolled to the end by being set.
    EXPECT_EQ(profile.contentOffset().y, 0);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*page->userInfoSettingView), "user_settings_profile_opened"));

    // Emptied and typed again so that the box is checked after each character, including the one
    // that wraps onto the second line.
    profile.setText("");
    ASSERT_TRUE(ui::testing::tap(profile));
    for (std::size_t at = 0; at < base::text::length(twoLines); ++at) {
        // None of these characters counts as two units, so each step of one is a whole character.
        const std::string character = base::text::substring(twoLines, {at, 1});
        SCOPED_TRACE(character);
        ASSERT_TRUE(ui::testing::typeText(profile, character));
        EXPECT_TRUE(standsWhole(profile));
    }
    EXPECT_EQ(profile.text(), twoLines);
    // Scrolled by one line height, within a point, which puts the second line under the same top
    // inset.
    EXPECT_NEAR(profile.contentOffset().y, line, 1.0) << "the second line stands where the first stood";
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*page->userInfoSettingView), "user_settings_profile_typing"));
}

TEST_F(UserSettingsTest, AfterTheKeyboardMovedThePageItStandsWholeOnTheScreenWhenTheKeyboardFalls) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    auto& center = base::NotificationCenter::defaultCenter();
    // The starting point: the page fills the screen, so coming back to this frame later means it
    // was really restored.
    EXPECT_EQ(page->view()->frame(), screen);
    // Moved (as the keyboard manager does for the résumé near the bottom) and
    // left there: the keyboard's fall puts the page back.
    page->view()->setFrame({0, -180, screen.size.width, screen.size.height});
    // Posted by hand with no keyboard on the screen, so the page has to act on the notification
    // itself and find its place without a keyboard's help.
    center.post(ui::KeyboardWillHideNotification);
    EXPECT_EQ(page->view()->frame(), screen);
}

TEST_F(UserSettingsTest, LogoutSignsTheMemberOutAndReturnsToTheFirstTab) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    // The button may lie below the visible part of the page. Scrolling without animation puts it
    // in place at once for the check and the tap.
    page->contentView->scrollRectToVisible(page->logoutButton->frame(), false);
    ASSERT_TRUE(ui::testing::isVisible(*page->logoutButton));
    ASSERT_TRUE(ui::testing::tap(*page->logoutButton));
    base::RunLoop::main().runUntilIdle();
    // Signing out has to clear the stored member as well as change the screen.
    EXPECT_FALSE(DataStore::getCurMember());
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<QivUserSettingsViewController>(top())) << "the page is gone";
}

TEST_F(UserSettingsTest, AfterASignOutTheNextMemberMeetsNoScreenOfTheOneBefore) {
    auto page = openSettings(memberInfoReply(0, 0, 0));
    ASSERT_TRUE(loaded(page));
    // The first member left screens of theirs on other tabs too.
    auto stackOf = [&](int tab) {
        // Null when a tab's controller is not a navigation stack, which the callers assert before
        // using it.
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[static_cast<std::size_t>(tab)]);
    };
    for (int tab : {0, 1, 3}) {
        // A bare screen whose title serves as the marker: the checks at the end look for it in
        // every stack and on every tab.
        auto left = std::make_shared<ui::ViewController>();
        left->init();
        left->setTitle("林墨的页面");
        ASSERT_TRUE(stackOf(tab));
        stackOf(tab)->pushViewController(left, false);
    }
    base::RunLoop::main().runUntilIdle();

    page->contentView->scrollRectToVisible(page->logoutButton->frame(), false);
    ASSERT_TRUE(ui::testing::tap(*page->logoutButton));
    // Waits until the messages of the sign-out are gone before going on with the next member.
    ASSERT_TRUE(runUntil([] { return ui::testing::hudTexts().empty(); }));
    EXPECT_FALSE(DataStore::getCurMember());
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // Another member signs in through the gate of tab 3.
    hub->createAccount("kovi_16", "hx-secret-16");
    // All the replies for the new member are set before the tab is tapped, since signing in and
    // the page behind it start asking from there on.
    server.on("login", "index", R"({"state":1,"datas":{"member_id":"16","key":"k16","member_name":"amu",
        "member_nick":"阿木","HX_userName":"kovi_16","HX_userPwd":"hx-secret-16"}})");
    server.on("member_index", "member_info", R"({"state":1,"datas":{"member_id":"16","member_name":"amu",
        "member_nick":"阿木","key":"k16"}})");
    // The own page of the "个人主页" tab reads the member now signed in.
    server.on("friends_home_page", "friends_home", R"({"state":1,"datas":{"member_id":"16","member_nick":"阿木"}})");
    // With no member stored, tapping this tab brings up the login screen.
    ASSERT_TRUE(ui::testing::tapTab(3));
    base::RunLoop::main().runUntilIdle();
    auto login = std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController());
    ASSERT_TRUE(login);
    ASSERT_TRUE(ui::testing::typeText(*login->userField, "amu"));
    ASSERT_TRUE(ui::testing::typeText(*login->pwdField, "secret-16"));
    ASSERT_TRUE(ui::testing::tap(*login->loginBt));
    // The login is presented over the tabs, so its disappearance is the sign that the sign-in went
    // through.
    ASSERT_TRUE(runUntil([&] { return !tabs->presentedViewController(); }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(DataStore::curMemberId(), 16);
    // The tab that was asked for before signing in is the one shown afterwards, though the
    // sign-out had gone back to tab 0.
    EXPECT_EQ(tabs->selectedIndex(), 3);

    // Goes through all the tabs, not just those that were given a screen above, and checks the
    // stacks themselves, also where nothing is on display.
    for (int tab = 0; tab < QivRootViewController::kTabCount; ++tab) {
        SCOPED_TRACE(tab);
        auto stack = stackOf(tab);
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "every stack is back at its first screen";
        for (const auto& screen : stack->viewControllers()) EXPECT_NE(screen->title(), "林墨的页面");
    }
    // A second pass over what can be seen: the window is searched after each tab is selected, so
    // that its first screen is the one on display.
    for (int tab = 0; tab < QivRootViewController::kTabCount; ++tab) {
        tabs->setSelectedIndex(tab);
        base::RunLoop::main().runUntilIdle();
        auto shown = ui::Application::sharedApplication().keyWindow();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(ui::testing::findLabel(*shown, "林墨的页面")) << tab;
        // The nickname is searched apart from the marker, because a first screen kept from before
        // could still show the earlier member's data with nothing pushed on it.
        EXPECT_FALSE(ui::testing::findLabel(*shown, "林墨")) << tab;
    }
}

}  // namespace
}  // namespace kovi::testing
