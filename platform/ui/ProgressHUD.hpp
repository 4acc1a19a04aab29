#pragma once
// The progress HUD (the published package's kind): a dark rounded box over a
// view with a spinner, a custom view or text only, a title line and a detail
// line. Hiding after a delay runs on the run loop's clock; a hidden HUD set to
// be removed leaves its view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/View.hpp"

namespace ui {

enum class ProgressHUDMode { Indeterminate, Text, CustomView };

class ProgressHUD : public View {
public:
    ProgressHUD();
    ~ProgressHUD() override;

    // A HUD the size of `view`, not yet added.
    void initWithView(const std::shared_ptr<View>& view);

    // Makes a HUD for `view`, adds it on top and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // One HUD per view at a time: hides the view's HUDs at once, ends editing
    // (the keyboard goes), then adds a new HUD at the front, set to be removed
    // when hidden. The caller sets it up and shows it.
    static std::shared_ptr<ProgressHUD> replaceHUDsOfView(const std::shared_ptr<View>& view);
    // The topmost HUD of the view; false when it has none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    // Answers how many were hidden.
    static int hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const gfx::Font& labelFont() const;
    void setLabelFont(const gfx::Font& font);
    const gfx::Font& detailsLabelFont() const;
    void setDetailsLabelFont(const gfx::Font& font);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // The box's opacity, and its colour (black when absent).
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    const std::optional<gfx::Color>& color() const { return color_; }
    void setColor(std::optional<gfx::Color> color);
    // The box as drawn, and the colour its texts and spinner take: white or
    // a dark grey, whichever reads better on the box over any page, so no
    // message is drawn in the box's own colour.
    gfx::Color boxColor() const { return color_.value_or(gfx::Color(0, 0, 0, opacity_)); }
    gfx::Color inkColor() const;
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double xOffset() const { return xOffset_; }
    void setXOffset(double offset);
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
    // Runs after each hide.
    void setCompletionBlock(base::Callback<void()> block) { completion_ = std::move(block); }

    // Animated, it is shown fading in and out, as the package fades it; its
    // alpha takes its new value at once, and a HUD removed on hiding leaves
    // its superview at once.
    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }

    // The box drawn around the content, in the HUD's coordinates.
    gfx::Rect boxFrame() const { return box_; }

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    void arrange();
    void inkChanged();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    std::shared_ptr<View> customView_;
    double opacity_ = 0.8;
    std::optional<gfx::Color> color_;
    bool dimBackground_ = false;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    bool removeOnHide_ = false;
    bool showing_ = false;
    base::Callback<void()> completion_;
    gfx::Rect box_;
};

}  // namespace ui
