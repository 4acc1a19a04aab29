#pragma once
// A live room's text input: one text field that grows with its text (36 to
// 90 points, the bar 46 to 100) and rides on the keyboard, keeping its bottom
// edge. The return key sends; there are no other buttons.

#include <memory>

#include "app/chat/MessageToolBarBase.hpp"

using QivHXMessageToolBarDelegate = MessageToolBarDelegate;

class QivHXMessageToolBar : public MessageToolBarBase {
public:
    static constexpr double defaultHeight = kDefaultHeight;
    static constexpr double kLargestFieldHeight = 90;

    QivHXMessageToolBar() : MessageToolBarBase(kLargestFieldHeight) {}
    void initWithFrame(const gfx::Rect& frame) override;
    double getTextViewContentH(const ui::TextView& textView) const override;
    void buttonAction() {}
    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::weak_ptr<QivHXMessageToolBarDelegate> delegate;
    double version = 0;

protected:
    std::shared_ptr<MessageToolBarDelegate> barDelegate() const override { return delegate.lock(); }
};
