#include "app/checkout/QivPublishShopProductView.hpp"

#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

// The price shares its line with the quantity; the other lines run to the right edge.
std::shared_ptr<ui::Label> productLine(ui::View& into, double y, const std::string& text, double fontSize,
                                       const gfx::Color& color, double width = 0) {
    auto label = ui::makeView<ui::Label>({115, y, width > 0 ? width : into.bounds().width() - 125, 18});
    label->setText(text);
    label->setFont(gfx::Font::system(fontSize));
    label->setTextColor(color);
    into.addSubview(label);
    return label;
}

}  // namespace

void QivPublishShopProductView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    proImgView = ui::makeView<ui::ImageView>({30, 15, 80, 80});
    proImgView->setBackgroundColor(gfx::Color::fromRGB(226, 62, 62));
    addSubview(proImgView);
    const auto grey = gfx::Color::fromWhite(0.45);
    proNameLabel = productLine(*this, 15, "画画画", 15, gfx::Color::fromWhite(0.1));
    nameLabel = productLine(*this, 33, "作者：李青山", 13, grey);
    sizeLabel = productLine(*this, 51, "尺寸：1000*800mm", 13, grey);
    textureLabel = productLine(*this, 69, "材质：青铜", 13, grey);
    priceLabel = productLine(*this, 87, "￥1.00", 13, gfx::Color::fromRGB(226, 62, 62), 80);
    numberLabel = ui::makeView<ui::Label>({frame.width() - 70, 87, 40, 18});
    numberLabel->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    numberLabel->setText("1");
    numberLabel->setFont(gfx::Font::system(13));
    numberLabel->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(numberLabel);
}
