#include "app/feed/RealeasActivityViewController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/feed/NoticeToUserViewController.hpp"
#include "app/feed/PicBrowserOfAddImgViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/AccessAlerts.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"

namespace {

constexpr double kReleaseTextHeight = 130;
constexpr double kReleaseRowHeight = 44;
constexpr double kReleaseSpacing = 10;
// Results of the publishing stay this long.
constexpr double kReleaseResultSeconds = 1.0;
const gfx::Color kReleaseBackground = gfx::Color::fromWhite(0.94);

}  // namespace

void RealeasActivityViewController::loadView() {
    const auto screen = ui::Screen::mainScreen().bounds();
    auto root = ui::makeView<ui::View>(screen);
    root->setBackgroundColor(kReleaseBackground);
    // The screen moves its content below the navigation bar itself.
    content_ = ui::makeView<ui::ScrollView>(screen);
    content_->setAlwaysBounceVertical(true);
    root->addSubview(content_);

    topview = ui::makeView<ui::View>({0, 0, screen.width(), kReleaseTextHeight});
    topview->setBackgroundColor(gfx::Color::white());
    mainTextVIew = ui::makeView<ui::TextView>({10, 5, screen.width() - 20, kReleaseTextHeight - 10});
    mainTextVIew->setFont(gfx::Font::system(15));
    mainTextVIew->setBackgroundColor(gfx::Color::clear());
    hinitLabel = ui::makeView<ui::Label>({15, 13, screen.width() - 30, 20});
    hinitLabel->setText("这一刻的想法...");
    hinitLabel->setFont(gfx::Font::system(15));
    hinitLabel->setTextColor(gfx::Color::fromWhite(0.7));
    hinitLabel->setUserInteractionEnabled(false);
    topview->addSubview(mainTextVIew);
    topview->addSubview(hinitLabel);
    content_->addSubview(topview);

    midView = ui::makeView<ui::View>(
        {0, kReleaseTextHeight + kReleaseSpacing, screen.width(), SZAddImage::heightForTiles(1)});
    midView->setBackgroundColor(gfx::Color::white());
    content_->addSubview(midView);

    remindRow = ui::makeView<ui::Control>({0, 0, screen.width(), kReleaseRowHeight});
    remindRow->setBackgroundColor(gfx::Color::white());
    auto at = ui::makeView<ui::Label>({15, 0, 80, kReleaseRowHeight});
    at->setText("提醒谁看");
    at->setFont(gfx::Font::system(15));
    at->setTextColor(gfx::Color::fromWhite(0.23));
    usersLabel = ui::makeView<ui::Label>({95, 0, screen.width() - 125, kReleaseRowHeight});
    usersLabel->setFont(gfx::Font::system(14));
    usersLabel->setTextColor(gfx::Color::fromWhite(0.45));
    usersLabel->setTextAlignment(gfx::TextAlignment::Right);
    auto arrow = ui::makeView<ui::ImageView>({screen.width() - 23, (kReleaseRowHeight - 14) / 2, 8, 14});
    arrow->setImage(gfx::Image::named("arraw.png"));
    for (const auto& part : std::vector<std::shared_ptr<ui::View>>{at, usersLabel, arrow}) {
        part->setUserInteractionEnabled(false);
        remindRow->addSubview(part);
    }
    content_->addSubview(remindRow);
    setView(root);
}

void RealeasActivityViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    createAddImage();
    auto self = weakSelf<RealeasActivityViewController>();
    remindRow->addAction(base::bind(self, &RealeasActivityViewController::chooseUserClick),
                         ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("发表"));
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &RealeasActivityViewController::backButtonClicked)));
    setTitle("发布动态");
}

std::shared_ptr<ui::BarButtonItem> RealeasActivityViewController::rightButtonWithTitle(
    const std::string& title) {
    auto self = weakSelf<RealeasActivityViewController>();
    return QivConfirmBarButton::make(base::bind(self, &RealeasActivityViewController::editClicked), title)
        .item;
}

void RealeasActivityViewController::createAddImage() {
    AddImage = ui::makeView<PulishImageScview>(midView->bounds());
    AddImage->setTag(-9999);
    midView->addSubview(AddImage);
    AddImage->createAddItem();
    AddImage->setDelegate(weakSelf<SZAddImagedelegate>());
    createPicBrowserViewController();
    mainTextVIew->setDelegate(weakSelf<ui::TextViewDelegate>());
    auto self = weakSelf<RealeasActivityViewController>();
    AddImage->frameObservers().add(
        [self](const gfx::Rect&, const gfx::Rect&) {
            if (auto s = self.lock()) s->layoutBelowGrid();
        },
        this);
    layoutBelowGrid();
}

void RealeasActivityViewController::layoutBelowGrid() {
    auto mid = midView->frame();
    mid.size.height = AddImage->frame().height();
    midView->setFrame(mid);
    auto row = remindRow->frame();
    row.origin.y = mid.maxY() + kReleaseSpacing;
    remindRow->setFrame(row);
    content_->setContentSize({content_->frame().width(), row.maxY() + kReleaseSpacing});
}

void RealeasActivityViewController::createPicBrowserViewController() {
    AddImage->startCreatePicBrowser(base::bind(
        weakSelf<RealeasActivityViewController>(),
        [](RealeasActivityViewController& s, const GridTilesPtr& tiles, long index) {
            PicBrowserOfAddImgViewController::presentFrom(s, tiles, index, s.AddImage);
        }));
}

void RealeasActivityViewController::textViewDidChange(ui::TextView& textView) {
    hinitLabel->setHidden(!textView.text().empty());
}

void RealeasActivityViewController::isAddImageFunc() {
    mainTextVIew->resignFirstResponder();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                         {"打开照相机", "从手机相册获取"});
    sheet->showInView(view());
}

void RealeasActivityViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    const int choice = index - sheet.firstOtherButtonIndex();
    if (index == sheet.cancelButtonIndex() || choice < 0 || choice > 1) return;
    if (choice == 0) {
        if (!media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera)) {
            media::showNoCameraAlert(weakSelf<ui::AlertViewDelegate>());
            return;
        }
        if (media::isAccessRefused(media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video))) {
            media::showCameraAccessRefusedAlert(weakSelf<ui::AlertViewDelegate>());
            return;
        }
    }
    camera_ = std::make_shared<media::CameraController>();
    camera_->init();
    camera_->startCameraOrPhotoFileWithViewController(
        weakSelf<ui::ViewController>(),
        base::bind(weakSelf<RealeasActivityViewController>(), &RealeasActivityViewController::didPick));
    if (choice == 1) {
        camera_->showPhotoLibrary();
    } else {
        presentViewController(camera_, true);
    }
}

void RealeasActivityViewController::didPick(const std::vector<media::PickedPhoto>& picked) {
    for (const auto& item : picked) AddImage->assetsArray.push_back(item);
    AddImage->AddSelectPhoneroSnap();
    layoutBelowGrid();
}

void RealeasActivityViewController::chooseUserClick() {
    auto picker = std::make_shared<NoticeToUserViewController>();
    picker->init();
    picker->setDelegate(weakSelf<NoticeToUserViewControllerDelegate>());
    pushScreen(*this, picker);
}

void RealeasActivityViewController::selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) {
    auto choice = NoticeToUserViewController::joinedChoice(users);
    selectedIds = choice.ids;
    usersLabel->setText(choice.names);
}

void RealeasActivityViewController::editClicked() {
    closeKeyBoard();
    doUploadData();
}

void RealeasActivityViewController::closeKeyBoard() { mainTextVIew->resignFirstResponder(); }

void RealeasActivityViewController::doUploadData() {
    const auto images = AddImage->pickedImages();
    const std::string text = base::text::trim(mainTextVIew->text());
    if (text.empty()) {
        QivFunction::showMessage("内容为空");
        return;
    }
    auto self = weakSelf<RealeasActivityViewController>();
    SnsFriendModel::member_traces_addWithkey(
        DataStore::curMemberKey(), selectedIds, text, images, RequestHUD::indicator(self, "提交中..."),
        base::bind(self,
                   [](RealeasActivityViewController& s, const std::string&) {
                       QivFunction::hideIndicatorInView(s.view());
                       // The word goes on the screen the member returns to, not on this one that leaves.
                       auto nav = s.navigationController();
                       s.backButtonClicked();
                       auto below = nav ? nav->topViewController() : nullptr;
                       if (below) HUDHelper::addHUDInView(below->view(), "发布成功", kReleaseResultSeconds);
                       s.published();
                   }),
        {},
        base::bind(self, [](RealeasActivityViewController& s, const base::Error& error) {
            QivFunction::hideIndicatorInView(s.view());
            HUDHelper::addHUDInView(s.view(), error.message(), kReleaseResultSeconds);
        }));
}

void RealeasActivityViewController::backButtonClicked() { popScreen(*this); }
