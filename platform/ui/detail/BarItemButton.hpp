#pragma once
// The button a bar makes for a titled or image item, the back button (with its
// chevron) and the buttons of alerts and action sheets: a control holding a
// label and an image, dimmed while pressed.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Control.hpp"

namespace ui::detail {

class BarItemButton : public Control {
public:
    BarItemButton();
    void initWithFrame(const gfx::Rect& frame) override;

    void setTitle(const std::string& title);
    const std::string& title() const;
    void setFont(const gfx::Font& font);
    void setColor(const gfx::Color& color);
    void setImage(std::shared_ptr<gfx::Image> image);
    // The back button's "<" before the title.
    void setShowsChevron(bool shows);

    // The size that shows the chevron, image and title without cutting them.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    std::shared_ptr<Label> titleLabel() const { return label_; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    static constexpr double kChevronWidth = 13;
    static constexpr double kChevronGap = 6;

    std::shared_ptr<Label> label_;
    std::shared_ptr<ImageView> imageView_;
    gfx::Color color_{0, 122.0 / 255, 1};
    bool chevron_ = false;
};

}  // namespace ui::detail
