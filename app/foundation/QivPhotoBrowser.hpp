#pragma once
// The app's photo browser: the bar shows the shipped back arrow and waste bin
// ("Icon_Back_", "Nav_delete"), the action button is on and saves the picture
// shown to the album, saying how it went.
//
//   QivPhotoBrowser::present(screen, ui::PhotoBrowser::photosWithURLs(goods.images), 0);

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/PhotoBrowser.hpp"

class QivPhotoBrowser : public ui::PhotoBrowser {
public:
    static constexpr const char* kBackImage = "Icon_Back_.png";
    static constexpr const char* kDeleteImage = "Nav_delete.png";
    static constexpr const char* kSavedText = "已保存到相册";
    static constexpr const char* kSaveFailedText = "保存失败";

    // As PhotoBrowser::present, with the action button and the page arrows.
    static std::shared_ptr<QivPhotoBrowser> present(const std::shared_ptr<ui::ViewController>& presenter,
                                                    std::vector<Photo> photos, std::size_t startIndex = 0,
                                                    base::Callback<void(std::size_t)> removed = {});

    QivPhotoBrowser();

protected:
    std::shared_ptr<ui::Button> makeBarButton(BarButton which, const gfx::Rect& frame,
                                              ui::Action<ui::Control> action) override;
    void savePhoto(const std::shared_ptr<gfx::Image>& image) override;
};
