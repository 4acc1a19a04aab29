#pragma once
// "新增收货地址" / "编辑收货地址": one shipping address, its region chosen
// with the region picker. The editor works on a copy of the address it is
// given: the book's record changes only when the server has stored the
// address (the book then loads its list again), so an edit left unsaved or
// refused never shows in the book.

#include <memory>
#include <string>

#include "app/addresses/CusTextField.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class NewAddressViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kStoryboard = "StoryboardMine";
    static constexpr const char* kIdentifier = "newAddress_id";

    ~NewAddressViewController() override;
    void viewDidLoad() override;

    // 1 edits `address`; anything else adds a new one.
    void editAddress(const AddressModelPtr& address);
    long long motify = 0;
    // Called once the server stored the address.
    base::Callback<void()> changeAddressInfoEvent;

    void selProvince();
    void selCity();
    void selCou();
    // The picker's choice: the region of the address.
    void setAddress(const AddressModelPtr& province, const AddressModelPtr& city, const AddressModelPtr& area);
    void ok();
    void tapClicked();
    // Both leave without saving.
    void backBtn();
    void backButtonClicked();

    bool textFieldShouldReturn(ui::TextField& field) override;

    // The address as the editor holds it (a copy when editing).
    const AddressModelPtr& model() const { return model_; }

    std::shared_ptr<ui::ScrollView> scrollVIew;
    // The bar's title: "编辑收货地址" or "新增收货地址".
    std::shared_ptr<ui::Label> titleLab;
    std::shared_ptr<CusTextField> peopletf, phoneTF, telTF, streatTF, postTF;
    std::shared_ptr<ui::Button> ProBtn, cityBtn, couBtn, okBtn;

private:
    void initView();
    void initDatas();
    void showRegion();
    void saved();
    static void alert(const std::string& message);

    AddressModelPtr model_;
};
