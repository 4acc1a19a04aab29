#include "app/shell/HeadSettingView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"

void HeadSettingView::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    double w = frame.size.width;
    double h = frame.size.height;
    itemLable = ui::makeView<ui::Label>({14, 0, 120, h});
    itemLable->setFont(DVUtils::getFontWithPX(24));
    itemLable->setText("头像");
    avatarView = ui::makeView<ui::ImageView>();
    avatarView->setImage(gfx::Image::named("default_head.png"));
    arrawView = ui::makeView<ui::ImageView>();
    arrawView->setBackgroundColor(gfx::Color::clear());
    auto line = ui::makeView<ui::View>({0, h - 0.5, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.75));
    addSubview(itemLable);
    addSubview(avatarView);
    addSubview(arrawView);
    addSubview(line);
}

void HeadSettingView::refleshView(const std::string& avatarURL) {
    double w = frame().size.width;
    double h = frame().size.height;
    avatarView->setFrame({w - 73, (h - 35) / 2, 35, 35});
    ui::setImageWithURL(avatarView, avatarURL, gfx::Image::named("default_head.png"));
    auto arrow = gfx::Image::named("arraw.png");
    gfx::Size size = arrow ? arrow->size() : gfx::Size{};
    arrawView->setImage(arrow);
    arrawView->setFrame({w - 14 - size.width / 2, (h - size.height / 2) / 2, size.width / 2, size.height / 2});
}
