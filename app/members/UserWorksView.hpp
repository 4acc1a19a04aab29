#pragma once
// A member's works ("作品集"): up to four series tiles, paintings, exhibitions,
// videos and originals in that order, each present only when its cover is.
// The tiles stack from y 47 with a gap of 20 under each; the block grows with
// them as their covers load and tells its height through its callback.

#include <memory>
#include <string>

#include "app/members/SeriesView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class UserWorksViewDelegate {
public:
    virtual ~UserWorksViewDelegate() = default;
    // A tile was tapped: its series name.
    virtual void seriesViewClicked(const std::string& series) = 0;
};

class UserWorksView : public ui::View {
public:
    using HeightChange = SeriesView::HeightChange;
    static constexpr double kTilesTop = 47;
    static constexpr double kTileGap = 20;

    // Whether the member has a cover of any series (so a works block at all).
    static bool hasWorks(const MemberModel& member);

    void initWithFrame_memberModel(const gfx::Rect& frame, const MemberModelPtr& member, HeightChange heightChange);
    // Re-stacks the tiles, takes the height they need and tells `block` of it.
    void relayoutWithBlock(const HeightChange& block);
    void seriesViewClicked(SeriesView& tile);

    void setDelegate(std::weak_ptr<UserWorksViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<SeriesView> huihuaView;
    std::shared_ptr<SeriesView> zhanlanView;
    std::shared_ptr<SeriesView> yingxianghuaView;
    std::shared_ptr<SeriesView> yuanchuangView;
    int count = 0;

private:
    std::weak_ptr<UserWorksViewDelegate> delegate_;
    HeightChange heightChange_;
};
