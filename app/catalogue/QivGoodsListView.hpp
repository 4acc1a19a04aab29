#pragma once
// The family of the home page's goods sections: a header (icon, short
// separator, title, arrow) over a strip of goods pictures that scrolls
// sideways, each picture at the strip's full height in its own aspect. A tap
// on a picture hands the goods over, a tap on the header the whole list. The
// members differ only in their header's measures and title.

#include <memory>
#include <string>
#include <vector>

#include "app/catalogue/QivHomeSectionHeader.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

class QivGoodsListView : public ui::View {
public:
    static constexpr int kGoodsButtonTag = 19999;
    static constexpr double kStripHeight = 150;

    // The goods and its first-level class (1 painting, 2 video, 3 original).
    using ModelCallBack = base::Callback<void(const GoodsModelPtr& goods, int gc_id_1)>;
    using HeaderCallBack = base::Callback<void(const GoodsModelList& goods)>;

    void initWithFrame(const gfx::Rect& frame) override;

    // Lays out the header and fills the strip; an empty list keeps the goods
    // shown before (and an empty strip).
    void loadlCellData(const GoodsModelList& goods);
    static double heightForCellWithData() { return 197; }

    void onClickHeader();
    void onClickGoods(ui::Button& button);

    ModelCallBack onClickModelCallBack;
    HeaderCallBack onClickHeaderCallBack;

    const GoodsModelList& goodsList() const { return goodsList_; }
    const GoodsModelPtr& goodsModel() const { return goodsModel_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<QivHomeSectionHeader>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::Button>& headerBtn() const { return headerView_->headerBtn(); }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

protected:
    struct Style {
        double headerHeight;  // H
        double stripTop;      // C
        double titleGap;      // T
        std::string title;
    };
    // `iconName` is the picture before the title.
    QivGoodsListView(Style style, std::string iconName)
        : style_(std::move(style)), iconName_(std::move(iconName)) {}

  private:
    void layoutHeader();
    void pictureArrived(const ui::ImageView& imageView, int index);

    Style style_;
    std::string iconName_;
    std::shared_ptr<QivHomeSectionHeader> headerView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::ImageView>> pictureViews_;
    GoodsModelList goodsList_;
    GoodsModelPtr goodsModel_;
};
