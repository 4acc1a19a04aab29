#include "app/foundation/DVUtils.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <cstdio>
#include <utility>

#include "platform/base/DateFormatter.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/Transliteration.hpp"
#include "platform/ui/Button.hpp"

namespace {

// Sizes the designers set by eye; every other size follows 96 px to 72 pt.
constexpr std::array<std::pair<float, double>, 14> kTunedSizes{{
    {6, 5}, {7, 5.5}, {8, 6.5}, {10, 7.5}, {12, 9}, {14, 10.5}, {16, 12},
    {18, 14}, {20, 15}, {21, 16}, {24, 18}, {29, 22}, {32, 24}, {34, 26},
}};

constexpr std::array<std::string_view, 12> kMonthNames{
    "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月",
};

}  // namespace

double DVUtils::getFontSizeWithPX(float px) {
    for (const auto& [tuned, points] : kTunedSizes) {
        if (px == tuned) return points;
    }
    // Worked in single precision and kept to one decimal, so that 9 px is 6.8
    // and 25 px 18.8 (the halves round as printf rounds them).
    float points = px / 96.0f * 72.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(points));
    return base::text::doubleValue(text);
}

gfx::Font DVUtils::getFontWithPX(int px) { return gfx::Font::system(getFontSizeWithPX(static_cast<float>(px))); }

std::shared_ptr<ui::BarButtonItem> DVUtils::backButtonForTarget(ui::Action<ui::Control> action) {
    return backButtonWithFrame({8, 8, 60, 25}, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> DVUtils::backButtonWithFrame(const gfx::Rect&, ui::Action<ui::Control> action) {
    auto image = getResourcePngImage("back.png");
    const double width = image ? image->pixelWidth() : 0;
    const double height = image ? image->pixelHeight() : 0;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Half the picture's pixel size (the drafts' arrow carries twice the
    // pixels it shows), centred in the bar's 44 points.
    button->setFrame({0, (44 - height * 0.5) * 0.5, width * 0.5, height * 0.5});
    button->setBackgroundImage(image, ui::ControlState::Normal);
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

std::shared_ptr<gfx::Image> DVUtils::getResourcePngImage(std::string_view name) { return gfx::Image::named(name); }

std::string DVUtils::getTimeWithTimeStmp(std::int32_t secondsSince1970) {
    static const base::DateFormatter formatter("yyyy.MM.dd HH:mm:ss", "Asia/Shanghai", "en_US_POSIX");
    return formatter.format(base::Date(secondsSince1970));
}

std::string DVUtils::getTimeWithTimeStmpText(std::string_view text) {
    const bool digits = !text.empty() && text.size() <= 10 &&
                        text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits) return std::string(text);
    const long long seconds = std::stoll(std::string(text));
    if (seconds > INT32_MAX) return std::string(text);
    return getTimeWithTimeStmp(static_cast<std::int32_t>(seconds));
}

std::string DVUtils::getTimeStmpWithTime(base::Date date) {
    return base::format("%ld", static_cast<long>(date.timeIntervalSince1970()));
}

std::string DVUtils::transformToPinyin(std::string_view text) { return base::text::toLatin(text); }

bool DVUtils::isPureInt(std::string_view text) { return base::text::scanInteger(text).has_value(); }

bool DVUtils::isPureFloat(std::string_view text) { return base::text::scanDouble(text).has_value(); }

std::string DVUtils::getBigMonth(std::string_view month) {
    if (month.size() != 2) return {};
    int number = (month[0] - '0') * 10 + (month[1] - '0');
    bool digits = month[0] >= '0' && month[0] <= '9' && month[1] >= '0' && month[1] <= '9';
    if (!digits || number < 1 || number > 12) return {};
    return std::string(kMonthNames[static_cast<std::size_t>(number - 1)]);
}
