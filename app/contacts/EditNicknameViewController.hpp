#pragma once
// The name the member's messages are announced under in push notices: a
// field, a save button and the rules of the name. An empty name is refused
// with an alert; any other is given to the client as typed and the form
// closes; a name the service does not take keeps the form open and says
// so. Leaving by the back button saves nothing.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class EditNicknameViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr double kControlWidth = 290;

    void viewDidLoad() override;

    void textFieldDidChange(ui::TextField& field);
    void doSave();

    std::shared_ptr<ui::TextField> nickTextField;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Label> tipLabel;
};
