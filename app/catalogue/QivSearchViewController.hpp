#pragma once
// Goods search, opened from the home page's search control.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivSearchViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("搜索");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }
};
