#include "app/seller/QivPublishImageViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/Screen.hpp"

void QivPublishImageViewController::createEvents() {
    beginForm(gfx::Color::fromRGB(242, 242, 242), "发布影像详情");
    const double W = ui::Screen::mainScreen().bounds().width();
    label(0, "作品名称");
    nameField = field({120, 10, W - 130, 20});
    rule(40);
    label(40, "作品简介:");
    jianjieField = textArea({120, 50, W - 130, 80});
    rule(140);
    label(180, "影像价格");
    priceField = field({120, 190, W - 130, 20});
    rule(220);
    label(220, "影像时长");
    dayField = field({120, 230, W - 130, 20});
    rule(260);
    classRow(300);
}
