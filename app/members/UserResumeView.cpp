#include "app/members/UserResumeView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/members/DynamicTitleView.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"

void UserResumeView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    DynamicTitleView::addHeading(*this, "个人履历", "Personal history", {18, 18}, 17);
    resumeView = ui::makeView<ui::View>();
    resumeView->setBackgroundColor(gfx::Color::white());
    resumeLable = ui::makeView<ui::Label>();
    resumeLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    resumeLable->setNumberOfLines(0);
    resumeLable->setBackgroundColor(gfx::Color::clear());
    resumeLable->setFont(DVUtils::getFontWithPX(20));
    resumeView->addSubview(resumeLable);
    addSubview(resumeView);
}

void UserResumeView::refleshView(const MemberModelPtr& member) {
    const std::string resume = member ? member->member_personal_resume : std::string();
    const bool none = resume.empty();
    resumeLable->setText(none ? kNoResume : resume);
    resumeLable->setTextColor(none ? DynamicTitleView::kSubtitleGrey : gfx::Color::black());
    const double W = frame().width();
    const double h = gfx::sizeWithFont(resumeLable->text(), resumeLable->font(), {W - 34, gfx::Size::unlimited().height},
                                       resumeLable->lineBreakMode())
                         .height;
    resumeLable->setFrame({17, 12, W - 34, h});
    resumeView->setFrame({0, kBoxTop, W, h + kBoxPadding});
    setFrame({0, frame().origin.y, W, kBoxTop + h + kBoxPadding});
}
