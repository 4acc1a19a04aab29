#pragma once
// Stacks its participating subviews (tag kLayoutParticipantTag) from top to
// bottom in the order of their top edges and takes their total height, so a
// long screen is built from sections that only change height or hide:
//
//   auto stack = ui::makeView<LinerLayoutVIew>({0, 0, 320, 0});
//   stack->setTag(kLayoutParticipantTag);      // inside an AutoContentSizeScrollView
//   section->setTag(kLayoutParticipantTag);
//   stack->addSubview(section);
//   section->setHidden(true);                  // the stack closes up at once
//
// Positions and the total are whole points, cut toward zero at every step.

#include <memory>
#include <vector>

#include "app/widgets/ParticipantLayoutView.hpp"

class LinerLayoutVIew : public ParticipantLayoutView<ui::View> {
public:
    LinerLayoutVIew() : ParticipantLayoutView(LayoutParticipants::Axis::Vertical) {}

    // Every subview, by the y of its frame's origin, ascending (stable).
    std::vector<std::shared_ptr<ui::View>> paixu() const;
    // The heights last recorded for obSubViews().
    std::vector<float> subViewHeights() const { return participants_.extents(); }

    void layoutSubviews() override;
    void layoutSubviews2() { layoutSubviews(); }

protected:
    // Only a change of height re-stacks: moving a section, as the stacking
    // itself does, must not set it off again.
    void participantFrameChanged(ui::View& view) override;
};
