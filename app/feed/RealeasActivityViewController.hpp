#pragma once
// Writing a new art-circle post: its text, pictures from the camera or the
// album in the image grid, and the followed members to remind. "发表" sends
// it all in one upload and goes back to the feed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/feed/NoticeToUserViewController.hpp"
#include "app/feed/PulishImageScview.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/media/CameraController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class BarButtonItem;
class Control;
class Label;
class ScrollView;
}  // namespace ui

class RealeasActivityViewController : public ui::ViewController,
                                      public ui::TextViewDelegate,
                                      public SZAddImagedelegate,
                                      public NoticeToUserViewControllerDelegate,
                                      public ui::ActionSheetDelegate,
                                      public ui::AlertViewDelegate {
public:
    void loadView() override;
    void viewDidLoad() override;

    void createAddImage();
    void createPicBrowserViewController();
    void textViewDidChange(ui::TextView& textView) override;
    void isAddImageFunc() override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void chooseUserClick();
    void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) override;
    // The bar's "发表" (dark: a white title would vanish on the light bar).
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked();
    void closeKeyBoard();
    void doUploadData();
    void backButtonClicked();

    std::shared_ptr<ui::View> topview;
    std::shared_ptr<ui::TextView> mainTextVIew;
    std::shared_ptr<ui::Label> hinitLabel;
    std::shared_ptr<ui::View> midView;
    std::shared_ptr<ui::Label> usersLabel;
    std::shared_ptr<PulishImageScview> AddImage;
    // Absent until the picker is first confirmed; empty after a confirmation
    // with nobody ticked.
    std::optional<std::string> selectedIds;
    // The remind row.
    std::shared_ptr<ui::Control> remindRow;
    // Set by the opener: the post went out and the screen has gone back.
    base::Callback<void()> published;

private:
    void didPick(const std::vector<media::PickedPhoto>& picked);
    // The grid's container and the remind row follow the grid's height.
    void layoutBelowGrid();

    std::shared_ptr<ui::ScrollView> content_;
    std::shared_ptr<media::CameraController> camera_;
};
