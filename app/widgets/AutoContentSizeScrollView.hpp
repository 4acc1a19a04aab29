#pragma once
// A scroll view whose content height follows the lowest bottom edge (whole
// points, cut toward zero) of its visible participating subviews; the content
// width is left as it is. Holds a LinerLayoutVIew tagged kLayoutParticipantTag
// so that a screen of changing sections scrolls exactly as far as it reaches.

#include "app/widgets/ParticipantLayoutView.hpp"
#include "platform/ui/ScrollView.hpp"

class AutoContentSizeScrollView : public ParticipantLayoutView<ui::ScrollView> {
public:
    AutoContentSizeScrollView() : ParticipantLayoutView(LayoutParticipants::Axis::Vertical) {}

    std::vector<float> subViewHeights() const { return participants_.extents(); }

    void layoutSubviews() override;
    void layoutSubviews2() { layoutSubviews(); }
};
