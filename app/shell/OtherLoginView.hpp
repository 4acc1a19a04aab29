#pragma once
// The row of social-platform buttons under the login form: Sina Weibo, QQ and WeChat.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class OtherLoginViewDelegate {
public:
    virtual ~OtherLoginViewDelegate() = default;
    virtual void tsinaClicked() {}
    virtual void qqClicked() {}
    virtual void weixinClicked() {}
};

class OtherLoginView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Button> tsinaBt;
    std::shared_ptr<ui::Button> qqBt;
    std::shared_ptr<ui::Button> weixinBt;
    std::weak_ptr<OtherLoginViewDelegate> delegate;

private:
    std::shared_ptr<ui::Button> platformButton(double x, const char* image, const char* highlighted,
                                               void (OtherLoginViewDelegate::*tapped)());
};
