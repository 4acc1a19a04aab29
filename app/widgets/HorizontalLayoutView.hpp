#pragma once
// Lays its participating subviews (tag kLayoutParticipantTag) side by side
// from the left in the order of their left edges and takes their total width
// (whole points, cut toward zero after each width). The row of the image
// gallery strip.

#include <memory>
#include <vector>

#include "app/widgets/ParticipantLayoutView.hpp"

class HorizontalLayoutView : public ParticipantLayoutView<ui::View> {
public:
    HorizontalLayoutView() : ParticipantLayoutView(LayoutParticipants::Axis::Horizontal) {}

    // Every subview, by the x of its frame's origin, ascending (stable).
    std::vector<std::shared_ptr<ui::View>> sortedByLeftEdge() const;
    std::vector<float> subViewWidths() const { return participants_.extents(); }

    void layoutSubviews() override;

protected:
    // Only a change of width re-lays the row.
    void participantFrameChanged(ui::View& view) override;
};
