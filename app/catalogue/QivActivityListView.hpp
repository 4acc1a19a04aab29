#pragma once
// The home page's banner section: the exhibitions and activities as an
// endless, self-advancing carousel under a header.

#include <memory>

#include "app/catalogue/QivHomeSectionHeader.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/widgets/AdView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class QivActivityListView : public ui::View, public AdViewDelegate {
public:
    static constexpr double kHeaderHeight = 56;
    // The carousel's height for a width.
    static double heightForCellWithData(double width) { return static_cast<float>(width * 0.652f); }

    void initWithFrame(const gfx::Rect& frame) override;

    // An empty list keeps the banners shown before; either way the carousel
    // starts again from the first banner.
    void loadlCellData(const ActivityModelList& activities);
    void onClickActivityHeader();

    base::Callback<void(const ActivityModelList& activities)> onClickActivityHeaderCallBack;
    base::Callback<void(const ActivityModelPtr& activity)> onClickActivityModelCallBack;

    const std::shared_ptr<AdView>& adView() const { return adView_; }
    const ActivityModelList& activityList() const { return activityList_; }
    const std::shared_ptr<ui::Button>& headerBtn() const { return headerView_->headerBtn(); }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

    std::size_t numberOfImagesInAdView(AdView& view) override;
    Item imageForAdViewe_atIndex(AdView& view, std::size_t index) override;
    void adView_clickedAtIndex(AdView& view, std::size_t index) override;

private:
    void layoutHeader();
    void reloadAdViewWithHeight(float height);

    std::shared_ptr<QivHomeSectionHeader> headerView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::View> tableHeadPanel_;
    std::shared_ptr<AdView> adView_;
    ActivityModelList activityList_;
    ActivityModelPtr activityModel_;
};
