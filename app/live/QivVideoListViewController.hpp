#pragma once
// The list of art videos; `gc_id` is the goods class that filters it.
// A placeholder until the list's own work: its title, an empty page and the
// way back.

#include "app/widgets/QivPlaceholderViewController.hpp"

class QivVideoListViewController : public QivPlaceholderViewController {
public:
    void init() override { initWithName("QivVideoListViewController", "艺术视频"); }

    int gc_id = 0;
};
