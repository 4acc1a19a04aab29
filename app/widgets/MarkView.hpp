#pragma once
// A transparent cover that catches every tap over what it covers and tells
// its delegate, which closes the keyboard.

#include <memory>

#include "platform/ui/View.hpp"

class MarkViewDelegate {
public:
    virtual ~MarkViewDelegate() = default;
    virtual void markViewClicked() {}
};

class MarkView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    void viewClicked();

    std::shared_ptr<MarkViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MarkViewDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    // Weak: the screen that owns the cover is its delegate.
    std::weak_ptr<MarkViewDelegate> delegate_;
};
