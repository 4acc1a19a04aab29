#pragma once
// "查看全部评论及回复" under the first comment lines of a dynamic.

#include "platform/ui/Button.hpp"

class ShowMoreCommentBt : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;
};
