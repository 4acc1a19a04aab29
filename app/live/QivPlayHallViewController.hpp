#pragma once
// The play hall of live shows (storyboard "HomePage", scene "pHallVc").
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivPlayHallViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("直播大厅");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }
};
