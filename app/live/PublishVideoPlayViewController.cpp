/*
 * Puts up the form for a new live show and carries a start tap through to the open room. The tap
 * passes the camera check and the empty-text check, then a chat group is requested; its id goes
 * with the text, the pictures and the reminded ids into the show's registration, and a registered
 * show is pushed as the host's room. Each step starts only when the one before it has answered,
 * and one progress HUD stays up across them. Callbacks hold the form weakly but carry the group id
 * by value, so a group can be destroyed after the form is gone.
 */
#include "app/live/PublishVideoPlayViewController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/AccessAlerts.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImCodes.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr gfx::Color kAccent = gfx::Color::fromRGB(94, 185, 192);
constexpr gfx::Color kPanel = gfx::Color::fromRGB(242, 242, 242);
// Heights stack from the top: the text panel covers 64 to 194, and after a gap of 10 the picture
// panel starts at 204.
constexpr double kTop = 64;
constexpr double kTextHeight = 130;
constexpr double kGap = 10;
constexpr double kRowHeight = 44;
constexpr double kGridHeight = 100;
constexpr const char* kCreating = "正在创建房间";
constexpr const char* kCreateFailed = "创建房间失败";

}  // namespace

void PublishVideoPlayViewController::loadView() {
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = ui::makeView<ui::View>(screen);
    root->setBackgroundColor(kPanel);

    topview = ui::makeView<ui::View>({0, kTop, screen.width(), kTextHeight});
    topview->setBackgroundColor(gfx::Color::white());
    mainTextVIew = ui::makeView<ui::TextView>({10, 5, screen.width() - 20, kTextHeight - 10});
    mainTextVIew->setFont(gfx::Font::system(15));
    mainTextVIew->setBackgroundColor(gfx::Color::clear());
    topview->addSubview(mainTextVIew);
    // The hint is a label of its own lying over the text view, so it has to be hidden and shown by
    // hand as the text changes; textViewDidChange does that.
    hinitLabel = ui::makeView<ui::Label>({15, 13, screen.width() - 30, 20});
    hinitLabel->setText("说说今天直播画些什么...");
    hinitLabel->setFont(gfx::Font::system(15));
    hinitLabel->setTextColor(gfx::Color::fromWhite(0.7));
    // Touches must pass through to the text view below, or a tap on the hint would not start
    // editing.
    hinitLabel->setUserInteractionEnabled(false);
    topview->addSubview(hinitLabel);
    root->addSubview(topview);

    midView = ui::makeView<ui::View>({0, kTop + kTextHeight + kGap, screen.width(), kGridHeight});
    midView->setBackgroundColor(gfx::Color::white());
    root->addSubview(midView);

    // The origin is provisional, and the start button gets no frame here at all: both are placed
    // in viewDidLoad, under the picture grid, whose height can change.
    remindRow = ui::makeView<ui::Control>({0, 0, screen.width(), kRowHeight});
    remindRow->setBackgroundColor(gfx::Color::white());
    auto title = ui::makeView<ui::Label>({15, 0, 90, kRowHeight});
    title->setText("提醒谁看");
    title->setFont(gfx::Font::system(15));
    // Starts where the title ends (15 + 90 = 105) and stops 15 short of the right edge, since 105
    // + (width - 120) = width - 15.
    usersLabel = ui::makeView<ui::Label>({105, 0, screen.width() - 120, kRowHeight});
    usersLabel->setFont(gfx::Font::system(14));
    usersLabel->setTextColor(gfx::Color::fromWhite(0.45));
    usersLabel->setTextAlignment(gfx::TextAlignment::Right);
    // Both labels cover the row, so they give up touches and let the row control receive the tap.
    for (const auto& part : {std::shared_ptr<ui::View>(title), std::shared_ptr<ui::View>(usersLabel)}) {
        part->setUserInteractionEnabled(false);
        remindRow->addSubview(part);
    }
    root->addSubview(remindRow);

    startBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    startBtn->setBackgroundColor(kAccent);
    startBtn->layer()->setCornerRadius(4);
    startBtn->setTitle(std::string("开始直播"), ui::ControlState::Normal);
    startBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    root->addSubview(startBtn);
    setView(root);
}

// Adds the picture grid and connects the handlers to the views loadView has made. Handlers are
// bound to a weak form, because the form owns these views and a strong reference back would keep
// it alive for good.
void PublishVideoPlayViewController::viewDidLoad() {
    auto self = weakSelf<PublishVideoPlayViewController>();
    AddImage = LiveRoomParts::shared().makeImageGrid(midView->bounds(),
                                                     base::bind(self, &PublishVideoPlayViewController::isAddImageFunc),
                                                     weakSelf<ui::ViewController>());
    if (AddImage.view) {
        midView->addSubview(AddImage.view);
        // The rows below follow the grid as it grows.
        auto place = [self] {
            // Runs on later frame changes of the grid too, so it first makes sure that the form
            // and its grid still exist.
            auto s = self.lock();
            if (!s || !s->AddImage.view) return;
            auto mid = s->midView->frame();
            // The panel is never lower than 100. A grid 80 high leaves it at 100; one 210 high
            // stretches it from 204 to 414, which puts the remind row at 424 and the start button
            // at 424 + 44 + 30 = 498.
            mid.size.height = std::max(kGridHeight, s->AddImage.view->frame().height());
            s->midView->setFrame(mid);
            const double width = mid.width();
            s->remindRow->setFrame({0, mid.maxY() + kGap, width, kRowHeight});
            s->startBtn->setFrame({20, s->remindRow->frame().maxY() + 30, width - 40, 44});
        };
        AddImage.view->frameObservers().add([place](const gfx::Rect&, const gfx::Rect&) { place(); }, this);
        // The observer reports changes only, so the first layout is done by hand; without it the
        // remind row would stay at the top of the screen and the button would have no frame.
        place();
    }
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &PublishVideoPlayViewController::backButtonClicked)));
    setTitle("视频直播");
    mainTextVIew->setDelegate(weakSelf<ui::TextViewDelegate>());
    // The return key is labelled as Done because it closes the keyboard instead of adding a line;
    // see textView_shouldChangeTextInRange.
    mainTextVIew->setReturnKeyType(ui::ReturnKeyType::Done);
    remindRow->addAction(base::bind(self, &PublishVideoPlayViewController::chooseUserClick),
                         ui::ControlEvents::TouchUpInside);
    startBtn->addAction(base::bind(self, &PublishVideoPlayViewController::joinPushSreamVcBtnClick),
                        ui::ControlEvents::TouchUpInside);
}

// Runs at each appearance, so the bar with the back button is shown again even if a screen pushed
// from here has hidden it.
void PublishVideoPlayViewController::viewDidAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// The button sits in the item as a custom view, so the tap is handled by the button's own action
// and not by the item.
std::shared_ptr<ui::BarButtonItem> PublishVideoPlayViewController::rightButtonWithTitle(const std::string& text) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({30, 0, 42, 44});
    button->setBackgroundColor(gfx::Color::clear());
    button->setTitle(text, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->addAction(
        base::bind(weakSelf<PublishVideoPlayViewController>(), &PublishVideoPlayViewController::editClicked),
        ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

void PublishVideoPlayViewController::editClicked() { closeKeyBoard(); }

void PublishVideoPlayViewController::backButtonClicked() { popScreen(*this); }

void PublishVideoPlayViewController::closeKeyBoard() { mainTextVIew->resignFirstResponder(); }

// Looks at the untrimmed text: a single space already hides the hint, although createHXGroup still
// treats such a text as empty.
void PublishVideoPlayViewController::textViewDidChange(ui::TextView& textView) {
    hinitLabel->setHidden(!textView.text().empty());
}

// The return key arrives as the replacement text "\n". Only that exact string closes the keyboard
// and is kept out of the text; pasted text with line breaks among other characters goes in
// unchanged.
bool PublishVideoPlayViewController::textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range,
                                                                     const std::string& text) {
    if (text != "\n") return true;
    textView.resignFirstResponder();
    return false;
}

// ---- pictures ----

void PublishVideoPlayViewController::isAddImageFunc() {
    closeKeyBoard();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                         {"打开照相机", "从手机相册获取"});
    // A sheet needs a window to appear in; while the form is in none, nothing is shown.
    if (auto window = view()->window()) sheet->showInView(window);
}

// Counts the choice from the first button that is not cancel, so it does not depend on where the
// sheet puts cancel. If that first button has index 1, index 2 gives choice 1, the album.
void PublishVideoPlayViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex()) return;
    const int choice = index - sheet.firstOtherButtonIndex();
    if (choice == 0) {
        // Only the camera needs these checks. A device without one is reported first, since its
        // permission would then be beside the point.
        if (!media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera)) {
            media::showNoCameraAlert();
            return;
        }
        if (media::isAccessRefused(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video))) {
            media::showCameraAccessRefusedAlert();
            return;
        }
    } else if (choice != 1) {
        // An index that fits neither button, such as a negative one, opens nothing.
        return;
    }
    // Held in a member because the picking goes on long after this method returns; each new pick
    // replaces the controller of the last one.
    camera_ = std::make_shared<media::CameraController>();
    camera_->init();
    camera_->startCameraOrPhotoFileWithViewController(
        weakSelf<ui::ViewController>(),
        base::bind(weakSelf<PublishVideoPlayViewController>(), &PublishVideoPlayViewController::didPick));
    // The controller brings up the album itself, from the form handed to it above, while the
    // camera is presented by the form.
    if (choice == 1) {
        camera_->showPhotoLibrary();
    } else {
        presentViewController(camera_, true);
    }
}

// If the pictures make the grid taller, its frame observer moves the remind row and the start
// button down.
void PublishVideoPlayViewController::didPick(const std::vector<media::PickedPhoto>& picked) {
    AddImage.addPicked(picked);
}

// ---- members to remind ----

void PublishVideoPlayViewController::chooseUserClick() {
    pushScreen(*this, LiveRoomParts::shared().remindPicker(
                          base::bind(weakSelf<PublishVideoPlayViewController>(),
                                     &PublishVideoPlayViewController::selectedUserConfirm)));
}

// Each confirmation replaces the earlier choice, and an empty list clears it. Friends 12 "Ann" and
// 30 "Bo" build ",12,30" and ",Ann,Bo", which become "12,30" for the upload and "Ann,Bo" for the
// row; null entries are skipped.
void PublishVideoPlayViewController::selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) {
    std::string ids;
    std::string names;
    for (const auto& user : users) {
        if (!user) continue;
        ids += "," + std::to_string(user->friend_tomid);
        names += "," + user->member_nick;
    }
    // Drops the leading comma. The empty case is kept apart because substr(1) on an empty string
    // throws.
    selectedIds = ids.empty() ? ids : ids.substr(1);
    usersLabel->setText(names.empty() ? names : names.substr(1));
}

// ---- starting ----

void PublishVideoPlayViewController::joinPushSreamVcBtnClick() {
    // Checked before anything is created, so a refused camera leaves neither a HUD nor a group to
    // clear away.
    if (media::isAccessRefused(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video))) {
        alertCameraDained();
        return;
    }
    createHXGroup();
}

// Needs no delegate: the single button only dismisses the alert.
void PublishVideoPlayViewController::alertCameraDained() {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("未获得授权使用摄像头", "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开", {}, std::string("知道了"));
    alert->show();
}

// Trimming serves the check only; the group receives the text as typed. The show's own text is
// read again and trimmed in doUploadDataWithGroupId.
void PublishVideoPlayViewController::createHXGroup() {
    const std::string typed = mainTextVIew->text();
    if (base::text::trim(typed).empty()) {
        QivFunction::showMessage("内容为空");
        return;
    }
    auto me = DataStore::getCurMember();
    // A member named "Ann" gives "Ann的直播大厅"; with no current member the subject is the suffix
    // alone.
    const std::string subject = (me ? me->member_nick : std::string()) + "的直播大厅";
    // Stays up through sign-in, group creation and upload, so each way out of them has to take it
    // down while the form exists.
    HUDHelper::addHUDProgressInView(view(), kCreating);
    makeGroup(subject, typed, true);
}

// Asks for the group and goes on in the answer. With mayLoginAgain true, a NotLoggedIn answer
// leads to a sign-in and a second call with false; a second NotLoggedIn then ends in showFailure,
// so there is no endless loop.
void PublishVideoPlayViewController::makeGroup(const std::string& subject, const std::string& typed,
                                               bool mayLoginAgain) {
    std::weak_ptr<PublishVideoPlayViewController> weak = weakSelf<PublishVideoPlayViewController>();
    im::ImClient::shared().groupManager().createGroup(
        subject, typed, {}, "", im::ImGroupStyleSetting{im::ImGroupStyle::PublicOpenJoin, kMostMembers},
        [weak, subject, typed, mayLoginAgain](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            // The answer is handled on the main run loop, since it touches views and pushes
            // screens.
            base::RunLoop::main().post([weak, group, error, subject, typed, mayLoginAgain] {
                auto s = weak.lock();
                if (!s) {
                    // The form was closed while the group was being made. No show will use that
                    // group, so it is destroyed here.
                    if (group) dropGroup(group->groupId);
                    return;
                }
                if (error && error->code == im::ImErrorCode::NotLoggedIn && mayLoginAgain) {
                    // The chat service has forgotten the session (it was restarted):
                    // sign in again with the member's chat account, then try once more.
                    MemberModel::HX_loginAgain(
                        base::bind(weak, [subject, typed](PublishVideoPlayViewController& form, const MemberModelPtr&) {
                            // Passing false is what limits the retry to one.
                            form.makeGroup(subject, typed, false);
                        }),
                        [weak](const base::Error& failure) {
                            if (auto form = weak.lock()) form->showFailure(failure.message());
                        });
                    return;
                }
                // The service says why; a bare refusal still says that it failed.
                if (error || !group) {
                    s->showFailure(error && !error->description.empty() ? error->description : kCreateFailed);
                    return;
                }
                s->doUploadDataWithGroupId(group->groupId);
            });
        });
}

// Runs once the group exists. The text is read afresh because the member could edit it while the
// group was being made, which is why it is checked for emptiness a second time.
void PublishVideoPlayViewController::doUploadDataWithGroupId(const std::string& groupId) {
    closeKeyBoard();
    const auto images = AddImage.images();
    const std::string text = base::text::trim(mainTextVIew->text());
    if (text.empty()) {
        HUDHelper::hideAllHUDsForView(view(), false);
        // From here on, giving up must also destroy the group.
        dropGroup(groupId);
        QivFunction::showMessage("内容为空");
        return;
    }
    auto self = weakSelf<PublishVideoPlayViewController>();
    LiveShowModel::startshowWithkey(
        DataStore::curMemberKey(), selectedIds, text, images, groupId, {},
        base::bind(self,
                   [groupId](PublishVideoPlayViewController& s, const LiveShowModelPtr& show) {
                       HUDHelper::hideAllHUDsForView(s.view(), false);
                       if (!show) return;
                       // The room destroys the group when the show ends.
                       if (show->group_id.empty()) show->group_id = groupId;
                       s.mainVideoVc = std::make_shared<QivMainVideoViewController>();
                       s.mainVideoVc->init();
                       // The room's fields are filled before the push, so they are in place when
                       // its view is brought up.
                       s.mainVideoVc->isPush = QivMainVideoViewController::kHost;
                       s.mainVideoVc->liveM = show;
                       s.mainVideoVc->curM = DataStore::getCurMember();
                       s.mainVideoVc->emGroup = im::ImGroup::groupWithId(groupId);
                       pushScreen(s, s.mainVideoVc);
                   }),
        {},
        [self, groupId](const base::Error& error) {
            // Comes before the form is looked up, so the group goes even when the form has been
            // closed during the upload.
            dropGroup(groupId);
            if (auto s = self.lock()) s->showFailure(error.message());
        });
}

// The progress HUD goes first: hiding all HUDs after adding the message would remove the message
// as well.
void PublishVideoPlayViewController::showFailure(const std::string& text) {
    HUDHelper::hideAllHUDsForView(view(), false);
    HUDHelper::addHUDInView(view(), text, kErrorSeconds);
}

// Static, so callbacks can use it without a form. The answer is ignored, as the member has nothing
// to do about it.
void PublishVideoPlayViewController::dropGroup(const std::string& groupId) {
    im::ImClient::shared().groupManager().destroyGroup(groupId, [](const im::ImErrorOpt&) {});
}
