#pragma once
// "发布动态" by other means: a one-line text, up to nine photos from the
// system image picker laid out four a row, and the members to remind.

#include <memory>
#include <string>
#include <vector>

#include "app/feed/NoticeToUserViewController.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class PublishToView;
namespace gfx {
class Image;
}
namespace ui {
class BarButtonItem;
class Button;
class Label;
class ScrollView;
}  // namespace ui

class QivPublishDynamicViewController : public ui::ViewController,
                                        public ui::TextViewDelegate,
                                        public ui::ActionSheetDelegate,
                                        public media::ImagePickerControllerDelegate,
                                        public NoticeToUserViewControllerDelegate {
public:
    static constexpr std::size_t kMaxImages = 9;

    ~QivPublishDynamicViewController() override;
    void viewDidLoad() override;

    // "发表": black on a clear 42 x 44 button.
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked();
    void closeKeyBoard();
    void doUploadData();
    void backButtonClicked();
    void chooseUserClicked();
    void addBtClicked();
    void takePhoto();
    void LocalPhoto();
    // The picture drawn at `scale` of its size.
    static std::shared_ptr<gfx::Image> scaleImage(const std::shared_ptr<gfx::Image>& image, double toScale);
    // Adds a picked picture, a tenth and more being refused.
    void addImage(const std::shared_ptr<gfx::Image>& image);
    // A picture's own tap, which asks nothing of the screen.
    void selectPic() {}

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override;
    void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) override;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> tripsLable;
    std::shared_ptr<ui::View> imagesView;
    std::shared_ptr<ui::Button> addBt;
    std::vector<std::shared_ptr<gfx::Image>> uploadArray;
    std::shared_ptr<PublishToView> publishToView;
    std::string selectedIds;

private:
    // Where picture `n` goes in the images view, four a row.
    gfx::Rect slotOf(std::size_t n) const;
    void placeBelowImages();

    std::shared_ptr<ui::View> splateView;
    gfx::Size tile_;
    double gap_ = 0;
};
