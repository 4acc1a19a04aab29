#pragma once
// What the pull-to-refresh header and footer share: a strip laid just outside
// the content of a scroll view that watches its offset and drags, runs its
// action when pulled past its own height and released, and holds itself open
// (by widening the content inset) until told to end.

#include <memory>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/ui/Passkey.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class ScrollView;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

class RefreshComponent : public View {
public:
    // Bound to its screen (base::bind(self, &Screen::reload)), a pull after
    // the screen has gone runs nothing.
    using Action = base::Callback<void()>;

    ~RefreshComponent() override;

    void setRefreshingAction(Action action) { action_ = std::move(action); }
    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }

    // Opens the strip and runs the action, as if the member had pulled.
    // Nothing while already refreshing or out of data.
    void beginRefreshing();
    // Closes the strip and gives the inset back; nothing while idle.
    void endRefreshing();

    // The state's text, shown in the strip.
    const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

    void initWithFrame(const gfx::Rect& frame) override;

    // The scroll view takes the strip in and lets it go.
    void attach(const std::shared_ptr<ScrollView>& scrollView, Passkey<ScrollView>);
    void detach(Passkey<ScrollView>);

protected:
    RefreshComponent() = default;

    // How far past its start the offset is pulled (positive towards the strip).
    virtual double pullDistance(const ScrollView& scrollView) const = 0;
    // How much this strip widens the inset while open, and the edge it widens.
    virtual double openAmount(const ScrollView&) const { return bounds().height(); }
    virtual void addInset(ScrollView& scrollView, double amount) = 0;
    // Shows the open strip after the inset widened.
    virtual void revealOpenStrip(ScrollView& scrollView) = 0;
    virtual void placeInScrollView(ScrollView& scrollView) = 0;
    virtual std::string textForState(RefreshState state) const = 0;
    // Whether a pull may start now (the footer waits for content).
    virtual bool canPull(const ScrollView&) const { return true; }
    void setState(RefreshState state);
    // Gives the inset back and moves to `next`.
    void closeStrip(RefreshState next);
    void layoutSubviews() override;

private:
    void offsetChanged();
    void dragEnded();

    Action action_;
    std::weak_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> stateLabel_;
    RefreshState state_ = RefreshState::Idle;
    // The inset added while open, given back on end.
    double openInset_ = 0;
    bool running_ = false;
};

}  // namespace ui
