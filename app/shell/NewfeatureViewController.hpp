#pragma once
// The new-feature pager: four full-screen pictures ("new1.jpg" to "new4.jpg")
// to swipe through with page dots, and on the last one a start button that
// shows the status bar again and puts a new root of tabs in the key window.
// Nothing opens it yet; a release that brings new features shows it instead
// of the first-start guide.

#include <memory>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class PageControl;
}  // namespace ui

class NewfeatureViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 4;

    void viewDidLoad() override;
    // The current dot follows the page nearest to the offset.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void start();

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::PageControl> pageControl;
    std::shared_ptr<ui::Button> startButton;

private:
    void setupLastImageView(ui::View& page);
};
