#pragma once
// One address of the address book: consignee and phone, region, street, post
// code, and its edit and delete buttons, which tell the delegate the row.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class AddressTableViewCellDelegate {
public:
    virtual ~AddressTableViewCellDelegate() = default;
    virtual void editAddress(int row) = 0;
    virtual void deleteAddress(int row) = 0;
};

class AddressTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "cell_address_two";

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;
    void setAddress(const AddressModel& address);

    void edit();
    void deleteAction();

    std::weak_ptr<AddressTableViewCellDelegate> myDelegate;
    std::shared_ptr<ui::ImageView> imageV;
    std::shared_ptr<ui::Label> nameLab, addressLab, streetLab, phonelab, postLab;
    std::shared_ptr<ui::Button> editBtn, deleteBtn;
    std::shared_ptr<ui::View> bgView, lineView;
};
