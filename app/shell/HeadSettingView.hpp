#pragma once
// The avatar row of the personal settings page: "头像", the avatar and an arrow.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class HeadSettingView : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Places the avatar and the arrow and loads the avatar from `avatarURL`.
    void refleshView(const std::string& avatarURL);

    std::shared_ptr<ui::Label> itemLable;
    std::shared_ptr<ui::ImageView> avatarView;
    std::shared_ptr<ui::ImageView> arrawView;
};
