#pragma once
// The bar at the top of a navigation stack: background (tint, translucency,
// an optional gradient reaching up under the status bar), the top item's
// title or title view, its left and right items, and the back button.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class NavigationItem;
class BarButtonItem;

struct TitleTextAttributes {
    std::optional<gfx::Color> textColor;
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> shadowColor;
    gfx::Size shadowOffset;
};

class NavigationBar : public View {
public:
    using Items = std::vector<std::shared_ptr<NavigationItem>>;

    NavigationBar();
    ~NavigationBar() override;
    void initWithFrame(const gfx::Rect& frame) override;

    const Items& items() const { return items_; }
    void setItems(Items items);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item);
    void popNavigationItem();
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // Absent: the platform's translucent light grey.
    const std::optional<gfx::Color>& barTintColor() const { return look_.barTintColor; }
    void setBarTintColor(std::optional<gfx::Color> color);
    // The colour of items and the back button.
    const gfx::Color& tintColor() const { return look_.tintColor; }
    void setTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return look_.translucent; }
    void setTranslucent(bool translucent);
    const TitleTextAttributes& titleTextAttributes() const { return look_.titleAttributes; }
    void setTitleTextAttributes(TitleTextAttributes attributes);
    // Drawn instead of the tint, stretched over the bar.
    const std::shared_ptr<gfx::Image>& backgroundImage() const { return look_.backgroundImage; }
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);
    // The line under the bar: absent gives the platform's hairline, a null
    // image (the platform's empty image) none, an image that image.
    void setShadowImage(std::optional<std::shared_ptr<gfx::Image>> image);
    // Colours painted top to bottom behind the items, at `opacity`, over the
    // bar and the status bar above it. Empty colours paint nothing.
    void setBackgroundGradient(std::vector<gfx::Color> colors, double opacity);
    const std::vector<gfx::Color>& backgroundGradientColors() const { return look_.gradientColors; }

    // Everything of the bar's look a screen may set: its colours, tint,
    // translucency, title attributes, pictures and gradient. A navigation
    // controller keeps one per screen, so that no screen inherits another's.
    struct Look {
        std::optional<gfx::Color> barTintColor;
        gfx::Color tintColor{0, 122.0 / 255, 1};
        bool translucent = true;
        TitleTextAttributes titleAttributes;
        std::shared_ptr<gfx::Image> backgroundImage;
        bool showsShadow = true;
        std::shared_ptr<gfx::Image> shadowImage;
        std::vector<gfx::Color> gradientColors;
        double gradientOpacity = 1;
    };
    Look look() const;
    void setLook(const Look& look);

    // How far the background reaches above the bar (under the status bar).
    void setStatusBarExtension(double height);

    // The navigation controller pops when the back button is tapped.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // And places its screens again when the bar turns translucent or opaque.
    void setTranslucencyAction(std::function<void()> action) { translucencyAction_ = std::move(action); }

    // What shows now, for tests and the test driver.
    std::shared_ptr<View> backButton() const { return backButton_; }
    std::shared_ptr<View> titleView() const { return titleView_; }
    // The view of each item of the top item's side, spaces left out.
    std::vector<std::shared_ptr<View>> leftItemViews() const;
    std::vector<std::shared_ptr<View>> rightItemViews() const;
    // The shown title: the back button's text or the title label's.
    std::string titleText() const;
    std::string backButtonTitle() const;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;

protected:
    void layoutSubviews() override;

private:
    void itemsChanged();
    void rebuild();
    void place();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void watch(const std::shared_ptr<NavigationItem>& item);
    void unwatch(const std::shared_ptr<NavigationItem>& item);

    Items items_;
    Look look_;
    double statusBarExtension_ = 0;
    std::function<void()> backAction_;
    std::function<void()> translucencyAction_;

    std::shared_ptr<View> backButton_;
    std::shared_ptr<View> titleView_;
    // One side's items in order: a view, or a fixed space of some width.
    struct Slot {
        std::shared_ptr<View> view;
        double space = 0;
    };
    std::vector<Slot> leftSlots_;
    std::vector<Slot> rightSlots_;
};

}  // namespace ui
