#pragma once
// The screens' common sizes and texts: design-draft pixels to font points, the
// standard back button, time stamps in China time, pinyin, number checks and
// month names. Stateless.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Date.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Control.hpp"

class DVUtils {
public:
    DVUtils() = delete;

    // The drafts are drawn at 96 pixels per inch; a few sizes were tuned by hand.
    static double getFontSizeWithPX(float px);
    // The system font at that size: getFontWithPX(22) is the 16.5-point system font.
    static gfx::Font getFontWithPX(int px);

    // The common back button ("back.png") for the left of a navigation bar:
    //   navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &Screen::back)));
    static std::shared_ptr<ui::BarButtonItem> backButtonForTarget(ui::Action<ui::Control> action);
    // The frame plays no part: the button's size comes from the image.
    static std::shared_ptr<ui::BarButtonItem> backButtonWithFrame(const gfx::Rect& frame,
                                                                  ui::Action<ui::Control> action);
    static std::shared_ptr<gfx::Image> getResourcePngImage(std::string_view name);

    // "yyyy.MM.dd HH:mm:ss" in China time (UTC+8) whatever the device's zone.
    static std::string getTimeWithTimeStmp(std::int32_t secondsSince1970);
    // A time as a server field carries it: seconds since 1970 as digits are
    // shown as getTimeWithTimeStmp does; any other text is already readable
    // and shows as it comes.
    static std::string getTimeWithTimeStmpText(std::string_view text);
    // Whole seconds since 1970, truncated: "1420070400".
    static std::string getTimeStmpWithTime(base::Date date);

    // Han characters to pinyin without tone marks, one syllable each, separated
    // by spaces ("中国" gives "zhong guo"); Latin text loses its accents.
    static std::string transformToPinyin(std::string_view text);

    // The whole text is one number; blanks around it are skipped ("  42" is one).
    static bool isPureInt(std::string_view text);
    static bool isPureFloat(std::string_view text);

    // "01" to "一月" ... "12" to "十二月"; anything else (even "1") gives "".
    static std::string getBigMonth(std::string_view month);
};
