#pragma once
// Alerts and action sheets shown over everything, newest on top: each lays
// an overlay on the key window while it is the newest, and answers taps with
// the button index the platform gives.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui::detail {

class AlertPresentation : public std::enable_shared_from_this<AlertPresentation> {
public:
    virtual ~AlertPresentation();

    virtual std::string alertTitle() const = 0;
    virtual std::string alertMessage() const = 0;

    // Buttons by the index the platform reports.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 without a cancel button.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The view a person taps for button `index`, null when none shows.
    std::shared_ptr<View> buttonView(int index) const;
    // As a tap on button `index`; an index out of range logs and does nothing.
    virtual void clickButton(int index) = 0;
    bool isShown() const;

protected:
    friend struct AlertQueue;
    // Lays the overlay on `window` (the key window when null) above the others.
    void present(const std::shared_ptr<Window>& window);
    // Takes it away; the one below shows again.
    void withdraw();
    // Builds the overlay for a window of `bounds`; buttons go into buttonViews_ by index.
    virtual std::shared_ptr<View> makeOverlay(const gfx::Rect& bounds) = 0;
    // Whether a tap on `index` can be answered; logs why not.
    bool acceptsTap(int index, const char* kind) const;

    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int tag_ = 0;
    std::vector<std::shared_ptr<View>> buttonViews_;

private:
    std::shared_ptr<View> overlay_;
};

struct AlertQueue {
    // Shown ones, oldest first.
    static std::vector<std::shared_ptr<AlertPresentation>>& shown();
    static std::shared_ptr<AlertPresentation> top();
    // The overlay of the oldest alert shown, which all the others lie above;
    // null while none is.
    static std::shared_ptr<View> lowestOverlay();
    // The overlay of the alert shown that holds `view` (its own field), or null.
    static std::shared_ptr<View> overlayHolding(const View* view);
    // Forgets every alert and removes the overlays (tests start clean).
    static void reset();
};

}  // namespace ui::detail
