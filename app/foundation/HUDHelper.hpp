#pragma once
// Text and spinner HUDs over a view, shared by every screen: a screen shows a
// spinner while its request runs and the error's text for a second or two.

#include <memory>
#include <string>

#include "platform/ui/ProgressHUD.hpp"

class HUDHelper {
public:
    using HUDPtr = std::shared_ptr<ui::ProgressHUD>;
    using ViewPtr = std::shared_ptr<ui::View>;

    // A spinner with the text in its detail line; the view's other HUDs go and
    // the keyboard falls first.
    static HUDPtr addHUDProgressInView(const ViewPtr& view, const std::string& text);
    static HUDPtr addHUDProgressInView(const ViewPtr& view, const std::string& text, double hideAfterDelay);
    // A text HUD (bold system 18, opaque) that stays until hidden.
    static HUDPtr addHUDInView(const ViewPtr& view, const std::string& text);
    static HUDPtr addHUDInView(const ViewPtr& view, const std::string& text, double hideAfterDelay);
    static HUDPtr addHUDInView_fontSize(const ViewPtr& view, const std::string& text, double fontSize,
                                        double alpha = 1.0);
    // The light toast: a text HUD in front of the view for `seconds`, leaving the
    // view's other HUDs (a screen's spinner, say) as they are.
    static HUDPtr addToastInView(const ViewPtr& view, const std::string& text, double seconds);

    static void hideHUDForView(const ViewPtr& view, bool animated);
    static void hideAllHUDsForView(const ViewPtr& view, bool animated);
    static void hideHUD(const HUDPtr& hud, double afterDelay, bool animated);
};
