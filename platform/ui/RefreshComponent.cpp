#include "platform/ui/RefreshComponent.hpp"

#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

RefreshComponent::~RefreshComponent() {
    if (auto sv = scrollView_.lock()) {
        sv->contentOffsetObservers().removeAll(this);
        sv->draggingObservers().removeAll(this);
        sv->contentSizeObservers().removeAll(this);
        sv->frameObservers().removeAll(this);
    }
}

void RefreshComponent::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    stateLabel_ = makeView<Label>();
    stateLabel_->setFont(gfx::Font::system(13));
    stateLabel_->setTextColor(gfx::Color::darkGray());
    stateLabel_->setTextAlignment(gfx::TextAlignment::Center);
    stateLabel_->setText(textForState(state_));
    addSubview(stateLabel_);
}

void RefreshComponent::layoutSubviews() {
    if (stateLabel_) stateLabel_->setFrame(bounds());
}

void RefreshComponent::attach(const std::shared_ptr<ScrollView>& scrollView, Passkey<ScrollView>) {
    scrollView_ = scrollView;
    // A short list must still be pullable.
    scrollView->setAlwaysBounceVertical(true);
    scrollView->contentOffsetObservers().add([this](const gfx::Point&, const gfx::Point&) { offsetChanged(); }, this);
    scrollView->draggingObservers().add(
        [this](bool, bool dragging) {
            if (!dragging) dragEnded();
        },
        this);
    scrollView->contentSizeObservers().add(
        [this](const gfx::Size&, const gfx::Size&) {
            if (auto sv = scrollView_.lock()) placeInScrollView(*sv);
        },
        this);
    scrollView->frameObservers().add(
        [this](const gfx::Rect&, const gfx::Rect&) {
            if (auto sv = scrollView_.lock()) placeInScrollView(*sv);
        },
        this);
    placeInScrollView(*scrollView);
}

void RefreshComponent::detach(Passkey<ScrollView>) {
    auto sv = scrollView_.lock();
    if (!sv) return;
    if (isRefreshing()) endRefreshing();
    sv->contentOffsetObservers().removeAll(this);
    sv->draggingObservers().removeAll(this);
    sv->contentSizeObservers().removeAll(this);
    sv->frameObservers().removeAll(this);
    scrollView_.reset();
}

void RefreshComponent::setState(RefreshState state) {
    if (state_ == state) return;
    state_ = state;
    if (stateLabel_) stateLabel_->setText(textForState(state));
    if (auto sv = scrollView_.lock()) placeInScrollView(*sv);
}

void RefreshComponent::offsetChanged() {
    auto sv = scrollView_.lock();
    if (!sv || !sv->isDragging()) return;
    if (state_ != RefreshState::Idle && state_ != RefreshState::Pulling) return;
    bool pastThreshold = canPull(*sv) && pullDistance(*sv) >= bounds().height();
    setState(pastThreshold ? RefreshState::Pulling : RefreshState::Idle);
}

void RefreshComponent::dragEnded() {
    if (state_ == RefreshState::Pulling) beginRefreshing();
}

void RefreshComponent::beginRefreshing() {
    if (running_ || state_ == RefreshState::Refreshing || state_ == RefreshState::NoMoreData) return;
    auto self = sharedView();
    setState(RefreshState::Refreshing);
    if (auto sv = scrollView_.lock()) {
        openInset_ = openAmount(*sv);
        addInset(*sv, openInset_);
        if (!sv->isDragging()) revealOpenStrip(*sv);
    }
    if (!action_) return;
    // The action may end the refresh at once, or begin another pull.
    running_ = true;
    auto action = action_;
    action();
    running_ = false;
}

void RefreshComponent::endRefreshing() {
    if (state_ != RefreshState::Refreshing) return;
    closeStrip(RefreshState::Idle);
}

void RefreshComponent::closeStrip(RefreshState next) {
    auto sv = scrollView_.lock();
    double opened = openInset_;
    openInset_ = 0;
    if (sv && opened != 0) addInset(*sv, -opened);
    setState(next);
}

}  // namespace ui
