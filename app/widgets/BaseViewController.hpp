#pragma once
// The base of the chat screens that lay out their own views from the top of
// the screen: their view starts below the navigation bar and ends above the
// tab bar, so a search bar at y 0 is never hidden under a bar.

#include "platform/ui/ViewController.hpp"

class BaseViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
};
