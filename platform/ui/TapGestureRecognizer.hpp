#pragma once
// Recognises one or more taps in quick succession, each without wandering.

#include "platform/ui/GestureRecognizer.hpp"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    // Taps further apart than this (seconds, on the run loop's clock) start over.
    static constexpr double kMaximumTapInterval = 0.35;
    // A finger that wanders further than this (points) is not tapping.
    static constexpr double kAllowableMovement = 10;

    TapGestureRecognizer() = default;

    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps < 1 ? 1 : taps; }

protected:
    void handleBegan(const Touch& touch) override;
    void handleMoved(const Touch& touch) override;
    void handleEnded(const Touch& touch) override;
    void reset() override;

private:
    int numberOfTapsRequired_ = 1;
    int taps_ = 0;
    gfx::Point start_;
};

}  // namespace ui
