#pragma once
// The picked pictures in a pager that is pushed rather than presented: each
// page is followed by a 20-point gap, so the pager is 20 points wider than the
// screen and moves left by the gap while it shows the last of several pages.

#include "app/feed/PicBrowserOfAddImgViewController.hpp"

class PicBrowserViewController : public PicBrowserOfAddImgViewController {
public:
    static constexpr double kGap = 20;

    // Full screen: the navigation bar goes while it shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    double lineSpacing() const override { return kGap; }
    gfx::Rect pagerFrame() const override;
    void styleCell(ui::CollectionViewCell& cell, int row) const override;
    void placePager(long page) override;
    void close() override;

private:
    bool barWasHidden_ = false;
};
