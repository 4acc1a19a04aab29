#pragma once
// The first-start guide: full-window pictures to swipe through, laid over the
// window above the root; a tap anywhere on the last one runs the start block
// and takes the guide away.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Button;
class PageControl;
class Window;
}  // namespace ui

class QivGuidePage : public ui::View, public ui::ScrollViewDelegate {
public:
    using StartBlock = base::Callback<void()>;

    // Lays the guide over `window` as its topmost view; the window keeps it
    // until its last picture is tapped.
    static void showWithImages(const std::vector<std::string>& images, ui::Window& window, StartBlock startBlock);

    void scrollImageWithImageArray(const std::vector<std::string>& images);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void buttonAction();

    std::shared_ptr<ui::ScrollView> scrollView;
    std::vector<std::string> slideImages;
    std::shared_ptr<ui::PageControl> pageControl;
    std::shared_ptr<ui::Button> button;
    StartBlock block;
};
