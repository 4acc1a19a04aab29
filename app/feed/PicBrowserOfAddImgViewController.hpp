#pragma once
// The pictures picked for a new post, one a page, full screen, with the
// counter "n/total" and a delete button. It works on the grid's own tiles: a
// deletion takes the tile out of the grid at once, and on closing the grid
// rebuilds itself from what is left.

#include <memory>

#include "app/feed/SZAddImage.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

class PicBrowserOfAddImgViewController : public ui::ViewController,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate,
                                         public ui::CollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboard = "PickerBroeserOfAIMG";
    static constexpr const char* kIdentifier = "PicBrowSerId";

    // The browser from its storyboard, over `owner`, on the grid's own tiles,
    // telling `grid` when it closes.
    static std::shared_ptr<PicBrowserOfAddImgViewController> presentFrom(
        ui::ViewController& owner, const GridTilesPtr& tiles, long index,
        std::weak_ptr<PicBrowserViewControllerdelegate> grid);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setCurrentIndexView(long index) { currentIndexView = index; }
    void setImageArray(GridTilesPtr tiles) { imageArray = std::move(tiles); }
    void setDelegate(std::weak_ptr<PicBrowserViewControllerdelegate> delegate) { delegate_ = std::move(delegate); }

    void doExitAction();
    void doDeleteAction();
    void UpdateTitlleView();
    void reloadData();
    void originLayout();

    // Built the first time it is read.
    std::shared_ptr<ui::CollectionView> collectionView();

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override;
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    std::optional<gfx::Size> collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                         ui::CollectionViewLayout& layout,
                                                                         const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    long currentIndexView = 0;
    GridTilesPtr imageArray;
    std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout;
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Label> lableDes;
    std::shared_ptr<ui::Button> exitBtn;
    std::shared_ptr<ui::Button> deletteBtn;

protected:
    // What the gapped pager does differently.
    virtual double lineSpacing() const { return 0; }
    virtual gfx::Rect pagerFrame() const;
    virtual void styleCell(ui::CollectionViewCell& cell, int row) const;
    // Where the pager sits while showing `page` (of the offset's nearest page).
    virtual void placePager(long) {}
    virtual double pageWidth() const;
    virtual void close();

    std::shared_ptr<PicBrowserViewControllerdelegate> delegate() const { return delegate_.lock(); }
    long tileCount() const { return imageArray ? static_cast<long>(imageArray->size()) : 0; }

private:
    std::weak_ptr<ui::CollectionView> collectionView_;
    // Holds the pager: the view only keeps it while it is its subview.
    std::shared_ptr<ui::CollectionView> ownedCollectionView_;
    std::weak_ptr<PicBrowserViewControllerdelegate> delegate_;
};
