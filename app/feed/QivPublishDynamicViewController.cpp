/*
 * Collects a text, pictures and a choice of members for a new post and sends them in one request.
 * viewDidLoad builds the page and settles the tile size that slotOf uses for each position in the
 * picture grid. A picture comes from the action sheet through the picker, is shrunk and
 * re-encoded, and ends in uploadArray through addImage, which also moves the add button and the
 * rows below. doUploadData reads the text, selectedIds and uploadArray as they stand at the tap,
 * and the page closes when the upload succeeds.
 */
#include "app/feed/QivPublishDynamicViewController.hpp"

#include <algorithm>
#include <cmath>

#include "app/QivCore/RequestHUD.hpp"
#include "app/feed/PublishToView.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/ScrollView.hpp"

namespace {

// Serves as the side margin of the text and the pictures, the space above the text and the space
// under the last row, so a change moves all of them.
constexpr double kDynamicInset = 20;
constexpr double kDynamicTextHeight = 80;
constexpr double kDynamicRowGap = 10;
// Measured from the top of the dividing line to the top of the row below it.
constexpr double kDynamicRemindGap = 18;
constexpr double kDynamicRemindHeight = 37;
// Tiles closer than this are shrunk to fit four a row.
constexpr double kDynamicLeastGap = 8;
// Applies to each side, so about 9 percent of the area is left: 3000 by 2000 becomes 900 by 600.
constexpr double kDynamicScale = 0.3;
const gfx::Color kDynamicTextColour = gfx::Color::fromWhite(0.55);

}  // namespace

QivPublishDynamicViewController::~QivPublishDynamicViewController() {
    // viewIfLoaded avoids loading a view only to unregister it; a page whose view was never loaded
    // registered nothing.
    if (auto loaded = viewIfLoaded()) ui::KeyboardManager::sharedManager().unregisterView(*loaded);
}

void QivPublishDynamicViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("发布动态");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivPublishDynamicViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivPublishDynamicViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("发表"));

    const auto bounds = view()->bounds();
    const double width = bounds.width();
    // The screen moves its content below the navigation bar itself.
    scrollView = ui::makeView<ui::ScrollView>(bounds);
    view()->addSubview(scrollView);

    textView = ui::makeView<ui::TextView>({kDynamicInset, kDynamicInset, width - 2 * kDynamicInset, kDynamicTextHeight});
    // The background must stay clear, because the placeholder lies behind the text view.
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setTextColor(kDynamicTextColour);
    textView->setFont(DVUtils::getFontWithPX(24));
    // The delegate methods below hide and restore the placeholder and handle the return key.
    textView->setDelegate(weakSelf<ui::TextViewDelegate>());
    // The offsets of 5 and 8 match the default text padding of a UIKit text view, so the
    // placeholder starts where typed text will, at 25, 28.
    tripsLable = ui::makeView<ui::Label>({kDynamicInset + 5, kDynamicInset + 8, width - 2 * kDynamicInset - 10, 20});
    tripsLable->setText("此刻的想法...");
    tripsLable->setTextColor(kDynamicTextColour);
    tripsLable->setFont(DVUtils::getFontWithPX(24));
    tripsLable->setUserInteractionEnabled(false);
    // Added before the text view so that it lies underneath and typed text is drawn over it.
    scrollView->addSubview(tripsLable);
    scrollView->addSubview(textView);

    // The add tile is half the pixel size of its picture; four must fit a row.
    auto add = gfx::Image::named("add_img.png");
    const double imagesWidth = width - 2 * kDynamicInset;
    // Without the picture the tiles fall back to 70 by 70, so the division by the tile width below
    // still has a usable value.
    tile_ = add ? add->size() : gfx::Size{70, 70};
    // Four tiles leave three gaps. With tiles of 70 on a page 320 wide, 280 is left for them and
    // the gap would be 0, so the tiles shrink to (280 - 24) / 4 = 64 with a gap of 8. On a page
    // 414 wide the gap is about 31 and the tiles keep their size.
    gap_ = (imagesWidth - 4 * tile_.width) / 3;
    if (gap_ < kDynamicLeastGap) {
        const double w = (imagesWidth - 3 * kDynamicLeastGap) / 4;
        // The height shrinks by the same ratio as the width; the right side is worked out in full
        // before tile_ is overwritten, so it still reads the old size.
        tile_ = {w, tile_.height * w / tile_.width};
        gap_ = kDynamicLeastGap;
    }
    imagesView = ui::makeView<ui::View>({kDynamicInset, kDynamicInset + kDynamicTextHeight + kDynamicRowGap, imagesWidth,
                                         tile_.height});
    addBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // slotOf reads tile_ and gap_, so both must be final by this point.
    addBt->setFrame(slotOf(0));
    addBt->setImage(add, ui::ControlState::Normal);
    addBt->addAction(base::bind(self, &QivPublishDynamicViewController::addBtClicked), ui::ControlEvents::TouchUpInside);
    imagesView->addSubview(addBt);
    scrollView->addSubview(imagesView);

    // The line and the row below it start at y 0; placeBelowImages gives them their real place
    // once all the views exist.
    splateView = ui::makeView<ui::View>({0, 0, width, 0.5});
    splateView->setBackgroundColor(gfx::Color::fromWhite(0.85));
    scrollView->addSubview(splateView);
    publishToView = ui::makeView<PublishToView>({0, 0, width, kDynamicRemindHeight});
    publishToView->bgBt->addAction(base::bind(self, &QivPublishDynamicViewController::chooseUserClicked),
                                   ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(publishToView);
    placeBelowImages();
    // The whole page moves, not the scroll view, to keep the text above the keyboard.
    ui::KeyboardManager::sharedManager().registerView(view());
}

// The caller picks only the title; the action is fixed to editClicked, which sends the post.
std::shared_ptr<ui::BarButtonItem> QivPublishDynamicViewController::rightButtonWithTitle(
    const std::string& title) {
    auto self = weakSelf<QivPublishDynamicViewController>();
    auto made =
        QivConfirmBarButton::make(base::bind(self, &QivPublishDynamicViewController::editClicked), title);
    made.button->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    return made.item;
}

// Slots count from zero, four to a row, in the coordinates of imagesView. With tiles of 64 by 64
// and a gap of 8, slot 5 is column 1 of row 1, at x 72 and y 74.
gfx::Rect QivPublishDynamicViewController::slotOf(std::size_t n) const {
    const double column = static_cast<double>(n % 4);
    const double row = static_cast<double>(n / 4);
    return {column * (gap_ + tile_.width), row * (tile_.height + kDynamicRowGap), tile_.width, tile_.height};
}

// Takes the bottom of the add button as the bottom of the grid, so move the button before calling
// this. With one row of tiles 64 high the pictures end at 174, the line lies at 184, the row spans
// 202 to 239 and the content is 259 high.
void QivPublishDynamicViewController::placeBelowImages() {
    const double imagesBottom = imagesView->frame().origin.y + addBt->frame().maxY();
    auto images = imagesView->frame();
    images.size.height = addBt->frame().maxY();
    imagesView->setFrame(images);
    auto line = splateView->frame();
    line.origin.y = imagesBottom + kDynamicRowGap;
    splateView->setFrame(line);
    auto row = publishToView->frame();
    row.origin.y = line.origin.y + kDynamicRemindGap;
    publishToView->setFrame(row);
    scrollView->setContentSize({scrollView->frame().width(), row.maxY() + kDynamicInset});
}

// The placeholder goes as soon as editing starts, not at the first character, and comes back on
// leaving the field only if the text is empty.
bool QivPublishDynamicViewController::textViewShouldBeginEditing(ui::TextView&) {
    tripsLable->setHidden(true);
    return true;
}

bool QivPublishDynamicViewController::textViewShouldEndEditing(ui::TextView& view) {
    if (view.text().empty()) tripsLable->setHidden(false);
    return true;
}

bool QivPublishDynamicViewController::textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range,
                                                                       const std::string& text) {
    // The return key closes the keyboard, and false keeps its line break out of the text. Only a
    // change that is exactly one line break is caught, so pasted text with breaks inside goes in
    // as it is.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void QivPublishDynamicViewController::addBtClicked() {
    closeKeyBoard();
    auto sheet = std::make_shared<ui::ActionSheet>();
    // actionSheet_clickedButtonAtIndex goes by the order of the two titles, 0 for the camera and 1
    // for the album, so reorder them only together with it.
    sheet->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                         {"打开照相机", "从手机相册获取"});
    sheet->showInView(view());
}

void QivPublishDynamicViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // The sheet numbers its buttons together, so the index of the first title is subtracted to get
    // 0 or 1 whatever place the cancel button takes.
    const int choice = index - sheet.firstOtherButtonIndex();
    if (index == sheet.cancelButtonIndex()) return;
    if (choice == 0) takePhoto();
    if (choice == 1) LocalPhoto();
}

void QivPublishDynamicViewController::takePhoto() {
    // On a device without a camera the choice ends here and no picker opens.
    if (!media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera)) return;
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->init();
    picker->setSourceType(media::ImagePickerSourceType::Camera);
    picker->setAllowsEditing(true);
    picker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
    presentViewController(picker, true);
}

void QivPublishDynamicViewController::LocalPhoto() {
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->init();
    picker->setSourceType(media::ImagePickerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
    presentViewController(picker, true);
}

void QivPublishDynamicViewController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController& picker, const media::PickedMediaInfo& info) {
    // Dismissed before the checks, so the picker closes even when the pick is not an image.
    picker.dismissViewControllerAnimated(true);
    if (info.mediaType != media::kMediaTypeImage || !info.originalImage) return;
    auto scaled = scaleImage(info.originalImage, kDynamicScale);
    // Through PNG (JPEG when PNG gives nothing) and back, as it will be stored.
    auto bytes = scaled ? scaled->pngData() : std::nullopt;
    if (!bytes && scaled) bytes = scaled->jpegData(1.0);
    auto decoded = bytes ? gfx::Image::fromData(*bytes) : nullptr;
    // If scaling, encoding or decoding gives nothing, decoded is null and the grid stays
    // unchanged.
    if (decoded) addImage(decoded);
}

std::shared_ptr<gfx::Image> QivPublishDynamicViewController::scaleImage(const std::shared_ptr<gfx::Image>& image,
                                                                       double toScale) {
    if (!image) return nullptr;
    // Sides are rounded to whole numbers but never below 1: at 0.3 a side of 101 becomes 30, and a
    // side of 1 would round to 0 and is raised to 1, so the canvas is never empty.
    const gfx::Size size{std::max(1.0, std::round(image->size().width * toScale)),
                         std::max(1.0, std::round(image->size().height * toScale))};
    gfx::Canvas canvas(size, image->scale());
    canvas.drawImage(*image, {{0, 0}, size}, gfx::ContentMode::ScaleToFill);
    return canvas.image();
}

// The count before the push is the slot of the new picture, and the count after it is the slot of
// the add button: with two pictures held, the third goes to slot 2 and the button to slot 3. A
// null picture or one past kMaxImages is ignored.
void QivPublishDynamicViewController::addImage(const std::shared_ptr<gfx::Image>& image) {
    if (!image || uploadArray.size() >= kMaxImages) return;
    auto shown = ui::makeView<ui::ImageView>(slotOf(uploadArray.size()));
    shown->setImage(image);
    // The picture fills the tile without being stretched, and clipping cuts off what sticks out.
    shown->setContentMode(gfx::ContentMode::AspectFill);
    shown->setClipsToBounds(true);
    uploadArray.push_back(image);
    imagesView->addSubview(shown);
    // Moved even when it is about to be hidden, because placeBelowImages measures from its frame.
    addBt->setFrame(slotOf(uploadArray.size()));
    addBt->setHidden(uploadArray.size() >= kMaxImages);
    placeBelowImages();
}

void QivPublishDynamicViewController::chooseUserClicked() {
    auto picker = std::make_shared<NoticeToUserViewController>();
    picker->init();
    picker->setDelegate(weakSelf<NoticeToUserViewControllerDelegate>());
    pushScreen(*this, picker);
}

// Each confirmed choice replaces the one before. The ids for the request and the names on show
// come from the same list, so they cannot drift apart.
void QivPublishDynamicViewController::selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) {
    auto choice = NoticeToUserViewController::joinedChoice(users);
    selectedIds = choice.ids;
    publishToView->tripsLable->setText(choice.names);
}

void QivPublishDynamicViewController::editClicked() {
    closeKeyBoard();
    doUploadData();
}

void QivPublishDynamicViewController::closeKeyBoard() { textView->resignFirstResponder(); }

// The text goes as typed, an empty one too: whether a post may be empty is
// the server's to say, and its refusal is what the member reads.
void QivPublishDynamicViewController::doUploadData() {
    auto self = weakSelf<QivPublishDynamicViewController>();
    // Only success closes the page; after a failure it stays open with the text and pictures in
    // place, so the member can try again. The callbacks hold the page weakly, as the answer may
    // come after it is gone.
    SnsFriendModel::member_traces_addWithkey(
        DataStore::curMemberKey(), selectedIds, textView->text(), uploadArray, RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, [](QivPublishDynamicViewController& s, const std::string&) { s.backButtonClicked(); }),
        {}, RequestHUD::failureText(self));
}

// Serves both the back button and a finished upload, so anything added here runs in both cases.
void QivPublishDynamicViewController::backButtonClicked() { popScreen(*this); }
