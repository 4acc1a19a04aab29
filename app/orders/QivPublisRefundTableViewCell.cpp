#include "app/orders/QivPublisRefundTableViewCell.hpp"

#include "app/model/GoodsModel.hpp"
#include "platform/ui/ImageDownloader.hpp"

void QivPublisRefundTableViewCell::bindGoodsModelWithGm(const GoodsModel& gm) {
    // Asked even without an address, so a reused row lets the goods before go.
    ui::setImageWithURL(leftImageView, gm.goods_image_url, nullptr);
    sizeLabel->setText(specText(gm, 0));
    colorLabel->setText(specText(gm, 1));
    numLabel->setText("数量:" + gm.goods_num);
    goodsNameLabel->setText(gm.goods_name);
    // The amount is the request's, in the footer.
    priceLabel->setText("");
}
