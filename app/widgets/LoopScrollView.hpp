#pragma once
// An endless pager: any number of pages from a delegate, shown through only
// three holders (previous, current, next) in a paging scroll view that is put
// back on the middle holder after every move. Pages have virtual indexes (page
// = index modulo the count); with two pages the indexes run 0 to 3, so that the
// previous and the next holder never need the same view. It can advance by
// itself on the main run loop.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

class LoopScrollView;

class LoopScrollViewDelegate {
public:
    virtual ~LoopScrollViewDelegate() = default;
    virtual std::size_t numberOfPageInLoopScrollView(LoopScrollView& view) = 0;
    // The view of page `index` (< the count); null leaves its holder empty.
    virtual std::shared_ptr<ui::View> viewForLoopScrollView(LoopScrollView& view, std::size_t index) = 0;
    // Both with the page already reduced modulo the count.
    virtual void loopScrollView_clickedAtIndex(LoopScrollView&, std::size_t) {}
    virtual void loopScrollView_didScrollToIndex(LoopScrollView&, std::size_t) {}
};

class LoopScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kDefaultAutoInterval = 2;
    static constexpr double kAdvanceAnimation = 0.25;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<LoopScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoopScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The current page (the virtual index modulo the count; the raw index while
    // there are no pages).
    std::size_t currentIndex() const { return itemCount_ == 0 ? currentIndex_ : currentIndex_ % itemCount_; }
    void setCurrentIndex(std::size_t index) { currentIndex_ = index; }
    std::size_t itemCount() const { return itemCount_; }

    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    bool showPageControl() const { return showPageControl_; }
    void setShowPageControl(bool show);
    void setPageControlHideWhenSingle(bool hide) { pageControl_->setHidesForSinglePage(hide); }
    void setPageControlCurrentColor(const std::optional<gfx::Color>& color) {
        pageControl_->setCurrentPageIndicatorTintColor(color);
    }
    void setPageControlNormalColor(const std::optional<gfx::Color>& color) {
        pageControl_->setPageIndicatorTintColor(color);
    }
    // 0 left, 1 centre, 2 right.
    int pageControlPostion() const { return pageControlPostion_; }
    void setPageControlPostion(int position) { pageControlPostion_ = position; }

    bool autoPlay() const { return autoPlay_; }
    // Only stores the flag.
    void setAutoPlay(bool on) { autoPlay_ = on; }
    // Stores the flag and, when on, starts the automatic advance.
    void setautoPlay(bool on);
    double autoInterval() const { return autoInterval_; }
    void setAutoInterval(double seconds) { autoInterval_ = seconds; }

    void reloadData();
    void startAutoPlay();
    void stopAutoPlay();
    void reStartAutoPlay();
    void scrollToViewAtIndex(std::size_t index);

    // The index arithmetic, public for the banner's users and its tests.
    std::size_t pageIndexAfterIndex(std::size_t index) const;
    std::size_t pageIndexBeforeIndex(std::size_t index) const;
    // 0, 1 or 2: the holder the offset shows.
    int scrollViewCurrentPostion() const;
    void setScrollViewPostion(int position);
    // The holders, previous, current and next (fewer with fewer pages).
    const std::vector<std::shared_ptr<ui::View>>& scrollViewPlaceHolders() const {
        return scrollViewPlaceHolders_;
    }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    void clear();
    void dealWithPageControl();
    void setScrollViewContentWithIndex(std::size_t index);
    std::shared_ptr<ui::View> viewAtIndex(std::size_t index);
    void replaceViewAtPostin(std::size_t position, std::size_t index);
    void showNextPage();
    void tapped();

    std::weak_ptr<LoopScrollViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::size_t currentIndex_ = 0;
    std::size_t itemCount_ = 0;
    std::map<std::size_t, std::shared_ptr<ui::View>> ViewStore_;
    std::vector<std::shared_ptr<ui::View>> scrollViewPlaceHolders_;
    bool showPageControl_ = true;
    int pageControlPostion_ = 1;
    bool autoPlay_ = false;
    double autoInterval_ = kDefaultAutoInterval;
    // Bumped by every reload, so that an advance animation still running when
    // the pages change does not move the new pages on.
    unsigned generation_ = 0;
};
