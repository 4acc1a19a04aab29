#pragma once
// The member's résumé ("个人履历") under the header of a member's main page:
// its text in a white box, grey "尚未添加个人履历" when there is none. It sets
// its own height from the text.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Label;
}

class UserResumeView : public ui::View {
public:
    static constexpr const char* kNoResume = "尚未添加个人履历";
    // Where the box starts and what it adds around the text.
    static constexpr double kBoxTop = 68;
    static constexpr double kBoxPadding = 24;

    void initWithFrame(const gfx::Rect& frame) override;
    void refleshView(const MemberModelPtr& member);

    std::shared_ptr<ui::View> resumeView;
    std::shared_ptr<ui::Label> resumeLable;
};
