/*
 * The owner check made in initWithGroup decides whether viewDidLoad adds a save button and enables
 * the field. A save tap goes through save to saveSubject, which checks the text, shows the
 * progress display and sends the request. The answer returns to a callback bound to the screen;
 * success replaces the held group and leaves through back, while failure keeps the screen and the
 * typed text.
 */
#include "app/contacts/GroupSubjectChangingViewController.hpp"

#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

void GroupSubjectChangingViewController::initWithGroup(const im::ImGroup& shown) {
    ui::ViewController::init();
    group = shown;
    isOwner = signedInChatUser() == group.owner;
    view()->setBackgroundColor(gfx::Color::white());
}

void GroupSubjectChangingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(groupText("title.groupSubjectChanging"));
    auto self = weakSelf<GroupSubjectChangingViewController>();
    navigationItem()->setLeftBarButtonItem(
        chatBackItem(base::bind(self, [](GroupSubjectChangingViewController& s) { s.back(); })));
    if (isOwner) {
        auto save = std::make_shared<ui::BarButtonItem>();
        save->initWithTitle(groupText("save"), ui::BarButtonItemStyle::Plain,
                            base::bind(self, [](GroupSubjectChangingViewController& s) { s.save(); }));
        save->setTintColor(gfx::Color(32 / 255.0, 134 / 255.0, 158 / 255.0));
        navigationItem()->setRightBarButtonItem(save);
    }
    // On a view 320 wide the field is 320 - 40 = 280 wide, with 20 points free on either side.
    subjectField = ui::makeView<ui::TextField>({20, 80, view()->frame().size.width - 40, 40});
    subjectField->layer()->setCornerRadius(5);
    subjectField->layer()->setBorderWidth(1);
    subjectField->setPlaceholder(groupText("group.setting.subject"));
    subjectField->setText(group.groupSubject);
    subjectField->setEnabled(isOwner);
    // Empty 5-point views on both sides keep the text off the border.
    subjectField->setLeftView(ui::makeView<ui::View>({0, 0, 5, 40}));
    subjectField->setLeftViewMode(ui::TextFieldViewMode::Always);
    subjectField->setRightView(ui::makeView<ui::View>({0, 0, 5, 40}));
    subjectField->setRightViewMode(ui::TextFieldViewMode::Always);
    subjectField->setDelegate(weakSelf<ui::TextFieldDelegate>());
    view()->addSubview(subjectField);
}

void GroupSubjectChangingViewController::back() {
    if (subjectField && subjectField->isFirstResponder()) subjectField->resignFirstResponder();
    popScreen(*this, true);
}

void GroupSubjectChangingViewController::save() { saveSubject(); }

void GroupSubjectChangingViewController::saveSubject() {
    const std::string subject = subjectField->text();
    // A subject of nothing but spaces, tabs or line breaks is refused, as is an empty one. Others
    // go out untrimmed: " Team " keeps its spaces.
    if (subject.find_first_not_of(" \t\r\n") == std::string::npos) {
        showHint(*this, groupText("group.subjectEmpty"));
        return;
    }
    subjectField->resignFirstResponder();
    showHudInView(*this, view(), groupText("group.setting.save"));
    // Bound weakly, so an answer that arrives after the screen is gone does nothing.
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> changed = base::bind(
        weakSelf<GroupSubjectChangingViewController>(),
        [](GroupSubjectChangingViewController& s, const std::optional<im::ImGroup>& renamed,
           const im::ImErrorOpt& error) {
            hideHud(s);
            // No error but no group counts as a failure too, since the renamed group is read
            // below.
            if (error || !renamed) {
                showHint(s, groupText("group.setting.fail"));
                return;
            }
            s.group = *renamed;
            showHint(s, groupText("group.setting.success"));
            s.back();
        });
    // The subject comes first, then the id.
    im::ImClient::shared().groupManager().changeGroupSubject(
        subject, group.groupId,
        [changed](const std::optional<im::ImGroup>& renamed, const im::ImErrorOpt& error) mutable {
            changed(renamed, error);
        });
}

// The return key just puts the keyboard away; saving takes the save button.
bool GroupSubjectChangingViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
