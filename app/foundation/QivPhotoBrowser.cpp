/*
 * Gives the platform's photo browser the app's pictures, switches and messages. The constructor
 * sets the switches before the base class presents the browser, and the two overrides supply the
 * bar buttons and the saving.
 */
#include "app/foundation/QivPhotoBrowser.hpp"

#include <utility>

#include "app/foundation/GlobaParamManager.hpp"
#include "app/foundation/UIImage+Extend.hpp"
#include "app/foundation/UIViewController+HUD.hpp"

std::shared_ptr<QivPhotoBrowser> QivPhotoBrowser::present(
    const std::shared_ptr<ui::ViewController>& presenter, std::vector<Photo> photos, std::size_t startIndex,
    base::Callback<void(std::size_t)> removed) {
    // The cast checks nothing at run time: it relies on the base answering the same object that is
    // made here.
    return std::static_pointer_cast<QivPhotoBrowser>(ui::PhotoBrowser::present(
        presenter, std::make_shared<QivPhotoBrowser>(), std::move(photos), startIndex, std::move(removed)));
}

QivPhotoBrowser::QivPhotoBrowser() {
    setDisplayActionButton(true);
    setDisplayNavArrows(true);
    setZoomPhotosToFill(true);
}

std::shared_ptr<ui::Button> QivPhotoBrowser::makeBarButton(BarButton which, const gfx::Rect& frame,
                                                           ui::Action<ui::Control> action) {
    // Any button other than Back gets the waste bin.
    return GlobaParamManager::addUIButton(frame, which == BarButton::Back ? kBackImage : kDeleteImage, {},
                                          std::move(action));
}

void QivPhotoBrowser::savePhoto(const std::shared_ptr<gfx::Image>& image) {
    // Both outcomes are bound to a weak reference, so a pending save does not keep the browser
    // alive.
    auto self = weakSelf<QivPhotoBrowser>();
    savedPhotosAlbum(image, base::bind(self, [](QivPhotoBrowser& browser) { showHint(browser, kSavedText); }),
                     base::bind(self, [](QivPhotoBrowser& browser) { showHint(browser, kSaveFailedText); }));
}
