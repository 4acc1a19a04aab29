#pragma once
// A key window, and the pictures the bar buttons and tiles name, drawn at 2x
// into a bundle folder of the test's own (the app's pictures are not needed).

#include <filesystem>
#include <string>

#include "platform/base/Bundle.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Render.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace kovi::testing {

class FoundationUiTest : public UiTest {
protected:
    FoundationUiTest() {
        bundle = env.home() / "bundle";
        // The back arrow of the bars, pressed a shade lighter.
        drawChevron("Item_nar_back", gfx::Color::white());
        drawChevron("Item_narck", gfx::Color::fromWhite(0.8));
        drawChevron("back", gfx::Color::fromRGB(94, 185, 192));
        drawTile("share", gfx::Color::fromRGB(236, 83, 48));
        drawTile("mine_cart", gfx::Color::fromRGB(53, 187, 176));
        drawTile("mine_likes", gfx::Color::fromRGB(236, 83, 48));
        drawTile("mine_orders", gfx::Color::fromRGB(48, 176, 161));
        base::Bundle::main().setResourcesDirectory(bundle);
        window->setBackgroundColor(gfx::Color::white());
    }

    void drawChevron(const std::string& name, const gfx::Color& color) {
        gfx::Canvas canvas({33, 33}, 2);
        canvas.strokeLine({20, 7}, {11, 16.5}, color, 2.5);
        canvas.strokeLine({11, 16.5}, {20, 26}, color, 2.5);
        ui::writePNG(*canvas.image(), bundle / (name + "@2x.png"));
    }

    void drawTile(const std::string& name, const gfx::Color& color) {
        gfx::Canvas canvas({30, 30}, 2);
        canvas.fillRoundedRect({1, 1, 28, 28}, 7, color);
        canvas.fillEllipse({9, 9, 12, 12}, gfx::Color::white());
        ui::writePNG(*canvas.image(), bundle / (name + "@2x.png"));
    }

    std::filesystem::path bundle;
};

}  // namespace kovi::testing
