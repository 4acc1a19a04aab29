/*
 * Adapts the base browser to a pager that is kGap wider than the screen and to a navigation stack.
 * It hides neighbouring pages until a swipe, shifts the pager on the last page, and keeps the
 * navigation bar hidden while on screen.
 */
#include "app/feed/PicBrowserViewController.hpp"

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/NavigationController.hpp"

gfx::Rect PicBrowserViewController::pagerFrame() const {
    const auto& root = viewIfLoaded();
    return {0, 0, root->frame().width() + kGap, root->frame().height()};
}

void PicBrowserViewController::styleCell(ui::CollectionViewCell& cell, int row) const {
    cell.setBackgroundColor(gfx::Color::clear());
    // Only the shown page draws until a swipe begins, so no gap shows beside it.
    cell.setHidden(row != currentIndexView);
}

void PicBrowserViewController::placePager(long page) {
    auto pager = collectionView();
    auto f = pager->frame();
    const long count = tileCount();
    // With 5 tiles, page 4 moves the pager left by kGap and pages 0 to 3 sit at 0; a single
    // picture is never shifted.
    f.origin.x = (page == count - 1 && count > 1) ? -kGap : 0;
    pager->setFrame(f);
}

void PicBrowserViewController::viewWillAppear(bool animated) {
    PicBrowserOfAddImgViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        // Remembered so that viewWillDisappear restores the bar as it was found.
        barWasHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(true, animated);
    }
}

void PicBrowserViewController::viewWillDisappear(bool animated) {
    PicBrowserOfAddImgViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(barWasHidden_, animated);
}

void PicBrowserViewController::close() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
