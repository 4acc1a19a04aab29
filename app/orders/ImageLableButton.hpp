#pragma once
// One tab of the order status bar: an icon above its caption, both redrawn
// together when the tab is chosen or left.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class ImageLableButton : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    // The icon at its point size, centred at the top; the caption fills the
    // height under it.
    void refleshWithImageNamed(const std::string& imageName, const std::string& title, const gfx::Font& font,
                               const gfx::Color& textColor);

    const std::shared_ptr<ui::ImageView>& tabImageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& lable() const { return lable_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> lable_;
};
