#pragma once
// The form of the plain address list: consignee, one telephone, province, city
// and district typed as text, and the street. It works on a copy of the
// address it is given; a saved address is announced with
// "refleshAddressListView" and the form closes.

#include <memory>

#include "app/addresses/CusTextField.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class QivAddressAddViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    // Posted after a save; this form is its only sender.
    static constexpr const char* kAddressSaved = "refleshAddressListView";

    // Null for a new address.
    void initWithAddressModel(const AddressModelPtr& address);
    void viewDidLoad() override;

    void submitBtClicked();
    void closeKeyBoard();
    bool textFieldShouldReturn(ui::TextField& field) override;

    const AddressModelPtr& model() const { return model_; }

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<CusTextField> addressNameField, phoneField, provinceField, cityField, areaField, detailField;
    std::shared_ptr<ui::Button> submitButton;

private:
    void backButtonClicked();
    void saved();

    AddressModelPtr model_;
};
