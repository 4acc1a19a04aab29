#pragma once
// An exhibition's preface; `activityModel` is set before it shows.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "app/model/ActivityModel.hpp"

class QivPrefaceViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("展览");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    ActivityModelPtr activityModel;
};
