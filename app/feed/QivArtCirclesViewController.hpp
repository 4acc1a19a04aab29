#pragma once
// The art-circle feed, first screen of the "朋友圈" tab (storyboard
// "ArtCircles", scene "ArtCircles"). Its posts come with the feed's own work.

#include "platform/ui/ViewController.hpp"

class QivArtCirclesViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
};
