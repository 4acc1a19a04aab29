#pragma once
// The full-screen player of a bought video (nib "QivVideoBrowserViewController").
// Its playback comes with the live video's own work; until then it keeps the
// address it was given.

#include <string>

#include "platform/ui/ViewController.hpp"

class QivVideoBrowserViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    std::string videoUrl;
};
