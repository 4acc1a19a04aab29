#pragma once
// "视频直播": the form that starts the member's own live show. The member
// writes the show's text, may add cover pictures and pick followed members to
// remind; starting creates the show's public chat group, registers the show
// with the server (text, reminded members, pictures and group in one upload)
// and opens the room as its host. A show the server refuses leaves no group
// behind: the next start creates a new one.

#include <memory>
#include <string>
#include <vector>

#include "app/live/QivMainVideoViewController.hpp"
#include "app/model/ModelForward.hpp"
#include "app/widgets/LiveRoomParts.hpp"
#include "platform/media/CameraController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImTypes.hpp"

class PublishVideoPlayViewController : public ui::ViewController,
                                       public ui::TextViewDelegate,
                                       public ui::ActionSheetDelegate,
                                       public ui::AlertViewDelegate {
public:
    static constexpr int kMostMembers = 2000;
    static constexpr double kErrorSeconds = 1.5;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The start button; the remind row.
    void joinPushSreamVcBtnClick();
    void chooseUserClick();
    void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users);
    // The grid's "+" tile.
    void isAddImageFunc();
    void createHXGroup();
    // Makes the show's chat group; a session the chat service has forgotten is
    // signed in again once when `mayLoginAgain`.
    void makeGroup(const std::string& subject, const std::string& typed, bool mayLoginAgain);
    void doUploadDataWithGroupId(const std::string& groupId);
    void alertCameraDained();
    void closeKeyBoard();
    void backButtonClicked();
    // A 42 x 44 bar button with a white title that closes the keyboard (editClicked).
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked();

    void textViewDidChange(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    std::shared_ptr<ui::View> topview;
    std::shared_ptr<ui::View> midView;
    std::shared_ptr<ui::TextView> mainTextVIew;
    std::shared_ptr<ui::Label> hinitLabel;
    std::shared_ptr<ui::Label> usersLabel;
    std::shared_ptr<ui::Control> remindRow;
    std::shared_ptr<ui::Button> startBtn;
    LiveRoomImageGrid AddImage;
    std::string selectedIds;
    std::shared_ptr<QivMainVideoViewController> mainVideoVc;

private:
    void didPick(const std::vector<media::PickedPhoto>& picked);
    void showFailure(const std::string& text);
    // A show that did not start leaves no group behind.
    static void dropGroup(const std::string& groupId);

    std::shared_ptr<media::CameraController> camera_;
};
