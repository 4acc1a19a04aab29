#pragma once
// The "stretching drop" pull-to-refresh: a drop above the content that
// stretches as the list is pulled down and breaks into a spinner when pulled
// far enough. It watches nothing itself: its screen forwards the scroll view's
// did-scroll and did-end-dragging events to it.

#include <memory>

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class RefreshDropView;
class ScrollView;

class RefreshDropViewDelegate {
public:
    virtual ~RefreshDropViewDelegate() = default;
    virtual void slimeRefreshStartRefresh(RefreshDropView& refreshView) = 0;
};

class RefreshDropView : public View {
public:
    // The pull (points past the top) that breaks the drop and starts a refresh.
    static constexpr double kBreakDistance = 70;
    // The height held open above the content while refreshing.
    static constexpr double kLoadingHeight = 32;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<RefreshDropViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RefreshDropViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The scroll view's own top inset, kept under the drop.
    double upInset() const { return upInset_; }
    void setUpInset(double inset) { upInset_ = inset; }
    // Hides the drop when the pull goes back without breaking it.
    bool slimeMissWhenGoingBack() const { return missWhenGoingBack_; }
    void setSlimeMissWhenGoingBack(bool on) { missWhenGoingBack_ = on; }

    // Looks.
    const gfx::Color& bodyColor() const { return bodyColor_; }
    void setBodyColor(const gfx::Color& color) { bodyColor_ = color; }
    const gfx::Color& skinColor() const { return skinColor_; }
    void setSkinColor(const gfx::Color& color) { skinColor_ = color; }
    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color) { shadowColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double blur) { shadowBlur_ = blur; }

    // Forwarded by the screen from its scroll view's delegate.
    void scrollViewDidScroll();
    void scrollViewDidEndDraging();

    // Starts a refresh with the drop open, as if the member had pulled.
    void setLoadingWithExpansion();
    // Closes the drop; nothing while not loading.
    void endRefresh();
    bool isLoading() const { return loading_; }
    // How far the drop is stretched now, in points.
    double stretch() const { return stretch_; }

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ScrollView> scrollView() const;
    void place();
    void setTopInset(ScrollView& scrollView, double top);

    std::weak_ptr<RefreshDropViewDelegate> delegate_;
    double upInset_ = 0;
    bool missWhenGoingBack_ = false;
    gfx::Color bodyColor_ = gfx::Color::gray();
    gfx::Color skinColor_ = gfx::Color::gray();
    gfx::Color shadowColor_ = gfx::Color::gray();
    double lineWidth_ = 1;
    double shadowBlur_ = 4;
    bool loading_ = false;
    double stretch_ = 0;
};

}  // namespace ui
