/*
 * Builds the labels and lines that order blocks are made of and adds each to the block it is
 * given. label also returns its view, so the caller can adjust it further.
 */
#include "app/orders/OrderBlocks.hpp"

#include "app/foundation/DVUtils.hpp"

namespace order_blocks {

std::shared_ptr<ui::Label> label(ui::View& block, const gfx::Rect& frame, const std::string& text, int px,
                                 const gfx::Color& color) {
    auto made = ui::makeView<ui::Label>(frame);
    made->setText(text);
    made->setFont(DVUtils::getFontWithPX(px));
    made->setTextColor(color);
    block.addSubview(made);
    return made;
}

void line(ui::View& block, double y, double height) {
    // The width is read once, so the block needs its frame before a line is drawn.
    auto made = ui::makeView({0, y, block.bounds().width(), height});
    made->setBackgroundColor(kLine);
    block.addSubview(made);
}

void title(ui::View& block, const std::string& text) {
    label(block, {11, 11, 200, 18}, text, 24, kTitle);
    line(block, 40);
}

}  // namespace order_blocks
