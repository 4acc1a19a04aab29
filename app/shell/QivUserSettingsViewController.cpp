/*
 * Builds the settings page, fills it from the stored member and sends the edits back in one
 * request. The rows and text boxes themselves hold the pending name, profession, city name and
 * texts, while sex, city_id and pickedAvatar hold what a label cannot. The editors pushed from the
 * rows get this page as their delegate and write their answers into those places. The load
 * callback sets loaded_ and fills the rows through refleshView; save then reads everything back
 * and uses loaded_ to decide what an empty row means.
 */
#include "app/shell/QivUserSettingsViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AreaModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivChatLogoff.hpp"
#include "app/shell/QivVAuthenticationViewController.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/media/Camera.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr double kSettingsRowHeight = 40;

std::shared_ptr<ui::View> settingsWhiteBlock(const gfx::Rect& frame) {
    auto block = ui::makeView<ui::View>(frame);
    block->setBackgroundColor(gfx::Color::white());
    return block;
}

}  // namespace

// Both kinds of observer are registered under this page's raw address, so they must be taken off
// before it becomes invalid. A page whose view was never built has no frame observer or keyboard
// registration to undo, and viewIfLoaded avoids building the view just for that.
QivUserSettingsViewController::~QivUserSettingsViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto loaded = viewIfLoaded()) {
        loaded->frameObservers().removeAll(this);
        ui::KeyboardManager::sharedManager().unregisterView(*loaded);
    }
}

void QivUserSettingsViewController::init() {
    ui::ViewController::init();
    // The page's box and logout button reach down to where the tab bar would be.
    setHidesBottomBarWhenPushed(true);
}

void QivUserSettingsViewController::viewDidLoad() {
    setTitle("个人设置");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivUserSettingsViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivUserSettingsViewController::backButtonClicked)));
    confirmButton = QivConfirmBarButton::make(base::bind(self, &QivUserSettingsViewController::save));
    navigationItem()->setRightBarButtonItem(confirmButton.item);

    gfx::Size size = view()->frame().size;
    double w = size.width;
    contentView = ui::makeView<ui::ScrollView>({0, 0, w, size.height});
    contentView->setBackgroundColor(gfx::Color::fromWhite(0.92));
    view()->addSubview(contentView);

    headSettingView = ui::makeView<HeadSettingView>({0, 0, w, 49});
    headSettingView->setBackgroundColor(gfx::Color::white());
    headSettingView->addAction(base::bind(self, &QivUserSettingsViewController::chooseAvatar),
                               ui::ControlEvents::TouchUpInside);
    contentView->addSubview(headSettingView);

    // The block starts at 49 + 37 = 86. Its rows are 40 high and the first four start 39.5 apart,
    // so their half-point borders fall on each other instead of doubling. The fifth starts at
    // 158.5 and ends at 198.5, the block's height; a new row needs a taller block.
    auto block = settingsWhiteBlock({0, headSettingView->frame().maxY() + 37, w, 198.5});
    contentView->addSubview(block);
    nameItemView = addRow(block, "名称", 0, &QivUserSettingsViewController::openName);
    sexItemView = addRow(block, "性别", 39.5, &QivUserSettingsViewController::openSex);
    // The sex shows as an icon placed by showSexIcon, so this label stays hidden even though
    // sexConfirm writes the title into it.
    sexItemView->valueLable->setHidden(true);
    positionItemView = addRow(block, "职业", 79, &QivUserSettingsViewController::openPosition);
    cityItemView = addRow(block, "城市", 118.5, &QivUserSettingsViewController::openCity);
    vItemView = addRow(block, "v认证", 158.5, &QivUserSettingsViewController::openVerification);

    toolbar = QivDoneToolbar::make(w, view());
    double y = block->frame().maxY() + 23;
    // Going over pointers to the two members lets one body create and store both boxes. With the
    // block ending at 284.5, the boxes start at 307.5 and 423.5, and both share the one toolbar
    // above the keyboard.
    for (auto* box : {&userInfoSettingView, &resumeSettingView}) {
        *box = ui::makeView<UserInfoSettingView>({0, y, w, 93});
        (*box)->setBackgroundColor(gfx::Color::white());
        (*box)->textView->setDelegate(weakSelf<ui::TextViewDelegate>());
        (*box)->textView->setInputAccessoryView(toolbar);
        contentView->addSubview(*box);
        y = (*box)->frame().maxY() + 23;
    }
    userInfoSettingView->nameLable->setText("个人简介(30字以内)");
    resumeSettingView->nameLable->setText("个人履历");

    logoutButton = ui::makeView<ui::Button>({(w - 75) / 2, resumeSettingView->frame().maxY() + 20, 75, 29});
    logoutButton->setTitle("注销", ui::ControlState::Normal);
    logoutButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    logoutButton->titleLabel()->setFont(DVUtils::getFontWithPX(28));
    // White on the drafts' grey 0.75 hardly shows; 0.55 is the nearest grey it reads on.
    logoutButton->setBackgroundColor(gfx::Color::fromWhite(0.55));
    logoutButton->addAction(base::bind(self, &QivUserSettingsViewController::logout), ui::ControlEvents::TouchUpInside);
    contentView->addSubview(logoutButton);
    // The scrolling height follows from the last element: the button starts at 516.5 + 20 = 536.5,
    // ends at 565.5, and 18 below it gives 583.5.
    contentView->setContentSize({w, logoutButton->frame().maxY() + 18});

    ui::KeyboardManager::sharedManager().registerView(view());
    watchKeyboardMoves();
    // Comes last because refleshView writes into the rows and boxes made above without checking
    // that they exist.
    loadMember();
}

// The frame observer captures this directly and relies on the destructor to remove it, while the
// keyboard observer goes through a weak reference.
void QivUserSettingsViewController::watchKeyboardMoves() {
    // Once the keyboard manager has moved the page, the page itself sees that it
    // stands whole on the screen again when the keyboard falls.
    view()->frameObservers().add(
        [this](const gfx::Rect&, const gfx::Rect&) {
            // The first move adds the keyboard observer and later moves return here, so it is
            // added once. Putting the frame back is itself a move, and the flag keeps that from
            // adding another.
            if (watchingKeyboardHide_) return;
            watchingKeyboardHide_ = true;
            auto self = weakSelf<QivUserSettingsViewController>();
            base::NotificationCenter::defaultCenter().addObserver(
                this, ui::KeyboardWillHideNotification,
                base::bind(self, [](QivUserSettingsViewController& page, const base::Notification&) {
                    page.view()->setFrame(ui::Screen::mainScreen().bounds());
                }));
        },
        this);
}

// Creates one tappable row inside block, with y measured from the block's top. The action is bound
// to a weak reference because the page owns the row: a strong one would let the two keep each
// other alive.
std::shared_ptr<SettingItemView> QivUserSettingsViewController::addRow(const std::shared_ptr<ui::View>& block,
                                                                       const char* title, double y,
                                                                       void (QivUserSettingsViewController::*tap)()) {
    auto row = ui::makeView<SettingItemView>({0, y, block->frame().size.width, kSettingsRowHeight});
    row->itemLable->setText(title);
    row->refleshView();
    row->layer()->setBorderWidth(0.5);
    row->layer()->setBorderColor(gfx::Color::fromWhite(0.75));
    row->addAction(base::bind(weakSelf<QivUserSettingsViewController>(), tap), ui::ControlEvents::TouchUpInside);
    block->addSubview(row);
    return row;
}

void QivUserSettingsViewController::loadMember() {
    auto self = weakSelf<QivUserSettingsViewController>();
    MemberModel::member_infoWithkey(
        DataStore::curMemberKey(),
        RequestHUD::spinner(self, "加载中。。。"),
        // The operation has already stored the member it brought.
        RequestHUD::hidingSpinner(self, [](QivUserSettingsViewController& page, const MemberModelPtr&) {
            // From here on save takes an empty row as a text the member cleared, and sends it.
            page.loaded_ = true;
            page.refleshView();
        }),
        RequestHUD::failureText(self));
}

// Copies the stored member into the rows, the boxes, sex and city_id, replacing what they held.
// With no stored member it leaves all of them as they are.
void QivUserSettingsViewController::refleshView() {
    auto member = DataStore::getCurMember();
    if (!member) return;
    headSettingView->refleshView(member->member_avatar);
    // Set after the stored avatar, because save sends pickedAvatar and the page should show the
    // same picture.
    if (pickedAvatar) headSettingView->avatarView()->setImage(pickedAvatar);
    nameItemView->valueLable->setText(member->member_nick);
    // A member who never chose keeps no sex here, so saving sends none back.
    sex = !member->member_sex ? "" : *member->member_sex == 0 ? "0" : "1";
    showSexIcon();
    positionItemView->valueLable->setText(member->member_career);
    cityItemView->valueLable->setText(member->member_cityname);
    city_id = member->member_cityid;
    vItemView->valueLable->setText(member->member_is_vip == 1 ? "v" : "");
    userInfoSettingView->textView->setText(member->member_profile);
    resumeSettingView->textView->setText(member->member_personal_resume);
}

// Draws the icon at half its image size, centred in the 40-high row, with its left edge 52 from
// the page's right. A 30 by 30 image becomes 15 by 15 at y = (40 - 15) / 2 = 12.5. With an empty
// sex the image is null and the frame has no size, which clears an earlier icon.
void QivUserSettingsViewController::showSexIcon() {
    auto icon = sex.empty() ? nullptr : gfx::Image::named(sex == "0" ? "men.png" : "women.png");
    gfx::Size size = icon ? icon->size() : gfx::Size{};
    double w = view()->frame().size.width;
    sexItemView->itemImageView->setImage(icon);
    sexItemView->itemImageView->setFrame(
        {w - 52, (kSettingsRowHeight - size.height / 2) / 2, size.width / 2, size.height / 2});
}

// Giving up the focus also ends the editing, which is when textViewDidEndEditing applies the
// profile's length limit. That is why save calls this before it reads the texts.
void QivUserSettingsViewController::endEditing() {
    userInfoSettingView->textView->resignFirstResponder();
    resumeSettingView->textView->resignFirstResponder();
}

void QivUserSettingsViewController::pushEditor(const std::shared_ptr<ui::ViewController>& editor) {
    endEditing();
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

// Delegate selects which of the page's delegate interfaces the editor receives, and it is set
// before the push so that the editor can answer from the start. The template's body is in this
// source file, so it can only be instantiated here.
template <class Editor, class Delegate>
void QivUserSettingsViewController::openEditor() {
    auto editor = std::make_shared<Editor>();
    editor->init();
    editor->delegate = weakSelf<Delegate>();
    pushEditor(editor);
}

void QivUserSettingsViewController::openName() { openEditor<QivNameViewController, QivNameViewControllerDelegate>(); }

void QivUserSettingsViewController::openSex() { openEditor<QivSexViewController, QivSexViewControllerDelegate>(); }

void QivUserSettingsViewController::openPosition() {
    openEditor<QivPositionViewController, QivPositionViewControllerDelegate>();
}

void QivUserSettingsViewController::openCity() { openEditor<QivCityViewController, QivCityViewControllerDelegate>(); }

// Opens nothing when no member is stored or when member_is_vip is already 1, the same value that
// puts the "v" in the row. Unlike the editors, this screen is given no delegate.
void QivUserSettingsViewController::openVerification() {
    auto member = DataStore::getCurMember();
    if (!member || member->member_is_vip == 1) return;
    auto screen = std::make_shared<QivVAuthenticationViewController>();
    screen->init();
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void QivUserSettingsViewController::nameConfirm(const std::string& name) {
    // Until save reads it back, the label is the only place that holds the new name.
    nameItemView->valueLable->setText(name);
}

void QivUserSettingsViewController::positionConfirm(const std::string& position) {
    positionItemView->valueLable->setText(position);
}

void QivUserSettingsViewController::sexConfirm(const std::optional<std::string>& chosen) {
    // Confirming without a choice keeps the sex the member has.
    if (!chosen) return;
    sexItemView->valueLable->setText(*chosen);
    // Every title other than 男 becomes "1", so this comparison has to stay in step with the titles
    // in the picker's dataArray.
    sex = *chosen == "男" ? "0" : "1";
    showSexIcon();
}

void QivUserSettingsViewController::cityConfirm(const AreaModelPtr& city) {
    if (!city) return;
    // The id and the name change together because save sends both, and they must describe the same
    // city.
    city_id = city->area_id;
    cityItemView->valueLable->setText(city->area_name);
}

bool QivUserSettingsViewController::textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                                                      const std::string& text) {
    // Return closes the keyboard in either box instead of adding a line. Only a change that is
    // exactly one line break counts; a longer pasted text containing breaks goes on to the checks
    // below.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    // The two boxes share this delegate and are told apart by address. The length limit belongs to
    // the profile box, so the résumé accepts any change that gets here.
    if (&textView != userInfoSettingView->textView.get()) return true;
    return profileLimit_.shouldChange(textView, range, text);
}

void QivUserSettingsViewController::textViewDidEndEditing(ui::TextView& textView) {
    if (&textView == userInfoSettingView->textView.get()) profileLimit_.cut(textView);
}

void QivUserSettingsViewController::chooseAvatar() {
    endEditing();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                         {"打开照相机", "从手机相册获取"});
    sheet->showInView(view());
}

void QivUserSettingsViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Turns the sheet's index into a position in the list given in chooseAvatar: 0 is the camera,
    // 1 the photo library. If the list started at index 1, index 2 would give 1. The cancel button
    // and anything before the list are dropped.
    int choice = index - sheet.firstOtherButtonIndex();
    if (index == sheet.cancelButtonIndex() || choice < 0) return;
    if (choice == 0) {
        if (media::isAccessRefused(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video))) {
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle("未获得授权使用摄像头", "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开", {}, "知道了");
            alert->show();
            return;
        }
        // Without a camera on the device, no picker is presented.
        if (media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera)) {
            presentPicker(media::ImagePickerSourceType::Camera);
        }
    } else if (choice == 1) {
        presentPicker(media::ImagePickerSourceType::PhotoLibrary);
    }
}

void QivUserSettingsViewController::presentPicker(media::ImagePickerSourceType source) {
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->init();
    picker->setSourceType(source);
    // Lets the member crop the picture; the result arrives as editedImage beside the original.
    picker->setAllowsEditing(true);
    picker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
    presentViewController(picker, true);
}

void QivUserSettingsViewController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController& picker, const media::PickedMediaInfo& info) {
    // Dismissed before the checks, so that each early return below still leaves the picker closed.
    picker.dismissViewControllerAnimated(true);
    if (info.mediaType != media::kMediaTypeImage) return;
    // The cropped picture is preferred and the original is the fallback. On any return before
    // pickedAvatar is assigned, an earlier pick stays in place.
    auto picked = info.editedImage ? info.editedImage : info.originalImage;
    if (!picked) return;
    gfx::Size size = picked->size();
    // Both sides shrink by the same factor, so the proportions hold: 1000 by 800 becomes 300 by
    // 240.
    auto smaller = picked->scaledTo({size.width * kAvatarScale, size.height * kAvatarScale}, 1.0);
    if (!smaller) return;
    pickedAvatar = smaller;
    headSettingView->avatarView()->setImage(pickedAvatar);
}

void QivUserSettingsViewController::imagePickerControllerDidCancel(media::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

void QivUserSettingsViewController::save() {
    endEditing();
    // Until the member has loaded, the rows hold only what was set on this
    // page: what they leave empty is left out, and the server keeps it.
    auto set = [this](const std::string& text) -> std::optional<std::string> {
        if (!loaded_ && text.empty()) return std::nullopt;
        return text;
    };
    // Before the load a city_id of 0 is just the initial value and is left out, so the request
    // cannot overwrite the member's city with it. After the load the id is sent even when it is 0.
    std::optional<int> cityId;
    if (loaded_ || city_id > 0) cityId = city_id;
    auto self = weakSelf<QivUserSettingsViewController>();
    // sex does not pass through set: it goes as it stands, empty as long as no sex is known. The
    // pop sits in the success callback, so the page is not closed before the server has answered.
    MemberModel::member_info_addWithkey(
        DataStore::curMemberKey(), pickedAvatar, set(nameItemView->valueLable->text()), sex,
        set(positionItemView->valueLable->text()), cityId, set(cityItemView->valueLable->text()),
        set(userInfoSettingView->textView->text()), set(resumeSettingView->textView->text()),
        RequestHUD::spinner(self, "加载中..."), {},
        RequestHUD::hidingSpinner(self, [](QivUserSettingsViewController& page, const MemberModelPtr&) {
            page.backButtonClicked();
        }),
        RequestHUD::failureText(self));
}

void QivUserSettingsViewController::logout() {
    auto member = DataStore::getCurMember();
    if (!member) return;
    auto self = weakSelf<QivUserSettingsViewController>();
    // The request needs the stored member's name and key, so the member is removed only in the
    // success callback. If that callback does not run, the member stays signed in on this device.
    MemberModel::logoutWithusername(
        member->member_name, member->key, "ios", {},
        base::bind(self,
                   [](QivUserSettingsViewController& page, const std::string&) {
                       QivChatLogoff::logoffFrom(page.sharedSelf<QivUserSettingsViewController>());
                       DataStore::removeCurMember();
                       // Fetched before any stack is popped, since a page that has left its stack
                       // can no longer find its navigation controller. The page's own stack is
                       // popped last, after the tabs have been dealt with.
                       auto nav = page.navigationController();
                       if (auto tabs = page.tabBarController()) {
                           tabs->setSelectedIndex(0);
                           QivChatLogoff::popEveryTabToRoot(*tabs, &page);
                       }
                       if (nav) nav->popToRootViewControllerAnimated(true);
                   }),
        {});
}

void QivUserSettingsViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
