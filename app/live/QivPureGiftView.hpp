#pragma once
// The gift panel's grid: pages of eight gifts, four by two, side by side in a
// paging scroll view, with dots for the pages. Tapping a gift selects it
// (and only it); tapping the selected gift again selects none.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"

class QivPureGiftView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static constexpr int kPerPage = 8;
    static constexpr double kHeight = 195;
    static constexpr const char* kCellId = "collCell";

    void bindClassesDatasWithBlock(base::Callback<void(const GiftModelPtr&)> block,
                                   const std::vector<GiftModelPtr>& classesDatas);
    void setGoodsClassessModels(const std::vector<GiftModelPtr>& models);
    // The gift at a page's item, as a tap picks it.
    void selectGiftAt(int page, int item);

    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;
    void layoutSubviews() override;

    int collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                 const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::shared_ptr<ui::ScrollView> mainScorllView;
    std::vector<std::shared_ptr<ui::CollectionView>> collectionViews;
    std::shared_ptr<ui::PageControl> page;
    std::vector<GiftModelPtr> goodsClassessModels;
    base::Callback<void(const GiftModelPtr&)> selectGiftClickBlock;

private:
    void build();
    int pageCount() const;
};
