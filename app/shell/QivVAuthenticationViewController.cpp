/*
 * Builds the application form in a scroll view, collects the photos in `images`, and sends the two
 * numbers and the photos through SnsFriendModel when the commit button is tapped. The strip shows
 * `images` directly, and its last entry is the "add" picture: a tap on an earlier tile asks
 * whether to delete it, a tap on the last one leads to the camera or the album. The alert and
 * picker callbacks then change `images` and reload the strip. viewDidLoad has to run before the
 * other handlers, because they use the views it creates.
 */
#include "app/shell/QivVAuthenticationViewController.hpp"

#include <algorithm>
#include <fstream>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/shell/PhotoCollectionViewCell.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr const char* kPhotoCellIdentifier = "photoCell";

// The upload's HUDs go on the key window, not on this page's view, so the success message can
// outlive the page, which is popped right after it is shown.
std::shared_ptr<ui::View> verificationHUDView() {
    return ui::Application::sharedApplication().keyWindow();
}

void styleVerificationField(ui::TextField& field) {
    field.layer()->setBorderWidth(1);
    field.layer()->setBorderColor(gfx::Color::fromRGB(247, 194, 117));
    field.setTextAlignment(gfx::TextAlignment::Center);
}

}  // namespace

void QivVAuthenticationViewController::viewDidLoad() {
    setTitle("V认证");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivVAuthenticationViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivVAuthenticationViewController::backButtonClicked)));
    gfx::Size size = view()->frame().size;
    double w = size.width;
    double screenWidth = ui::Screen::mainScreen().bounds().size.width;

    scrollView = ui::makeView<ui::ScrollView>({0, 0, w, size.height});
    scrollView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(scrollView);

    phoneTextF = ui::makeView<ui::TextField>({50, 50, w - 100, 32});
    phoneTextF->setDelegate(weakSelf<ui::TextFieldDelegate>());
    styleVerificationField(*phoneTextF);
    phoneTextF->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneTextF->setPlaceholder("请输入手机号");
    scrollView->addSubview(phoneTextF);

    numTextF = ui::makeView<ui::TextField>({50, phoneTextF->frame().maxY() + 9, w - 100, 32});
    numTextF->setDelegate(weakSelf<ui::TextFieldDelegate>());
    styleVerificationField(*numTextF);
    numTextF->setPlaceholder("请输入身份证号");
    scrollView->addSubview(numTextF);

    // Half of the width between the 50-point margins, less an 8-point gap: for w = 320 this is
    // (320 - 100 - 8) / 2 = 106.
    double buttonWidth = (w - 100 - 8) / 2;
    // Centred on the screen's width and on y = 300, so it starts at y 281.5. The fields end at 50
    // + 32 + 9 + 32 = 123 and the strip runs from 173 to 273, which leaves 8.5 points above the
    // button. Moving a field or the strip down means moving this too.
    commitButton = ui::makeView<ui::Button>({screenWidth / 2 - buttonWidth / 2, 300 - 37.0 / 2, buttonWidth, 37});
    commitButton->setTitle("提交", ui::ControlState::Normal);
    commitButton->setBackgroundColor(gfx::Color::black());
    commitButton->addAction(base::bind(self, &QivVAuthenticationViewController::commitBtnClicked),
                            ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(commitButton);

    auto hint = ui::makeView<ui::Label>({20, numTextF->frame().maxY() + 20, screenWidth - 30, 30});
    hint->setTextColor(gfx::Color::lightGray());
    hint->setText("请您上传身份证正反面,两张照片!");
    hint->setFont(gfx::Font::system(15));
    hint->setTextAlignment(gfx::TextAlignment::Left);
    scrollView->addSubview(hint);

    // Has to come after numTextF and scrollView are set: the strip is placed under the one and
    // added to the other.
    initImageCollectionView();
}

void QivVAuthenticationViewController::initImageCollectionView() {
    double screenWidth = ui::Screen::mainScreen().bounds().size.width;
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // Three 90-point tiles and two 3-point gaps take 276 of the strip's 280 points, so two photos
    // and the "add" tile fit in one row.
    layout->setItemSize({90, 80});
    layout->setMinimumInteritemSpacing(3);
    imagesCollectionView = ui::makeView<ui::CollectionView>();
    imagesCollectionView->initWithFrame_collectionViewLayout(
        {(screenWidth - 280) / 2, numTextF->frame().maxY() + 50, 280, 100}, layout);
    imagesCollectionView->registerClass<PhotoCollectionViewCell>(kPhotoCellIdentifier);
    imagesCollectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    imagesCollectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    imagesCollectionView->setBackgroundColor(gfx::Color::white());
    scrollView->addSubview(imagesCollectionView);
    // Starts the strip with the "add" tile alone. insertPhoto, photos and the tap handler all
    // count on it staying last.
    images = {gfx::Image::named("add_img")};
    imagesCollectionView->reloadData();
}

// Copies everything but the last entry: {a, b, add} gives {a, b}, and {add} gives an empty list.
// The empty check is needed because `end() - 1` on an empty vector is undefined.
std::vector<std::shared_ptr<gfx::Image>> QivVAuthenticationViewController::photos() const {
    if (images.empty()) return {};
    return {images.begin(), images.end() - 1};
}

std::shared_ptr<ui::CollectionViewCell> QivVAuthenticationViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<PhotoCollectionViewCell>(kPhotoCellIdentifier, indexPath);
    auto item = static_cast<std::size_t>(indexPath.item());
    // An index past the end sets a null image, so a reused cell does not keep the picture of its
    // former tile.
    cell->photoImageIV->setImage(item < images.size() ? images[item] : nullptr);
    return cell;
}

// No delegate is passed, so closing a notice does not reach alertView_clickedButtonAtIndex and
// cannot be taken for a confirmed deletion.
void QivVAuthenticationViewController::showNotice(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", message, {}, "确定");
    alert->show();
}

void QivVAuthenticationViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                              const ui::IndexPath& indexPath) {
    std::size_t count = images.size();
    auto item = static_cast<std::size_t>(indexPath.item());
    // Written as `item + 1 < count` because `count - 1` would wrap round for an empty vector. With
    // {a, b, add} the count is 3: items 0 and 1 ask about deletion, item 2 is the "add" tile and
    // goes on below.
    if (item + 1 < count) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("提示", "您确定要删除所选照片吗?", weakSelf<ui::AlertViewDelegate>(), "取消", {"确定"});
        // The tag carries the tile's index to the alert's callback: the second photo, item 1,
        // gives 201, and the callback subtracts the base again.
        alert->setTag(indexPath.item() + kDeleteTagBase);
        alert->show();
        return;
    }
    // The count includes the "add" tile, so 3 entries mean that both photos are already there.
    if (count == kMaxPhotos + 1) {
        showNotice("不能添加更多照片了");
        return;
    }
    if (count > kMaxPhotos + 1) {
        showNotice("用户只能传身份证的正反面两张照片");
        return;
    }
    bool camera = media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera);
    auto sheet = std::make_shared<ui::ActionSheet>();
    // The album is the second choice with a camera and the first without one.
    // actionSheet_clickedButtonAtIndex makes the same camera test to tell them apart, so a change
    // to this list has to be made there as well.
    std::vector<std::string> choices = camera ? std::vector<std::string>{"拍照", "从手机相册选择"}
                                              : std::vector<std::string>{"从手机相册选择"};
    sheet->initWithTitle("上传照片", weakSelf<ui::ActionSheetDelegate>(), "取消", std::nullopt, choices);
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    sheet->showInView(view());
}

void QivVAuthenticationViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Counted from the first button that is neither cancel nor destructive, so the choices start
    // at 0 wherever the sheet puts its cancel button.
    int choice = index - sheet.firstOtherButtonIndex();
    if (index == sheet.cancelButtonIndex() || choice < 0) return;
    bool camera = media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera);
    if (camera && choice == 0) {
        imagePicker = std::make_shared<media::ImagePickerController>();
        imagePicker->init();
        imagePicker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
        imagePicker->setAllowsEditing(true);
        imagePicker->setSourceType(media::ImagePickerSourceType::Camera);
        presentViewController(imagePicker, true);
    } else if (choice == (camera ? 1 : 0)) {
        openAlbum();
    }
}

void QivVAuthenticationViewController::openAlbum() {
    // Leaves out the "add" tile. With one photo in the strip `images` has 2 entries, chosen is 1,
    // and the picker allows 2 - 1 = 1 more.
    std::size_t chosen = images.empty() ? 0 : images.size() - 1;
    // Also keeps the unsigned subtraction below from reaching zero or wrapping round.
    if (chosen >= kMaxPhotos) return;
    auto picker = std::make_shared<media::AssetPickerController>();
    picker->init();
    picker->setMaximumNumberOfSelection(kMaxPhotos - chosen);
    picker->setAssetsFilter(media::AssetsFilter::AllPhotos);
    picker->setShowEmptyGroups(false);
    picker->setDelegate(weakSelf<media::AssetPickerControllerDelegate>());
    picker->setSelectionFilter([](const media::Asset& asset) {
        return asset.type != media::AssetType::Video || asset.duration >= kShortestVideoSeconds;
    });
    presentViewController(picker, true);
}

void QivVAuthenticationViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Only button 1, the confirming one, deletes; cancel leaves the strip as it is.
    if (index != 1) return;
    int item = alert.tag() - kDeleteTagBase;
    // Never the "add" tile, whatever the tag says.
    if (item < 0 || static_cast<std::size_t>(item) + 1 >= images.size()) return;
    // Later photos move down by one, so the reload has to follow for the tiles to match their
    // indexes again.
    images.erase(images.begin() + item);
    imagesCollectionView->reloadData();
}

// Puts the photo just before the "add" tile: {a, add} becomes {a, b, add}. A null photo is
// dropped, which keeps blank tiles out of the strip and null images out of the upload. The caller
// reloads the strip.
void QivVAuthenticationViewController::insertPhoto(const std::shared_ptr<gfx::Image>& photo) {
    if (!photo) return;
    images.insert(images.empty() ? images.end() : images.end() - 1, photo);
}

void QivVAuthenticationViewController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController& picker, const media::PickedMediaInfo& info) {
    if (info.mediaType != media::kMediaTypeImage) return;
    insertPhoto(info.originalImage);
    imagesCollectionView->reloadData();
    picker.dismissViewControllerAnimated(true);
}

void QivVAuthenticationViewController::imagePickerControllerDidCancel(media::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

void QivVAuthenticationViewController::assetPickerController_didFinishPickingAssets(
    media::AssetPickerController&, const std::vector<media::Asset>& assets) {
    // The size tested here includes the "add" tile: at 2 there is one photo and another still goes
    // in, at 3 the loop stops and the remaining assets are ignored.
    for (const auto& asset : assets) {
        // Never more than two, however the picker was set up.
        if (images.size() > kMaxPhotos) break;
        insertPhoto(asset.fullScreenImage());
    }
    imagesCollectionView->reloadData();
}

void QivVAuthenticationViewController::assetPickerControllerDidCancel(media::AssetPickerController&) {}

// Judges just the text being put in. A deletion brings an empty text, for which all_of is true, so
// it passes; a paste with one non-digit is refused whole. The bytes of full-width digits in UTF-8
// lie outside '0' to '9' and are refused too. The other field takes any text, as an identity-card
// number may end in X.
bool QivVAuthenticationViewController::textField_shouldChangeCharactersInRange(ui::TextField& field,
                                                                              base::text::Range,
                                                                              const std::string& text) {
    if (&field != phoneTextF.get()) return true;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The checks run from the top of the form down and stop at the first gap, so one message is shown
// at a time and nothing is sent until all three pass.
void QivVAuthenticationViewController::commitBtnClicked() {
    if (phoneTextF->text().empty()) {
        HUDHelper::addHUDInView(view(), "手机号不能为空", 1.5);
        return;
    }
    if (numTextF->text().empty()) {
        HUDHelper::addHUDInView(view(), "身份证号不能为空", 1.5);
        return;
    }
    // Taken through photos() so that the "add" picture is not uploaded as if it were one of the
    // card's sides.
    auto chosen = photos();
    if (chosen.empty()) {
        HUDHelper::addHUDInView(view(), "请选择图片", 1.5);
        return;
    }
    auto self = weakSelf<QivVAuthenticationViewController>();
    SnsFriendModel::member_vip_certificateWithkey(
        DataStore::curMemberKey(), phoneTextF->text(), numTextF->text(), chosen,
        [] { HUDHelper::addHUDProgressInView(verificationHUDView(), "请求数据中"); },
        // Reported on the network thread: the HUD is shown from the main loop.
        [](float) {
            base::RunLoop::main().post([] { HUDHelper::addHUDProgressInView(verificationHUDView(), "正在上传，请稍等"); });
        },
        base::bind(self, [](QivVAuthenticationViewController& page, const std::string&) {
            // The progress HUDs are cleared first; otherwise the result would appear among them.
            // The page is left last.
            HUDHelper::hideAllHUDsForView(verificationHUDView(), false);
            HUDHelper::addHUDInView(verificationHUDView(), "申请成功", 0.5);
            page.backButtonClicked();
        }),
        [](const base::Error& error) {
            // The page stays open after a failure, with the numbers and photos still filled in for
            // another try.
            HUDHelper::hideAllHUDsForView(verificationHUDView(), false);
            HUDHelper::addHUDInView(verificationHUDView(), error.message(), 1.5);
        });
}

void QivVAuthenticationViewController::backButtonClicked() {
    // Without a navigation controller there is nothing to pop, and the call does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool QivVAuthenticationViewController::saveImage(const std::shared_ptr<gfx::Image>& image, const std::string& name) {
    const std::filesystem::path file(name);
    // "." and ".." have no parent path, so has_parent_path lets them through and they are refused
    // by name.
    if (name.empty() || file.has_parent_path() || file.filename() != file || name == "." || name == "..") return false;
    // A null image and a failed encoding both end up as nullopt. This is settled before the file
    // is opened, because opening truncates it: a failure here leaves an earlier file of that name
    // untouched.
    auto jpeg = image ? image->jpegData(0.5) : std::nullopt;
    if (!jpeg) return false;
    const auto folder = base::Files::documents();
    base::Files::makeDirectories(folder);
    std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
    out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
    return static_cast<bool>(out);
}
