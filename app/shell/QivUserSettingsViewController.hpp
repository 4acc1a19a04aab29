#pragma once
// "个人设置": the signed-in member edits the profile others see (avatar,
// nickname, sex, profession, city, profile text, résumé), applies for V
// certification and signs out. Nothing reaches the server until "确定", which
// becomes tappable once the member has loaded: a save then never sends the
// empty rows of a page that could not load, and the avatar goes only when a
// new picture was picked.

#include <memory>
#include <optional>
#include <string>

#include "app/shell/HeadSettingView.hpp"
#include "app/shell/QivCityViewController.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/QivDoneToolbar.hpp"
#include "app/shell/QivNameViewController.hpp"
#include "app/shell/QivPositionViewController.hpp"
#include "app/shell/QivSexViewController.hpp"
#include "app/shell/SettingItemView.hpp"
#include "app/shell/UserInfoSettingView.hpp"
#include "app/widgets/QivLengthLimit.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class QivUserSettingsViewController : public ui::ViewController,
                                      public ui::TextViewDelegate,
                                      public ui::ActionSheetDelegate,
                                      public media::ImagePickerControllerDelegate,
                                      public QivNameViewControllerDelegate,
                                      public QivSexViewControllerDelegate,
                                      public QivPositionViewControllerDelegate,
                                      public QivCityViewControllerDelegate {
public:
    static constexpr std::size_t kProfileLimit = 30;
    // Picked pictures are redrawn at this share of their size before they go.
    static constexpr double kAvatarScale = 0.3;

    ~QivUserSettingsViewController() override;
    void init() override;
    void viewDidLoad() override;

    void loadMember();
    void refleshView();
    void save();
    void logout();
    void backButtonClicked();
    // Whether the member has loaded into the rows. "确定" saves either way;
    // before a load succeeds a save sends only what the member set here.
    bool memberLoaded() const { return loaded_; }

    // Editors' answers.
    void nameConfirm(const std::string& name) override;
    void positionConfirm(const std::string& position) override;
    void sexConfirm(const std::optional<std::string>& sex) override;
    void cityConfirm(const AreaModelPtr& city) override;

    // ui::TextViewDelegate
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    // ui::ActionSheetDelegate
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    // media::ImagePickerControllerDelegate
    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<HeadSettingView> headSettingView;
    std::shared_ptr<SettingItemView> nameItemView;
    std::shared_ptr<SettingItemView> sexItemView;
    std::shared_ptr<SettingItemView> positionItemView;
    std::shared_ptr<SettingItemView> cityItemView;
    std::shared_ptr<SettingItemView> vItemView;
    std::shared_ptr<UserInfoSettingView> userInfoSettingView;
    std::shared_ptr<UserInfoSettingView> resumeSettingView;
    std::shared_ptr<ui::Button> logoutButton;
    QivConfirmBarButton confirmButton;
    std::shared_ptr<QivDoneToolbar> toolbar;
    // "0" male, "1" female.
    std::string sex;
    int city_id = 0;
    // The picture picked on this visit; none keeps the avatar the server has.
    std::shared_ptr<gfx::Image> pickedAvatar;

private:
    std::shared_ptr<SettingItemView> addRow(const std::shared_ptr<ui::View>& block, const char* title, double y,
                                            void (QivUserSettingsViewController::*tap)());
    void openName();
    void openSex();
    void openPosition();
    void openCity();
    void openVerification();
    void chooseAvatar();
    void endEditing();
    void showSexIcon();
    void watchKeyboardMoves();
    void presentPicker(media::ImagePickerSourceType source);
    void pushEditor(const std::shared_ptr<ui::ViewController>& editor);
    template <class Editor, class Delegate>
    void openEditor();

    bool loaded_ = false;
    bool watchingKeyboardHide_ = false;
    QivLengthLimit profileLimit_{kProfileLimit, "提示", "您已输入30个字", "返回"};
};
