#pragma once
// A scrolling grid whose items a layout places. Like the table, it asks its
// data source for counts, lets the layout work out every frame, and builds
// cells only for the items in view, reusing those that scroll away.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/CollectionViewLayout.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/detail/CellPool.hpp"

namespace ui {

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int collectionView_numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                     const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionView_didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionView_willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
};

class CollectionView : public ScrollView {
public:
    CollectionView();
    ~CollectionView() override;

    // With a flow layout.
    void initWithFrame(const gfx::Rect& frame) override;
    void initWithFrame_collectionViewLayout(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void reloadData();
    int numberOfSections() const { return static_cast<int>(counts_.size()); }
    int numberOfItemsInSection(int section) const;

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    void registerCell(CellFactory factory, const std::string& identifier);
    // The class T is made with makeView<T>().
    template <typename T>
    void registerClass(const std::string& identifier) {
        registerCell([] { return makeView<T>(); }, identifier);
    }
    // Always a cell: a free one, a registered one, or (logged) a plain one.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                              const IndexPath& indexPath);
    // A cell of the class registered for `identifier`, typed: a free one, else a
    // new one. Asking for a class the identifier's cells are not (nor derive
    // from), or for an identifier with no class registered, is a programming
    // error: it throws std::logic_error naming the identifier and the classes.
    template <typename T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
        return detail::checkedCell<T>(takeCell(identifier), "collection view", identifier, indexPath);
    }

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point point) const;
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    // In code: the delegate hears nothing.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    // What a tap on an item does: selection, and the delegate told.
    void tapItemAtIndexPath(const IndexPath& indexPath);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);

    // The layout's way of asking for a new pass.
    void invalidateLayout(Passkey<CollectionViewLayout>);

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    void tapEnded(const Touch& touch) override;

private:
    // A free cell of that identifier, else a registered one, else null.
    std::shared_ptr<CollectionViewCell> takeCell(const std::string& identifier);
    bool isValid(const IndexPath& indexPath) const;
    void loadData();
    void prepareLayout();
    void tile();
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell) { pool_.enqueue(cell); }

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::vector<int> counts_;
    detail::CellPool<CollectionViewCell> pool_;
    std::map<std::string, CellFactory> factories_;
    std::set<IndexPath> selected_;
    std::shared_ptr<View> backgroundView_;
    double preparedWidth_ = -1;
    double preparedHeight_ = -1;
    bool loaded_ = false;
    bool layoutValid_ = false;
    bool loading_ = false;
    bool tiling_ = false;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
};

}  // namespace ui
