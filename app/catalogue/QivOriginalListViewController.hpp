#pragma once
// The originals (art clothing) by class; `gc_id` is the goods class it starts on.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivOriginalListViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("原创");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    int gc_id = 0;
};
