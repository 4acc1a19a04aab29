/*
 * Lays a row of full-window pictures over a window, with dots that follow the swipe and a clear
 * button on the last picture. showWithImages builds the guide completely before adding it to the
 * window. From then on the scroll view reports each move to scrollViewDidScroll, which turns the
 * offset into a page number, and the button leads to buttonAction, which ends the guide.
 */
#include "app/shell/QivGuidePage.hpp"

#include <cmath>

#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/Window.hpp"

void QivGuidePage::showWithImages(const std::vector<std::string>& images, ui::Window& window,
                                  StartBlock startBlock) {
    auto guide = ui::makeView<QivGuidePage>(window.frame());
    // The frame has to be given first, because scrollImageWithImageArray takes every size from the
    // guide's bounds.
    guide->scrollImageWithImageArray(images);
    guide->block = std::move(startBlock);
    window.addSubview(guide);
}

void QivGuidePage::scrollImageWithImageArray(const std::vector<std::string>& images) {
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const int count = static_cast<int>(images.size());

    scrollView = ui::makeView<ui::ScrollView>({0, 0, width, height});
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(false);
    scrollView->setUserInteractionEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    addSubview(scrollView);

    slideImages = images;

    // Dots one slot in from each side of N + 1 equal slots: centred.
    const double slot = std::trunc(width / (count + 1));
    // With a width of 320 and 3 pictures a slot is 80, so the dots start at 80, are 160 wide and
    // leave 80 on the right.
    pageControl = ui::makeView<ui::PageControl>({slot, height - 30, slot * (count - 1), 18});
    pageControl->setCurrentPageIndicatorTintColor(gfx::Color::fromRGB(0, 198, 170));
    pageControl->setPageIndicatorTintColor(gfx::Color::fromRGB(204, 204, 204));
    pageControl->setNumberOfPages(count);
    pageControl->setCurrentPage(0);
    addSubview(pageControl);

    for (int i = 0; i < count; ++i) {
        auto page = ui::makeView<ui::ImageView>({i * width, 0, width, height});
        page->setImage(gfx::Image::named(images[i]));
        page->setTag(i + 1);
        scrollView->addSubview(page);
        // Only the last picture gets the button, so the list must hold at least one picture for
        // the guide to have a way out.
        if (i + 1 == count) {
            page->setUserInteractionEnabled(true);
            button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            button->setFrame(frame());
            button->setBackgroundColor(gfx::Color::clear());
            button->addAction(base::bind(weakSelf<QivGuidePage>(), &QivGuidePage::buttonAction),
                              ui::ControlEvents::TouchUpInside);
            page->addSubview(button);
        }
    }
    scrollView->setContentOffset({0, 0});
    scrollView->setContentSize({count * width, height});
    scrollView->scrollRectToVisible({0, 0, width, height}, false);
}

void QivGuidePage::scrollViewDidScroll(ui::ScrollView& scroll) {
    const float width = static_cast<float>(scroll.bounds().size.width);
    // A scroll view without a width would make the division below one by zero.
    if (width <= 0) return;
    const float x = static_cast<float>(scroll.contentOffset().x);
    // Counts fully reached pages. At width 320, offset 319 still gives page 0, 320 gives 1 and 480
    // gives 1, so going forward the dot changes on arrival, not halfway.
    pageControl->setCurrentPage(static_cast<int>(std::floor((width + x) / width)) - 1);
}

void QivGuidePage::buttonAction() {
    // The guide may be the last owner of itself once it leaves the window.
    auto keep = sharedSelf<QivGuidePage>();
    // Runs before the removal, so what the block puts up is already there when the guide goes. An
    // empty block is allowed.
    if (block) block();
    removeFromSuperview();
}
