#pragma once
// Making a group: its name, an optional description, two switches for
// public or private and what its members may do (four styles), then the
// invitees picked in the contact selection, which starts the creation.
// Every new group holds at most 200 users, the owner among them.

#include <memory>

#include "app/contacts/IMTextView.hpp"
#include "app/widgets/IMChooseViewController.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImTypes.hpp"

class CreateGroupViewController : public ui::ViewController,
                                  public IMChooseViewDelegate,
                                  public ui::TextFieldDelegate,
                                  public ui::TextViewDelegate {
public:
    static constexpr int kMaxUsers = 200;

    void viewDidLoad() override;

    void addContacts();
    void groupTypeChange();
    void groupMemberChange();
    // The style the two switches give.
    im::ImGroupStyle groupStyle() const;

    const std::shared_ptr<ui::TextField>& textField();
    const std::shared_ptr<IMTextView>& textView();
    const std::shared_ptr<ui::View>& switchView();
    std::shared_ptr<ui::Switch> groupTypeSwitch;
    std::shared_ptr<ui::Label> groupTypeLabel;
    std::shared_ptr<ui::Label> groupMemberTitleLabel;
    std::shared_ptr<ui::Switch> groupMemberSwitch;
    std::shared_ptr<ui::Label> groupMemberLabel;
    std::shared_ptr<ui::BarButtonItem> rightItem;
    bool isPublic = false;
    bool isMemberOn = false;

    // IMChooseViewDelegate
    std::optional<bool> viewController_didFinishSelectedSources(IMChooseViewController&,
                                                                const std::vector<std::any>& sources) override;
    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;
    // ui::TextViewDelegate
    bool textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range, const std::string& text) override;

private:
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<IMTextView> textView_;
    std::shared_ptr<ui::View> switchView_;
};
