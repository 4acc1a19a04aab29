/*
 * Collects a group's name, description and permissions, then has the user pick members and asks
 * the server to create the group. The navigation button runs addContacts, which wants a name
 * before it opens the selection screen. That screen hands its picks back through
 * viewController_didFinishSelectedSources, where the form is read and the request sent. The two
 * switches feed isPublic and isMemberOn, which groupStyle turns into one of four styles at that
 * moment. The result arrives later in a callback that either leaves this screen or keeps it open
 * with the input intact.
 */
#include "app/contacts/CreateGroupViewController.hpp"

#include "app/contacts/ContactSelectionViewController.hpp"
#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// Both members are text keys, not display text; they go through groupText when a label is filled.
struct CreateStyleTexts {
    const char* title;
    const char* detail;
};

// By public, then by the member switch.
constexpr CreateStyleTexts kCreateStyleTexts[2][2] = {
    {{"group.create.occupantPermissions", "group.create.unallowedOccupantInvite"},
     {"group.create.occupantPermissions", "group.create.allowedOccupantInvite"}},
    {{"group.create.occupantJoinPermissions", "group.create.needApply"},
     {"group.create.occupantJoinPermissions", "group.create.open"}}};

// Two lines are allowed because the captions share narrow boxes beside the switches, and a longer
// translation can wrap instead of being cut.
std::shared_ptr<ui::Label> createLabel(const gfx::Rect& frame, const char* key, double size, bool grey) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(groupText(key));
    label->setFont(gfx::Font::system(size));
    label->setNumberOfLines(2);
    label->setBackgroundColor(gfx::Color::clear());
    if (grey) label->setTextColor(gfx::Color::gray());
    return label;
}

}  // namespace

void CreateGroupViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(groupText("title.createGroup"));
    view()->setBackgroundColor(gfx::Color(0.88, 0.88, 0.88));
    // The button's action holds only a weak reference. This screen owns the button through
    // rightItem, so a strong one would form a cycle and keep both alive.
    auto self = weakSelf<CreateGroupViewController>();
    auto add = ui::Button::buttonWithType(ui::ButtonType::Custom);
    add->setFrame({0, 0, 60, 44});
    add->titleLabel()->setFont(gfx::Font::system(14));
    add->setTitle(groupText("group.create.addOccupant"), ui::ControlState::Normal);
    add->setTitleColor(gfx::Color(32 / 255.0, 134 / 255.0, 158 / 255.0), ui::ControlState::Normal);
    add->setTitleColor(gfx::Color::white(), ui::ControlState::Highlighted);
    add->addAction(base::bind(self, [](CreateGroupViewController& s) { s.addContacts(); }),
                   ui::ControlEvents::TouchUpInside);
    rightItem = std::make_shared<ui::BarButtonItem>();
    rightItem->initWithCustomView(add);
    navigationItem()->setRightBarButtonItem(rightItem);
    setBackButton(*this);
    view()->addSubview(textField());
    view()->addSubview(textView());
    // This call also creates the switches and labels that groupTypeChange and groupMemberChange
    // use without a null check, so it has to come before either of them.
    view()->addSubview(switchView());
}

// Built on first use and then reused, so callers can ask for the field at any time and get the one
// that holds the typed name.
const std::shared_ptr<ui::TextField>& CreateGroupViewController::textField() {
    if (!textField_) {
        textField_ = ui::makeView<ui::TextField>({10, 10, 300, 40});
        textField_->layer()->setBorderColor(gfx::Color::lightGray());
        textField_->layer()->setBorderWidth(0.5);
        textField_->layer()->setCornerRadius(3);
        // An empty view 5 wide serves as left padding, keeping the text off the border; the mode
        // set next makes it apply while editing and at rest.
        textField_->setLeftView(ui::makeView<ui::View>({0, 0, 5, 30}));
        textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
        textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        textField_->setFont(gfx::Font::system(15));
        textField_->setBackgroundColor(gfx::Color::white());
        textField_->setPlaceholder(groupText("group.create.inputName"));
        textField_->setReturnKeyType(ui::ReturnKeyType::Done);
        textField_->setDelegate(weakSelf<ui::TextFieldDelegate>());
    }
    return textField_;
}

const std::shared_ptr<IMTextView>& CreateGroupViewController::textView() {
    if (!textView_) {
        // The frames are stacked by hand: the name field ends at 50, this one runs from 70 to 150,
        // and the switches start at 160. Changing one height means moving what lies below.
        textView_ = ui::makeView<IMTextView>({10, 70, 300, 80});
        textView_->layer()->setBorderColor(gfx::Color::lightGray());
        textView_->layer()->setBorderWidth(0.5);
        textView_->layer()->setCornerRadius(3);
        textView_->setFont(gfx::Font::system(14));
        textView_->setBackgroundColor(gfx::Color::white());
        textView_->setPlaceholder(groupText("group.create.inputDescribe"));
        textView_->setReturnKeyType(ui::ReturnKeyType::Done);
        textView_->setDelegate(weakSelf<ui::TextViewDelegate>());
    }
    return textView_;
}

const std::shared_ptr<ui::View>& CreateGroupViewController::switchView() {
    if (!switchView_) {
        switchView_ = ui::makeView<ui::View>({10, 160, 300, 90});
        switchView_->setBackgroundColor(gfx::Color::clear());
        auto self = weakSelf<CreateGroupViewController>();
        switchView_->addSubview(createLabel({0, 0, 100, 35}, "group.create.groupPermission", 14, false));
        // Width and height are given as zero, and the label beside the switch is placed from the
        // frame read back afterwards. If that frame ends at x 150, the label starts at 155.
        groupTypeSwitch = ui::makeView<ui::Switch>({100, 0, 0, 0});
        groupTypeSwitch->setOn(false);
        groupTypeSwitch->addAction(base::bind(self, [](CreateGroupViewController& s) { s.groupTypeChange(); }),
                                   ui::ControlEvents::ValueChanged);
        switchView_->addSubview(groupTypeSwitch);
        // The starting captions here and below are those for both switches off, the same as
        // kCreateStyleTexts[0][0]; keep them in step with the table.
        groupTypeLabel = createLabel({groupTypeSwitch->frame().maxX() + 5, 0, 100, 35}, "group.create.private", 12, true);
        switchView_->addSubview(groupTypeLabel);
        groupMemberTitleLabel = createLabel({0, 55, 100, 35}, "group.create.occupantPermissions", 14, false);
        switchView_->addSubview(groupMemberTitleLabel);
        groupMemberSwitch = ui::makeView<ui::Switch>({100, 55, 0, 0});
        groupMemberSwitch->setOn(false);
        groupMemberSwitch->addAction(base::bind(self, [](CreateGroupViewController& s) { s.groupMemberChange(); }),
                                     ui::ControlEvents::ValueChanged);
        switchView_->addSubview(groupMemberSwitch);
        groupMemberLabel = createLabel({groupMemberSwitch->frame().maxX() + 5, 55, 150, 35},
                                       "group.create.unallowedOccupantInvite", 12, true);
        switchView_->addSubview(groupMemberLabel);
    }
    return switchView_;
}

// Changing the type resets the member switch, since its meaning differs between private and public
// groups. isPublic must be set first because groupMemberChange picks its texts by it. Going public
// with the member switch on gives entry [1][0], "needApply", and isMemberOn false.
void CreateGroupViewController::groupTypeChange() {
    isPublic = groupTypeSwitch->isOn();
    groupMemberSwitch->setOn(false, false);
    // Called directly so that the captions and isMemberOn follow the reset without relying on
    // setOn to raise ValueChanged.
    groupMemberChange();
    groupTypeLabel->setText(groupText(isPublic ? "group.create.public" : "group.create.private"));
}

void CreateGroupViewController::groupMemberChange() {
    const bool on = groupMemberSwitch->isOn();
    const auto& texts = kCreateStyleTexts[isPublic ? 1 : 0][on ? 1 : 0];
    groupMemberTitleLabel->setText(groupText(texts.title));
    groupMemberLabel->setText(groupText(texts.detail));
    isMemberOn = on;
}

// The member switch means "members may invite" in a private group but "anyone may join without
// approval" in a public one. Private with the switch on gives PrivateMemberCanInvite; public with
// it on gives PublicOpenJoin.
im::ImGroupStyle CreateGroupViewController::groupStyle() const {
    if (isPublic) return isMemberOn ? im::ImGroupStyle::PublicOpenJoin : im::ImGroupStyle::PublicJoinNeedApproval;
    return isMemberOn ? im::ImGroupStyle::PrivateMemberCanInvite : im::ImGroupStyle::PrivateOnlyOwnerInvite;
}

// Only the name is required; an empty description goes through to createGroup as it is.
void CreateGroupViewController::addContacts() {
    if (textField()->text().empty()) {
        showOkAlert(groupText("prompt"), groupText("group.create.inputName"));
        return;
    }
    view()->endEditing(true);
    auto selection = std::make_shared<ContactSelectionViewController>();
    selection->init();
    selection->delegate = weakSelf<IMChooseViewDelegate>();
    pushScreen(*this, selection);
}

// False means nothing was sent because too many were picked. True means only that creation was
// requested; success or failure is reported later by the callback.
std::optional<bool> CreateGroupViewController::viewController_didFinishSelectedSources(
    IMChooseViewController&, const std::vector<std::any>& sources) {
    // The owner takes one of the group's places.
    if (static_cast<int>(sources.size()) >= kMaxUsers) {
        // The comparison includes equality to leave room for the owner: were kMaxUsers 5, four
        // picks would pass and five would stop here.
        showOkAlert(groupText("group.maxUserCount"), "");
        return false;
    }
    showHudInView(*this, view(), groupText("group.create.ongoing"));
    std::vector<std::string> invitees;
    for (const auto& source : sources) {
        // The pointer form of any_cast gives null for another type instead of throwing, so entries
        // that are not buddies are skipped.
        if (const auto* buddy = std::any_cast<im::ImBuddy>(&source)) invitees.push_back(buddy->username);
    }
    const std::string subject = textField()->text();
    const std::string welcome = base::format(groupText("group.somebodyInvite"), signedInChatUser(), subject);
    // Bound weakly, so a pending request does not keep the screen alive after the user has left
    // it.
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> created = base::bind(
        weakSelf<CreateGroupViewController>(),
        [](CreateGroupViewController& s, const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            // Comes before the error check so that the progress display goes away on both
            // outcomes.
            hideHud(s);
            // A reply without a group counts as a failure even when no error is given. The screen
            // stays open, so the user can try again without retyping.
            if (error || !group) {
                showHint(s, groupText("group.create.fail"));
                return;
            }
            showHint(s, groupText("group.create.success"));
            popScreen(s, true);
        });
    // The style and the member limit travel together as the group's options, using the same
    // kMaxUsers that the picks were checked against.
    im::ImClient::shared().groupManager().createGroup(
        subject, textView()->text(), invitees, welcome, {groupStyle(), kMaxUsers},
        [created](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) mutable {
            created(group, error);
        });
    return true;
}

bool CreateGroupViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool CreateGroupViewController::textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range,
                                                                 const std::string& text) {
    // Return arrives as a lone newline, which closes the keyboard; returning false keeps it out of
    // the description. Other text, even with a newline inside such as "a\nb", is accepted.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}
