#pragma once
// A text box of the personal settings page: a title over a text view (the
// profile, the résumé).

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"

class UserInfoSettingView : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::TextView> textView;
};
