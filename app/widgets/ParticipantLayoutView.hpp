#pragma once
// The common part of the views that lay out their participating subviews
// themselves: participants are recorded when added (or, for those already
// inside, when the view moves to a superview) and forgotten when removed.
// A change of a participant's frame or visibility lays the view out at once,
// so code that reads a frame right after hiding or resizing a section sees
// the closed-up stack and the scrollable extent that follows it.

#include <memory>
#include <vector>

#include "app/widgets/LayoutParticipants.hpp"
#include "platform/ui/View.hpp"

template <class Base>
class ParticipantLayoutView : public Base {
public:
    // Records a participating view (no effect on others or on one recorded).
    void addSubview2(const std::shared_ptr<ui::View>& view) { participants_.adopt(view); }
    // Forgets a recorded view.
    void removeSubView2(ui::View& view) { participants_.forget(view); }
    // The recorded participants, in the order they were recorded.
    std::vector<std::shared_ptr<ui::View>> obSubViews() const { return participants_.views(); }

protected:
    explicit ParticipantLayoutView(LayoutParticipants::Axis axis)
        : participants_(
              axis, [this](ui::View& view, const gfx::Rect&, const gfx::Rect&) { participantFrameChanged(view); },
              [this](ui::View&) { this->layoutSubviews(); }) {}

    // By default any frame assignment lays out again.
    virtual void participantFrameChanged(ui::View&) { this->layoutSubviews(); }

    void didAddSubview(const std::shared_ptr<ui::View>& view) override {
        Base::didAddSubview(view);
        participants_.adopt(view);
    }
    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override {
        Base::willMoveToSuperview(superview);
        this->setNeedsDisplay();
        for (const auto& view : this->subviews()) participants_.adopt(view);
    }
    void willRemoveSubview(const std::shared_ptr<ui::View>& view) override {
        participants_.forget(*view);
        Base::willRemoveSubview(view);
    }

    LayoutParticipants participants_;
};
