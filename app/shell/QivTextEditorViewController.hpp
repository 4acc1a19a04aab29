#pragma once
// The one-field editor the personal settings page pushes for a text of the
// profile (the nickname, the profession): prefilled from the stored member,
// "确定" hands the text back through `confirm` and pops, the back button
// pops without handing anything back. It never talks to the server.

#include <memory>
#include <string>

#include "app/widgets/QivConfirmBarButton.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivTextEditorViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    void backButtonClicked();
    void editClicked();
    // The bar's confirm button with `title`, calling editClicked.
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextField> nameField;
    QivConfirmBarButton confirmButton;

protected:
    virtual std::string editorTitle() const = 0;
    virtual std::string placeholder() const = 0;
    virtual std::string initialText() const = 0;
    // False keeps the page (the editor has said why); true hands the text on.
    virtual bool accept(const std::string&) { return true; }
    virtual void confirm(const std::string& text) = 0;
};
