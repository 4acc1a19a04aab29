/*
 * Builds a row whose picture is picked by the method's payment_code. initWithStyle creates the
 * views, and bindPayModelWithPm fills them, so it has to run second.
 */
#include "app/checkout/PayMentModeTableViewCell.hpp"

#include "app/model/PaymentModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

void PayMentModeTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double width = ui::Screen::mainScreen().bounds().width();
    // On a screen 375 wide the picture is 335 wide, 20 in from either side; starting at 10 and 60
    // high, it leaves 10 below in a row of 80.
    imageView_ = ui::makeView<ui::ImageView>({20, 10, width - 40, 60});
    imageView_->setContentMode(ui::ContentMode::AspectFit);
    contentView()->addSubview(imageView_);
    payNameLabel = ui::makeView<ui::Label>();
    detailLabel = ui::makeView<ui::Label>();
}

void PayMentModeTableViewCell::bindPayModelWithPm(const PaymentModelPtr& pm) {
    if (!pm) return;
    payNameLabel->setText(pm->payment_name);
    detailLabel->setText(pm->payment_name);
    // Two pictures are named by a digit, so the code itself cannot serve as the image name. Any
    // other code gives null and setImage is skipped.
    const char* name = pm->payment_code == "alipay" ? "8" : pm->payment_code == "wxpay" ? "7"
                       : pm->payment_code == "ylpay" ? "ylpay"
                                                     : nullptr;
    if (name) imageView_->setImage(gfx::Image::named(name));
}
