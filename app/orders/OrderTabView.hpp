#pragma once
// The row of status tabs over the order and refund lists: an icon and a
// caption a tab, the chosen one in the accent colour with a bar sliding under
// it. It only says which tab was chosen (also the one already chosen, which
// the lists take as "load it again"); what a tab loads is the list's.

#include <memory>
#include <vector>

#include "app/orders/ImageLableButton.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/View.hpp"

class OrderTabViewDelegate {
public:
    virtual ~OrderTabViewDelegate() = default;
    // The tab's index, from 0.
    virtual void statusButtonClickedWithTag(int tag) = 0;
};

class OrderTabView : public ui::View {
public:
    static constexpr int kTabTagBase = 8888;
    static constexpr double kBarHeight = 3;
    static constexpr double kLineSlideSeconds = 0.2;
    static const gfx::Color kCaptionColor;
    static const gfx::Color kAccentColor;

    // One object a tab, in order, with "title", "img" (icon) and "selectedimg"
    // (icon when chosen); the first tab starts chosen.
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, base::Value imageArray);
    void statusButtonClicked(ImageLableButton& button);

    std::shared_ptr<OrderTabViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<OrderTabViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const base::Value& imageArray() const { return imageArray_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
    // The tab of an index; null past the last.
    std::shared_ptr<ImageLableButton> tabAt(int index);

private:
    void redraw(ImageLableButton& button, bool chosen) const;
    double tabWidth() const;

    std::weak_ptr<OrderTabViewDelegate> delegate_;
    base::Value imageArray_ = base::Value::array();
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::View> bottomView_;
};
