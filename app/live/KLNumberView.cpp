/*
 * Draws a climbing number as a row of digit pictures, 13 points apart. setNumberValue moves the
 * value and getUnitNumber spreads it over the places; place makes each picture view on first use
 * and returns the same one afterwards.
 */
#include "app/live/KLNumberView.hpp"

#include <string>

#include "platform/gfx/Image.hpp"

namespace {

constexpr double kDigitWidth = 13;
constexpr double kDigitHeight = 18;

std::shared_ptr<gfx::Image> digit(int d) { return gfx::Image::named("liwu_donghua_" + std::to_string(d)); }

}  // namespace

void KLNumberView::initWithFrame(const gfx::Rect& frame, int c, int start) {
    ui::View::initWithFrame(frame);
    // One below the start, because setNumberValue steps up before it draws: a start of 1 with a
    // count of 5 goes 0, then 1, and shows 1.
    currentValue = start - 1;
    count = c;
    place(rideView, 0)->setImage(gfx::Image::named("liwu_donghua_×"));
    setNumberValue();
}

std::shared_ptr<ui::ImageView> KLNumberView::place(std::shared_ptr<ui::ImageView>& view, double x) {
    if (!view) {
        view = ui::makeView<ui::ImageView>({x, 0, kDigitWidth, kDigitHeight});
        addSubview(view);
    }
    return view;
}

void KLNumberView::setNumberValue() {
    if (currentValue < count) ++currentValue;
    getUnitNumber(currentValue);
}

void KLNumberView::getUnitNumber(int value) {
    // A place the value does not use keeps what it showed: the value only grows.
    if (value > kMostShown) {
        place(baiUnitView, 13)->setImage(digit(9));
        place(tensUnitView, 26)->setImage(digit(9));
        place(digitUnitView, 39)->setImage(digit(9));
        place(moreView, 52)->setImage(gfx::Image::named("liwu_donghua_+"));
    } else if (value >= 100) {
        place(baiUnitView, 13)->setImage(digit(value / 100));
        // For 257 the three places get 257 / 100 = 2, 57 / 10 = 5 and 257 % 10 = 7.
        place(tensUnitView, 26)->setImage(digit(value % 100 / 10));
        place(digitUnitView, 39)->setImage(digit(value % 10));
    } else if (value >= 10) {
        place(tensUnitView, 26)->setImage(digit(value / 10));
        place(digitUnitView, 39)->setImage(digit(value % 10));
    } else if (value >= 0) {
        // A single digit sits in the tens place, so going from 9 to 10 turns this picture into 1
        // and adds the 0 to its right.
        place(tensUnitView, 26)->setImage(digit(value));
    }
}
