#pragma once
// One tab's item: title, image, selected image (drawn in its own colours) and
// badge. Title colours come from the item, else from the app-wide appearance,
// else the tab bar's tint (selected) and grey.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/PropertyObservers.hpp"

namespace ui {

class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(const TabBarItem&) = delete;
    TabBarItem& operator=(const TabBarItem&) = delete;

    void initWithTitle(const std::string& title, std::shared_ptr<gfx::Image> image,
                       std::shared_ptr<gfx::Image> selectedImage);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    const std::shared_ptr<gfx::Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<gfx::Image> image);
    // Absent shows no badge.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // For the normal or the selected state.
    void setTitleColor(std::optional<gfx::Color> color, ControlState state);
    std::optional<gfx::Color> titleColor(ControlState state) const;
    // The title's font for the normal or the selected state; absent is system 10.
    void setTitleFont(std::optional<gfx::Font> font, ControlState state);
    std::optional<gfx::Font> titleFont(ControlState state) const;

    // The app-wide title colours (the appearance proxy).
    struct Appearance {
        std::optional<gfx::Color> normalTitleColor;
        std::optional<gfx::Color> selectedTitleColor;
        void setTitleColor(std::optional<gfx::Color> color, ControlState state);
    };
    static Appearance& appearance();
    static void resetAppearance();

    PropertyObservers<int>& changeObservers() { return changeObservers_; }

private:
    void changed() { changeObservers_.notify(0, 0); }

    std::string title_;
    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<gfx::Image> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::optional<gfx::Color> normalTitleColor_;
    std::optional<gfx::Color> selectedTitleColor_;
    std::optional<gfx::Font> normalTitleFont_;
    std::optional<gfx::Font> selectedTitleFont_;
    int tag_ = 0;
    bool enabled_ = true;
    PropertyObservers<int> changeObservers_;
};

}  // namespace ui
