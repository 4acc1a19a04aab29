#pragma once
// The hall of VR exhibitions.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewVrViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("VR展厅");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }
};
