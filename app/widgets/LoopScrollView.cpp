/*
 * Shows the pages through up to three holders and recentres after a move. reloadData() asks the
 * delegate for the count, builds the holders and fills them around currentIndex_. A finished drag
 * or automatic advance ends in scrollToViewAtIndex(), which stores the new index, puts its view in
 * the middle holder and refills the neighbours. Views come from the delegate through a cache keyed
 * by virtual index, which lasts until the next reload. The automatic advance is a chain of delayed
 * tasks on the main run loop, each posting the next.
 */
#include "app/widgets/LoopScrollView.hpp"

#include "app/foundation/UIView+Additions.hpp"
#include "platform/base/RunLoop.hpp"

void LoopScrollView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    scrollView_ = ui::makeView<ui::ScrollView>(bounds());
    scrollView_->setPagingEnabled(true);
    scrollView_->setBackgroundColor(gfx::Color::clear());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedSelf<LoopScrollView>()));
    addSubview(scrollView_);

    pageControl_ = ui::makeView<ui::PageControl>({0, frame.origin.y + frame.height() - 35, frame.width(), 30});
    pageControl_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    pageControl_->setUserInteractionEnabled(false);
    addSubview(pageControl_);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<LoopScrollView>(), &LoopScrollView::tapped);
    addGestureRecognizer(tap);
}

void LoopScrollView::setShowPageControl(bool show) {
    showPageControl_ = show;
    pageControl_->setHidden(!show);
}

void LoopScrollView::setautoPlay(bool on) {
    autoPlay_ = on;
    if (on) startAutoPlay();
}

std::size_t LoopScrollView::pageIndexAfterIndex(std::size_t index) const {
    if (itemCount_ == 0) return 0;
    // Two pages use four virtual indexes: at index 1 the holders take 0, 1 and 2, which are pages
    // 0, 1 and 0. Index 3 wraps to 0.
    return (index + 1) % (itemCount_ == 2 ? 4 : itemCount_);
}

std::size_t LoopScrollView::pageIndexBeforeIndex(std::size_t index) const {
    // The index is unsigned, so zero must be handled apart: subtracting from it would wrap to a
    // huge number. With five pages, the page before 0 is 4.
    if (index >= 1) return index - 1;
    if (itemCount_ == 2) return 3;
    return itemCount_ == 0 ? 0 : itemCount_ - 1;
}

int LoopScrollView::scrollViewCurrentPostion() const {
    double w = scrollView_->frame().width();
    double x = scrollView_->contentOffset().x;
    // With holders 320 wide, offsets from 0 up to 320 give 0 and those from 320 up to 640 give 1.
    // There is no rounding to the nearest page: 480 is still 1.
    if (x >= 0 && x < w) return 0;
    if (x >= w && x < 2 * w) return 1;
    return 2;
}

void LoopScrollView::setScrollViewPostion(int position) {
    if (position < 0 || position > 2) return;
    scrollView_->setContentOffset({position * scrollView_->frame().width(), 0});
}

void LoopScrollView::clear() {
    // currentIndex_ is left alone here, so an index given to setCurrentIndex() before a reload is
    // the one the reload starts from.
    removeAllSubviews(*scrollView_);
    scrollView_->setContentSize(scrollView_->bounds().size);
    ViewStore_.clear();
    scrollViewPlaceHolders_.clear();
    pageControl_->setNumberOfPages(0);
    itemCount_ = 0;
}

void LoopScrollView::reloadData() {
    // Pending advances are cancelled first, and the new generation disarms one whose animation is
    // already running. This method does not start the advance again.
    stopAutoPlay();
    ++generation_;
    clear();
    auto source = delegate();
    if (!source) return;
    itemCount_ = source->numberOfPageInLoopScrollView(*this);

    // One page gets a single holder and so has nowhere to scroll; two or more get three.
    std::size_t holders = itemCount_ > 1 ? 3 : itemCount_;
    if (holders == 0) return;
    const double w = scrollView_->frame().width();
    const double h = scrollView_->frame().height();
    scrollView_->setContentSize({static_cast<double>(holders) * w, h});
    for (std::size_t k = 0; k < holders; ++k) {
        auto holder = ui::makeView({static_cast<double>(k) * w, 0, w, h});
        holder->setBackgroundColor(gfx::Color::clear());
        scrollView_->addSubview(holder);
        scrollViewPlaceHolders_.push_back(holder);
    }
    dealWithPageControl();
    setScrollViewContentWithIndex(currentIndex_);
}

void LoopScrollView::dealWithPageControl() {
    if (itemCount_ == 0) return;
    pageControl_->setNumberOfPages(static_cast<int>(itemCount_));
    // The dots count real pages: with two pages, virtual index 3 lights dot 1.
    pageControl_->setCurrentPage(static_cast<int>(currentIndex_ % itemCount_));
    double width = pageControl_->sizeForNumberOfPages(static_cast<int>(itemCount_)).width;
    double x = 0;
    // In a view 320 wide with dots 40 wide, x is 8, 140 or 272 for left, centre and right.
    switch (pageControlPostion_) {
        case 0:
            x = 8;
            break;
        case 1:
            x = (frame().width() - width) / 2;
            break;
        case 2:
            x = frame().width() - width - 8;
            break;
        default:
            break;
    }
    pageControl_->setFrame({x, frame().height() - 30, width, 30});
}

void LoopScrollView::setScrollViewContentWithIndex(std::size_t index) {
    if (itemCount_ < index) return;
    if (itemCount_ == 1) {
        replaceViewAtPostin(0, 0);
    } else if (itemCount_ >= 2) {
        setScrollViewPostion(1);
        replaceViewAtPostin(0, pageIndexBeforeIndex(index));
        replaceViewAtPostin(1, index);
        replaceViewAtPostin(2, pageIndexAfterIndex(index));
    }
}

std::shared_ptr<ui::View> LoopScrollView::viewAtIndex(std::size_t index) {
    // The key is the virtual index, not the page. With two pages, indexes 0 and 2 thus hold
    // separate views of page 0, which can sit in two holders at once. A null view is not stored,
    // so the delegate is asked again next time.
    if (auto it = ViewStore_.find(index); it != ViewStore_.end()) return it->second;
    auto source = delegate();
    if (!source || itemCount_ == 0) return nullptr;
    auto view = source->viewForLoopScrollView(*this, index % itemCount_);
    if (view) ViewStore_[index] = view;
    return view;
}

void LoopScrollView::replaceViewAtPostin(std::size_t position, std::size_t index) {
    if (position >= scrollViewPlaceHolders_.size()) return;
    auto view = viewAtIndex(index);
    auto& holder = scrollViewPlaceHolders_[position];
    removeAllSubviews(*holder);
    if (view) holder->addSubview(view);
}

void LoopScrollView::scrollToViewAtIndex(std::size_t index) {
    currentIndex_ = index;
    if (itemCount_ > 0) pageControl_->setCurrentPage(static_cast<int>(index % itemCount_));
    if (itemCount_ > 1) {
        if (scrollViewCurrentPostion() != 1) {
            // The order matters: the new page goes into the middle holder and the offset jumps
            // there before the outer holders are refilled, so the holder the member was looking at
            // does not change to another page while it shows. Going forward from index 4 of five
            // pages, the middle gets 0, then the left gets 4 and the right 1.
            replaceViewAtPostin(1, index);
            setScrollViewPostion(1);
        }
        replaceViewAtPostin(0, pageIndexBeforeIndex(index));
        replaceViewAtPostin(2, pageIndexAfterIndex(index));
    }
    auto source = delegate();
    if (source && itemCount_ > 0) source->loopScrollView_didScrollToIndex(*this, index % itemCount_);
}

void LoopScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (itemCount_ == 1) {
        currentIndex_ = static_cast<std::size_t>(scrollViewCurrentPostion());
        pageControl_->setCurrentPage(static_cast<int>(currentIndex_));
        return;
    }
    if (itemCount_ == 0) return;
    std::size_t next = currentIndex_;
    switch (scrollViewCurrentPostion()) {
        case 2:
            next = pageIndexAfterIndex(currentIndex_);
            break;
        case 0:
            next = pageIndexBeforeIndex(currentIndex_);
            break;
        default:
            break;
    }
    // A drag that falls back to the middle holder passes the unchanged index, and the delegate is
    // told of it all the same.
    scrollToViewAtIndex(next);
    reStartAutoPlay();
}

void LoopScrollView::startAutoPlay() {
    if (!autoPlay_) return;
    auto self = weakSelf<LoopScrollView>();
    // The task is posted under this view as its owner, which is what stopAutoPlay() cancels by.
    // The reference is weak, so a waiting task does not keep the view alive.
    base::RunLoop::main().postAfter(autoInterval_, base::bind(self, &LoopScrollView::showNextPage), self);
}

void LoopScrollView::stopAutoPlay() {
    base::RunLoop::main().cancelAll(weakSelf<LoopScrollView>());
}

void LoopScrollView::reStartAutoPlay() {
    // Cancelling first drops the advance already waiting, so the page the member dragged to stays
    // for a full interval.
    stopAutoPlay();
    startAutoPlay();
}

void LoopScrollView::showNextPage() {
    // With fewer than two pages nothing more is posted, so the chain ends here.
    if (itemCount_ < 2) return;
    const unsigned generation = generation_;
    ui::View::animate(
        kAdvanceAnimation, [this] { setScrollViewPostion(2); },
        base::bind(weakSelf<LoopScrollView>(), [generation](LoopScrollView& view, bool) {
            // A reload during the animation raises generation_, and this completion then leaves
            // the new pages where they are. Otherwise it does what a finished drag does: it makes
            // the next index current and recentres.
            if (view.generation_ == generation) view.scrollToViewAtIndex(view.pageIndexAfterIndex(view.currentIndex_));
        }));
    auto self = weakSelf<LoopScrollView>();
    // The interval runs from the start of the animation, so with the default values a page rests
    // for about 1.75 of its 2 seconds.
    base::RunLoop::main().postAfter(autoInterval_, base::bind(self, &LoopScrollView::showNextPage), self);
}

void LoopScrollView::tapped() {
    auto source = delegate();
    // The delegate gets the page, not the virtual index: with two pages, a tap at index 3 reports
    // page 1.
    if (source && itemCount_ > 0) source->loopScrollView_clickedAtIndex(*this, currentIndex_ % itemCount_);
}
