#pragma once
// The home page, first screen of the "首页" tab (storyboard "HomePage", scene
// "NewHomePage"). Its sections come with the catalogue's own work.

#include "platform/ui/ViewController.hpp"

class QivNewHomePageController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
};
