#pragma once
// A banner's combo count: "×" and up to three digits, drawn with the digit
// pictures. Counts of 1000 and more show "999+", as no picture holds more
// than one digit.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

class KLNumberView : public ui::View {
public:
    static constexpr int kMostShown = 999;

    using ui::View::initWithFrame;
    // Shows `start`, ready to count up to `count`.
    void initWithFrame(const gfx::Rect& frame, int count, int start);
    // One up (while below the count), then shows the value.
    void setNumberValue();
    // Puts the digits of `value` into their places.
    void getUnitNumber(int value);

    int currentValue = 0;
    int count = 0;
    std::shared_ptr<ui::ImageView> rideView;
    std::shared_ptr<ui::ImageView> baiUnitView;
    std::shared_ptr<ui::ImageView> tensUnitView;
    std::shared_ptr<ui::ImageView> digitUnitView;
    // The "+" after 999.
    std::shared_ptr<ui::ImageView> moreView;

private:
    std::shared_ptr<ui::ImageView> place(std::shared_ptr<ui::ImageView>& view, double x);
};
