/*
 * Shows one address as a white framed card with an edit and a delete button. The views are created
 * once with the cell, placed on each layout pass and refilled whenever an address is set. The cell
 * keeps no address of its own: a tap reports only the cell's tag to the delegate, so the owner
 * must set both the tag and the delegate.
 */
#include "app/addresses/AddressTableViewCell.hpp"

#include "app/model/AddressModel.hpp"
#include "platform/gfx/Font.hpp"

namespace {

const gfx::Color kRowFrame = gfx::Color::fromRGB(240, 240, 240);
const gfx::Color kRowText = gfx::Color::fromRGB(51, 51, 51);
const gfx::Color kRowDetail = gfx::Color::fromRGB(120, 120, 120);

std::shared_ptr<ui::Label> rowLabel(double size, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<ui::Button> rowButton(const char* title) {
    auto button = ui::makeView<ui::Button>();
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(kRowDetail, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(14));
    return button;
}

}  // namespace

void AddressTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    bgView = ui::makeView();
    bgView->setBackgroundColor(gfx::Color::white());
    bgView->layer()->setBorderWidth(1);
    bgView->layer()->setBorderColor(kRowFrame);
    contentView()->addSubview(bgView);
    imageV = ui::makeView<ui::ImageView>();
    nameLab = rowLabel(15, kRowText);
    phonelab = rowLabel(15, kRowText);
    phonelab->setTextAlignment(gfx::TextAlignment::Right);
    addressLab = rowLabel(13, kRowDetail);
    streetLab = rowLabel(13, kRowDetail);
    postLab = rowLabel(13, kRowDetail);
    lineView = ui::makeView();
    lineView->setBackgroundColor(kRowFrame);
    editBtn = rowButton("编辑");
    deleteBtn = rowButton("删除");
    auto self = weakSelf<AddressTableViewCell>();
    editBtn->addAction(base::bind(self, &AddressTableViewCell::edit), ui::ControlEvents::TouchUpInside);
    deleteBtn->addAction(base::bind(self, &AddressTableViewCell::deleteAction), ui::ControlEvents::TouchUpInside);
    // The element type is spelled out because the list mixes image view, labels and buttons, which
    // share only their base class.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             imageV, nameLab, phonelab, addressLab, streetLab, postLab, lineView, editBtn, deleteBtn}) {
        bgView->addSubview(view);
    }
}

void AddressTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // The card leaves a gap of 8 above it and ends at 126, so a lower row would not hold it whole.
    bgView->setFrame({0, 8, w, 118});
    nameLab->setFrame({15, 10, w / 2 - 15, 20});
    phonelab->setFrame({w / 2, 10, w / 2 - 15, 20});
    addressLab->setFrame({15, 34, w - 30, 17});
    streetLab->setFrame({15, 52, w - 30, 17});
    postLab->setFrame({15, 70, w - 30, 17});
    // The divider stands between the two buttons, centred at half the width.
    lineView->setFrame({w / 2 - 0.5, 92, 1, 20});
    // Each button is 80 wide and centred in its half: at a width of 320, edit spans 40 to 120 and
    // delete 200 to 280.
    editBtn->setFrame({w / 4 - 40, 88, 80, 28});
    deleteBtn->setFrame({3 * w / 4 - 40, 88, 80, 28});
}

void AddressTableViewCell::setAddress(const AddressModel& address) {
    nameLab->setText(address.true_name);
    addressLab->setText(address.province_name + " " + address.city_name + " " + address.area_name);
    // The spaces are added even when a name is empty, so a missing province leaves a leading
    // space.
    streetLab->setText(address.address);
    phonelab->setText(address.shownPhone());
    postLab->setText(address.post_code);
}

void AddressTableViewCell::edit() {
    // The tag is read at the time of the tap, so a reused cell must get its new tag along with its
    // new address. If the delegate has gone, the tap does nothing.
    if (auto delegate = myDelegate.lock()) delegate->editAddress(tag());
}

void AddressTableViewCell::deleteAction() {
    // The cell neither asks for confirmation nor removes itself; both are left to the delegate.
    if (auto delegate = myDelegate.lock()) delegate->deleteAddress(tag());
}
