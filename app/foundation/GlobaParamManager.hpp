#pragma once
// The key click of the publishing image grid, the image buttons of the picture
// browsers' bars, and a few fixed fonts and colours. Stateless.

#include <memory>
#include <string_view>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Button.hpp"

class GlobaParamManager {
public:
    GlobaParamManager() = delete;

    // A clear custom button showing `image`, and `highlightedImage` while
    // pressed (an empty name: none); unattached, for a bar item's custom view.
    static std::shared_ptr<ui::Button> addUIButton(const gfx::Rect& frame, std::string_view image,
                                                   std::string_view highlightedImage,
                                                   ui::Action<ui::Control> action);
    // The keyboard's click (system sound 1104).
    static void playKeySound();

    static constexpr double navBarTitleFontSize() { return 20; }
    static gfx::Font navBarTitleFont();  // "Helvetica-Bold" 20
    static gfx::Font navsegMentTitleFont();  // bold system 12
    static constexpr double SalePubishFontSize() { return 18; }
    static constexpr double SalePubishFontdetailSize() { return 13; }
    static constexpr gfx::Color SaleCellTextColor_1() { return gfx::Color::fromRGB(168, 167, 167); }
    static constexpr gfx::Color SaleCellTextColor_2() { return gfx::Color::fromRGB(53, 187, 176); }
    static constexpr gfx::Color SaleCellTextColor_3() { return gfx::Color::fromRGB(236, 83, 48); }
    static constexpr gfx::Color SaleSegMentColor() { return gfx::Color::fromRGB(48, 176, 161); }
    static constexpr gfx::Color SaleViewColor() { return gfx::Color::fromRGB(240, 240, 240); }
    // The blue of the old bar backgrounds.
    static constexpr gfx::Color navbackView() { return gfx::Color::fromRGB(70, 130, 161); }
};
