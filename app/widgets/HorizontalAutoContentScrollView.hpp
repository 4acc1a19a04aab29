#pragma once
// A scroll view whose content width follows the rightmost edge (whole points,
// cut toward zero) of its visible participating subviews; the content height
// is left as it is. Holds the gallery strip's HorizontalLayoutView.

#include <vector>

#include "app/widgets/ParticipantLayoutView.hpp"
#include "platform/ui/ScrollView.hpp"

class HorizontalAutoContentScrollView : public ParticipantLayoutView<ui::ScrollView> {
public:
    HorizontalAutoContentScrollView() : ParticipantLayoutView(LayoutParticipants::Axis::Horizontal) {}

    std::vector<float> subViewWidths() const { return participants_.extents(); }

    void layoutSubviews() override;
};
