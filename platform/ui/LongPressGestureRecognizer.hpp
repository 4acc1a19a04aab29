#pragma once
// Recognises a finger held still for a while: began once the time has passed,
// changed as it moves, ended when it lifts.

#include "platform/ui/GestureRecognizer.hpp"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer() = default;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

protected:
    void handleBegan(const Touch& touch) override;
    void handleMoved(const Touch& touch) override;
    void handleEnded(const Touch& touch) override;
    void handleCancelled(const Touch& touch) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    gfx::Point start_;
};

}  // namespace ui
