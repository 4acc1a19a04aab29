/*
 * Turns the shared settings row into the avatar row, with a fixed caption, the value text hidden
 * and a picture loaded by address over a default one.
 */
#include "app/shell/HeadSettingView.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"

void HeadSettingView::initWithFrame(const gfx::Rect& frame) {
    SettingItemView::initWithFrame(frame);
    itemLable->setText("头像");
    valueLable->setHidden(true);
    itemImageView->setImage(gfx::Image::named("default_head.png"));
}

void HeadSettingView::refleshView(const std::string& avatarURL) {
    SettingItemView::refleshView();
    ui::setImageWithURL(itemImageView, avatarURL, gfx::Image::named("default_head.png"));
}
