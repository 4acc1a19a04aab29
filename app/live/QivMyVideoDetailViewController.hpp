#pragma once
// "影像详细": a page for one bought video, titled and with its back button,
// that shows nothing more yet. No screen opens it.

#include "platform/ui/ViewController.hpp"

class QivMyVideoDetailViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void backButtonClicked();
};
