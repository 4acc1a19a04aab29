#pragma once
// A group's subject in a text field: the owner edits and saves it (the
// screen waits for the answer, says how it went, and closes once the new
// subject holds; a blank subject is refused before anything is sent), every
// other user only reads it.

#include <memory>

#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImTypes.hpp"

class GroupSubjectChangingViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    void initWithGroup(const im::ImGroup& group);
    void viewDidLoad() override;

    void back();
    void save();
    void saveSubject();

    im::ImGroup group;
    bool isOwner = false;
    std::shared_ptr<ui::TextField> subjectField;

    bool textFieldShouldReturn(ui::TextField& field) override;
};
