#include "app/orders/OrderSectionHeader.hpp"

#include <algorithm>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"

namespace order_header {

namespace {

const gfx::Color kHeaderTitle = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kHeaderNumber = gfx::Color::fromRGB(77, 77, 77);
const gfx::Color kHeaderLine = gfx::Color::fromRGB(220, 220, 220);
constexpr double kTwoLineFontSize = 13;

// A state of two clauses ("卖家已同意,等待寄回商品") reads one a line when
// each fits: a break inside a clause would cut a word in two.
void breakAfterComma(ui::Label& title, const std::string& state, double width) {
    const auto comma = state.find(',');
    if (comma == std::string::npos || comma + 1 == state.size()) return;
    const std::string first = state.substr(0, comma + 1);
    const std::string second = state.substr(comma + 1);
    for (const auto* clause : {&first, &second}) {
        title.setText(*clause);
        if (title.sizeThatFits({10000, 30}).width > width) {
            title.setText(state);
            return;
        }
    }
    title.setText(first + "\n" + second);
}

}  // namespace

std::shared_ptr<ui::View> make(double width, const std::string& state, const std::string& number) {
    auto header = ui::makeView({0, 0, width, kHeight});
    header->setBackgroundColor(gfx::Color::white());
    auto line = ui::makeView({0, 0, width, 1});
    line->setBackgroundColor(kHeaderLine);
    header->addSubview(line);
    auto title = ui::makeView<ui::Label>({15, 5, 140, 30});
    title->setFont(gfx::Font::system(15));
    title->setTextColor(kHeaderTitle);
    title->setText(state);
    auto numberLabel = ui::makeView<ui::Label>({width - 200, 5, 190, 30});
    numberLabel->setFont(gfx::Font::system(13));
    numberLabel->setTextColor(kHeaderNumber);
    numberLabel->setTextAlignment(gfx::TextAlignment::Right);
    numberLabel->setText(number);
    // A long state takes the width the number leaves; where one line is too
    // short it reads whole on two smaller ones (a refused refund says what to
    // do at its end), never running into the number.
    const double numberLeft = width - 10 - std::min(190.0, numberLabel->sizeThatFits({190, 30}).width);
    const double titleWidth = std::max(0.0, numberLeft - 6 - 15);
    title->setFrame({15, 5, titleWidth, 30});
    if (title->sizeThatFits({10000, 30}).width > titleWidth) {
        title->setFont(gfx::Font::system(kTwoLineFontSize));
        title->setNumberOfLines(2);
        title->setFrame({15, 1, titleWidth, kHeight - 2});
        breakAfterComma(*title, state, titleWidth);
    }
    header->addSubview(title);
    header->addSubview(numberLabel);
    return header;
}

}  // namespace order_header
