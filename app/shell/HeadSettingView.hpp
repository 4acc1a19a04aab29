#pragma once
// The avatar row of the personal settings page: "头像", the avatar where the
// other rows have their picture, and the arrow.

#include <memory>
#include <string>

#include "app/shell/SettingItemView.hpp"

class HeadSettingView : public SettingItemView {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Places the avatar and the arrow and loads the avatar from `avatarURL`.
    void refleshView(const std::string& avatarURL);

    const std::shared_ptr<ui::ImageView>& avatarView() const { return itemImageView; }
};
