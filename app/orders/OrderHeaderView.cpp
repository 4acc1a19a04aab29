/*
 * Lays out a 20 point grey band and two labels in the space under it, 25 points at the usual
 * height of 45. The labels get their style here but no text; whoever owns the header fills them
 * through the public fields.
 */
#include "app/orders/OrderHeaderView.hpp"

#include "app/foundation/DVUtils.hpp"

void OrderHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    auto band = ui::makeView({0, 0, w, 20});
    band->setBackgroundColor(gfx::Color(0.91, 0.91, 0.92, 1));
    addSubview(band);
    statusLabel = ui::makeView<ui::Label>({16, 20, 100, frame.height() - 20});
    statusLabel->setFont(DVUtils::getFontWithPX(18));
    statusLabel->setTextColor(gfx::Color(0.45, 0.79, 0.82, 1));
    addSubview(statusLabel);
    // Starts where the status label ends, 16 + 100, and stops 16 from the right: 188 points wide
    // at a width of 320.
    orderNoLabel = ui::makeView<ui::Label>({116, 20, w - 116 - 16, frame.height() - 20});
    orderNoLabel->setFont(DVUtils::getFontWithPX(18));
    orderNoLabel->setTextColor(gfx::Color::fromWhite(0.24));
    orderNoLabel->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(orderNoLabel);
}
