#pragma once
// The bar of tabs at the bottom: each item's image (the selected image when
// selected), title and badge, drawn in equal slots. A tap on a slot asks the
// owner (the tab bar controller) to select it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Passkey.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class TabBarItem;
class TabBarController;

class TabBar : public View {
public:
    using Items = std::vector<std::shared_ptr<TabBarItem>>;

    TabBar();
    ~TabBar() override;
    void initWithFrame(const gfx::Rect& frame) override;

    const Items& items() const { return items_; }
    void setItems(Items items);
    // -1 when nothing is selected.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    std::shared_ptr<TabBarItem> selectedItem() const;

    // The selected title's colour where no item colour is set.
    const gfx::Color& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    // Absent: the platform's translucent light grey.
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // Until translucency is set, a background image decides it: an opaque
    // one makes the bar opaque, so content ends above it rather than under it.
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);
    // Told when the bar turns translucent or opaque: the screen above moves.
    void setTranslucencyAction(std::function<void()> action) { translucencyAction_ = std::move(action); }
    // Drawn over the background behind the selected tab, filling its slot.
    const std::shared_ptr<gfx::Image>& selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<gfx::Image> image);
    // The line above the bar: absent gives the platform's hairline, a null
    // image (the platform's empty image) none.
    void setShadowImage(std::optional<std::shared_ptr<gfx::Image>> image);

    // The app-wide look (the appearance proxy), read while drawing.
    struct Appearance {
        std::optional<std::shared_ptr<gfx::Image>> shadowImage;
    };
    static Appearance& appearance();
    static void resetAppearance();

    // What shows in each slot, for tests and the test driver.
    std::string titleAt(int index) const;
    std::optional<std::string> badgeAt(int index) const;
    std::shared_ptr<gfx::Image> imageAt(int index) const;
    gfx::Rect itemFrame(int index) const;

    // --- For the tab bar controller ---
    // Items shown where the own item leaves a field empty (a navigation
    // controller's tab shows its first screen's item).
    void setFallbackItems(Items items, Passkey<TabBarController>);
    void setSelectAction(std::function<void(int index)> action, Passkey<TabBarController>) {
        selectAction_ = std::move(action);
    }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    static constexpr double kHeight = 49;

protected:
    void layoutSubviews() override;

private:
    class ItemView;
    struct Shown {
        std::string title;
        std::shared_ptr<gfx::Image> image;
        std::optional<std::string> badge;
    };
    Shown shown(int index) const;
    void watch(const Items& items);
    void unwatch(const Items& items);
    void rebuild();
    int indexAt(gfx::Point point) const;
    void applyTranslucency(bool translucent);

    Items items_;
    Items fallbacks_;
    int selectedIndex_ = -1;
    gfx::Color tintColor_{0, 122.0 / 255, 1};
    std::optional<gfx::Color> barTintColor_;
    bool translucent_ = true;
    bool translucencySet_ = false;
    std::function<void()> translucencyAction_;
    std::shared_ptr<gfx::Image> backgroundImage_;
    std::shared_ptr<gfx::Image> selectionIndicatorImage_;
    std::optional<std::optional<std::shared_ptr<gfx::Image>>> shadowImage_;
    std::function<void(int)> selectAction_;
    std::vector<std::shared_ptr<ItemView>> itemViews_;
    int touchIndex_ = -1;
};

}  // namespace ui
