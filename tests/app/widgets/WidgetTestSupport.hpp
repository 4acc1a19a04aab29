#pragma once
// Pictures the widgets name, drawn into a bundle folder of the test's own, and
// pictures served over HTTP for the widgets that load from the web.

#include <filesystem>
#include <string>

#include "platform/base/Bundle.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Render.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace kovi::testing {

// A picture of the given size in points: a colour field with a white disc, so
// that its placement and aspect can be seen in a snapshot.
inline std::shared_ptr<gfx::Image> discPicture(gfx::Size size, const gfx::Color& color, double scale = 1) {
    gfx::Canvas canvas(size, scale);
    canvas.fillRect({{0, 0}, size}, color);
    double side = std::min(size.width, size.height) * 0.5;
    canvas.fillEllipse({(size.width - side) / 2, (size.height - side) / 2, side, side}, gfx::Color::white());
    return canvas.image();
}

inline std::string pngBytes(gfx::Size size, const gfx::Color& color) {
    return discPicture(size, color)->pngData().value_or("");
}

class WidgetUiTest : public UiTest {
protected:
    WidgetUiTest() {
        bundle = env.home() / "bundle";
        std::filesystem::create_directories(bundle);
        base::Bundle::main().setResourcesDirectory(bundle);
        window->setBackgroundColor(gfx::Color::white());
    }

    // Writes <name>@2x.png into the test's bundle.
    void bundlePicture(const std::string& name, gfx::Size size, const gfx::Color& color) {
        ui::writePNG(*discPicture(size, color, 2), bundle / (name + "@2x.png"));
    }

    std::filesystem::path bundle;
};

}  // namespace kovi::testing
