#pragma once
// The list of art videos; `gc_id` is the goods class that filters it.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivVideoListViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("艺术视频");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    int gc_id = 0;
};
