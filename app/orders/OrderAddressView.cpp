/*
 * Lays out the consignee block once from the order: a pin centred in height, name and phone on one
 * row, the address below and a line at the bottom. Missing order data leaves the texts after the
 * captions empty, and the layout stays the same.
 */
#include "app/orders/OrderAddressView.hpp"

#include "app/model/AddressModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderBlocks.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"

void OrderAddressView::initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    const double h = frame.height();
    auto pin = ui::makeView<ui::ImageView>();
    auto image = gfx::Image::named("local.png");
    // The fallback size keeps the pin's frame computable when the image cannot be loaded.
    const gfx::Size size = image ? image->size() : gfx::Size{12, 16};
    pin->setImage(image);
    pin->setFrame({16, (h - size.height) / 2, size.width, size.height});
    addSubview(pin);
    std::string phone, street;
    // The name comes from the order itself, so it still shows when only reciver_info is null.
    if (order && order->reciver_info) {
        phone = order->reciver_info->mob_phone.empty() ? order->reciver_info->tel_phone : order->reciver_info->mob_phone;
        street = order->reciver_info->address;
    }
    // The name ends where the phone begins: at width 320 it spans x 38 to 190 and the phone 190 to
    // 310.
    order_blocks::label(*this, {38, 14, w - 38 - 130, 18}, "收货人: " + (order ? order->reciver_name : std::string()), 24,
                        order_blocks::kAddress);
    order_blocks::label(*this, {w - 130, 14, 120, 18}, phone, 24, order_blocks::kAddress);
    // Ends at h - 4, just above the bottom line at h - 1.
    auto address = order_blocks::label(*this, {38, 36, w - 38 - 16, h - 40}, "收货地址: " + street, 20,
                                       order_blocks::kAddress);
    address->setNumberOfLines(2);
    order_blocks::line(*this, h - 1, 1);
}
