#pragma once
// The heading "我的动态" above the dynamics of a member's main page, on every
// member's page. Its button carries the member for whatever opens the
// member's dynamics list; the heading itself wires nothing to it.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class CusButton;

class DynamicTitleView : public ui::View {
public:
    static constexpr double kHeight = 66;
    // The system grey of the subtitles (and of an empty résumé).
    static constexpr gfx::Color kSubtitleGrey = gfx::Color::fromWhite(0.5);

    void initWithFrame_memberModel(const gfx::Rect& frame, const MemberModelPtr& member);

    // A block's title in F(24) at `origin`, `titleHeight` high, and its Latin
    // subtitle in grey F(20) 5 points under it, as the blocks of the page head
    // themselves.
    static void addHeading(ui::View& block, const std::string& title, const std::string& subtitle, gfx::Point origin,
                           double titleHeight, double width = 0);

    std::shared_ptr<CusButton> userDynamicBt;
};
