#include "app/contacts/EditNicknameViewController.hpp"

#include "app/foundation/UIViewController+DismissKeyboard.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/AlertView.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/PushManager.hpp"

namespace {

std::string nicknameText(std::string_view key) { return base::localizedOr(key, ""); }

}  // namespace

void EditNicknameViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The form starts below the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(nicknameText("setting.editName"));
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double x = (root->bounds().size.width - kControlWidth) / 2;

    nickTextField = ui::makeView<ui::TextField>({x, 20, kControlWidth, 40});
    nickTextField->layer()->setCornerRadius(5);
    nickTextField->layer()->setBorderWidth(0.5);
    nickTextField->layer()->setBorderColor(gfx::Color::lightGray());
    nickTextField->setBackgroundColor(gfx::Color::white());
    nickTextField->setFont(gfx::Font::system(15));
    nickTextField->setPlaceholder(nicknameText("setting.inputName"));
    nickTextField->setReturnKeyType(ui::ReturnKeyType::Next);
    nickTextField->setEnablesReturnKeyAutomatically(true);
    nickTextField->setDelegate(weakSelf<ui::TextFieldDelegate>());
    nickTextField->addTarget(sharedSelf<EditNicknameViewController>(), &EditNicknameViewController::textFieldDidChange,
                             ui::ControlEvents::EditingChanged);
    root->addSubview(nickTextField);

    saveButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    saveButton->setFrame({x, nickTextField->frame().maxY() + 10, kControlWidth, 40});
    saveButton->setBackgroundColor(gfx::Color::fromRGB(0, 172, 255));
    saveButton->setTitle(nicknameText("setting.saveName"), ui::ControlState::Normal);
    saveButton->addTarget(sharedSelf<EditNicknameViewController>(), &EditNicknameViewController::doSave,
                          ui::ControlEvents::TouchUpInside);
    root->addSubview(saveButton);

    tipLabel = ui::makeView<ui::Label>({x, saveButton->frame().maxY() + 10, kControlWidth, 60});
    tipLabel->setTextAlignment(gfx::TextAlignment::Left);
    tipLabel->setFont(gfx::Font::system(14));
    tipLabel->setTextColor(gfx::Color::lightGray());
    tipLabel->setText(nicknameText("setting.edittips"));
    // As tall as the rules take in the label's width.
    const auto bounds = gfx::boundingRect(tipLabel->text(), gfx::Font::system(14), {kControlWidth, gfx::Size::unlimited().height});
    auto frame = tipLabel->frame();
    frame.size.height = bounds.size.height;
    tipLabel->setFrame(frame);
    tipLabel->setNumberOfLines(static_cast<int>(bounds.size.height / 14));
    root->addSubview(tipLabel);

    setupForDismissKeyboard(*this);
}

void EditNicknameViewController::textFieldDidChange(ui::TextField& field) {
    // The rules turn red while a name is being typed.
    tipLabel->setTextColor(field.text().empty() ? gfx::Color::lightGray() : gfx::Color::red());
}

void EditNicknameViewController::doSave() {
    const std::string name = nickTextField->text();
    if (name.empty()) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle(nicknameText("prompt"), nicknameText("setting.namenotempty"), {}, nicknameText("ok"));
        alert->show();
        return;
    }
    // As typed: blanks are a name too. A name the service did not take keeps the form open.
    if (!im::ImClient::shared().pushManager().setApnsNickname(name)) {
        showHint(*this, nicknameText("setting.pushSaveFail"));
        return;
    }
    popScreen(*this, true);
}
