#pragma once
// "反馈": a signed-in member writes a suggestion and sends it.

#include <memory>
#include <vector>

#include "app/widgets/QivDoneToolbar.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class QivFeedbackViewController : public ui::ViewController,
                                  public ui::TextViewDelegate,
                                  public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;
    ~QivFeedbackViewController() override;

    void submitBtClick();
    void closeKeyBoard();
    void backButtonClicked();
    // The bar over the keyboard, its "完成" calling textFieldDone.
    std::shared_ptr<QivDoneToolbar> createToolbar();
    // "完成": whatever keyboard shows on the page goes.
    void textFieldDone();
    // The text fields and text views of `textBgView`, in subview order: the
    // form's inputs, as the keyboard toolbar would step through them.
    std::vector<std::shared_ptr<ui::View>> inputViews() const;

    // ui::TextViewDelegate
    bool textViewShouldBeginEditing(ui::TextView&) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    // The return key ends editing and inserts nothing.
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range,
                                          const std::string& text) override;
    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> tripsLable;
    std::shared_ptr<ui::View> textBgView;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<QivDoneToolbar> toolbar;
};
