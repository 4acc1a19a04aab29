#pragma once
// The play hall of live shows (storyboard "HomePage", scene "pHallVc").
// A placeholder until the hall's own work: its title, an empty page and the
// way back.

#include "app/widgets/QivPlaceholderViewController.hpp"

class QivPlayHallViewController : public QivPlaceholderViewController {
public:
    void init() override { initWithName("QivPlayHallViewController", "直播大厅"); }
};
