#pragma once
// A control with a title, an image and a background image for each state; a
// state without its own shows the normal state's.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Control.hpp"
// Screens reach into these directly (button->titleLabel()->setFont(...)).
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    Button();
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(const std::optional<gfx::Color>& color, ControlState state);
    std::optional<gfx::Color> titleColorForState(ControlState state) const;
    void setImage(const std::shared_ptr<gfx::Image>& image, ControlState state);
    std::shared_ptr<gfx::Image> imageForState(ControlState state) const;
    void setBackgroundImage(const std::shared_ptr<gfx::Image>& image, ControlState state);
    std::shared_ptr<gfx::Image> backgroundImageForState(ControlState state) const;

    // What the current state shows.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    gfx::Color currentTitleColor() const;
    std::shared_ptr<gfx::Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<gfx::Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Made on first use; the title's font is set on the label.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    const gfx::EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const gfx::EdgeInsets& insets);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    // For subclasses made with a type: set it before init.
    void setButtonType(ButtonType type) { type_ = type; }
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<ControlState, T>& table, ControlState state);
    void updateContent();

    ButtonType type_ = ButtonType::Custom;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, gfx::Color> titleColors_;
    std::map<ControlState, std::shared_ptr<gfx::Image>> images_;
    std::map<ControlState, std::shared_ptr<gfx::Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    gfx::EdgeInsets contentEdgeInsets_;
    gfx::EdgeInsets titleEdgeInsets_;
    gfx::EdgeInsets imageEdgeInsets_;
};

}  // namespace ui
