/*
 * Builds the grey pull-to-refresh drop at the caller's width and the view class's own loading
 * height; the delegate comes in as a weak pointer, so the caller has to keep its owner alive.
 */
#include "app/widgets/ChatRefreshDrop.hpp"

std::shared_ptr<ui::RefreshDropView> makeChatRefreshDrop(double width,
                                                         std::weak_ptr<ui::RefreshDropViewDelegate> delegate) {
    auto drop = ui::makeView<ui::RefreshDropView>({0, 0, width, ui::RefreshDropView::kLoadingHeight});
    drop->setDelegate(std::move(delegate));
    drop->setUpInset(0);
    drop->setSlimeMissWhenGoingBack(true);
    drop->setBodyColor(gfx::Color::gray());
    drop->setSkinColor(gfx::Color::gray());
    drop->setShadowColor(gfx::Color::gray());
    drop->setLineWidth(1);
    drop->setShadowBlur(4);
    return drop;
}
