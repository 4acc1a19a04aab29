// The date wheels: real month lengths, the day kept within the month, and the
// reported text and midnight in the device's zone.

#include <gtest/gtest.h>

#include <optional>

#include "app/catalogue/DatetimePickerView.hpp"
#include "platform/base/DateFormatter.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

// Turns the date wheels by calling the picker view's row-selection callback directly, then checks
// the text and date reported, the day count and where the rows are drawn. WheelReport is the
// delegate that wheels() sets: it appends text and date together, so equal indexes belong to one
// report and back() is the latest. turnTo() translates calendar values into rows for the view to
// turn back into a date. Expected seconds rest on the device being in China's zone, and the
// opening date on its clock standing at 1 June 2015.
struct WheelReport : datetimeDelegate {
    void getTimeInfo(const std::string& text, base::Date date) override {
        texts.push_back(text);
        dates.push_back(date);
    }
    std::vector<std::string> texts;
    std::vector<base::Date> dates;
};

class DatetimePickerViewTest : public QivTest {
protected:
    // The delegate is set before the wheels are initialised, so a report made while opening would
    // be recorded. With no field to read a date from, the wheels open on today.
    std::shared_ptr<DatetimePickerView> wheels() {
        auto view = ui::makeView<DatetimePickerView>({0, 0, 320, 230});
        view->setDelegate(report);
        view->initWithMode_withField(DatetimePickerView::kDateMode, nullptr);
        return view;
    }
    // Rows count from zero: 29 February 2016 is month row 1 and day row 28. The day goes last
    // because year and month decide how many day rows there are; under February 2015 there would
    // be no row for the 29th.
    void turnTo(DatetimePickerView& view, int year, int month, int day) {
        view.pickerView_didSelectRow(year - DatetimePickerView::localYear, DatetimePickerView::kYearWheel);
        view.pickerView_didSelectRow(month - 1, DatetimePickerView::kMonthWheel);
        view.pickerView_didSelectRow(day - 1, DatetimePickerView::kDayWheel);
    }
    std::shared_ptr<WheelReport> report = std::make_shared<WheelReport>();
};

TEST_F(DatetimePickerViewTest, EveryMonthHasItsRealNumberOfDays) {
    struct Case {
        int year;
        int month;
        int days;
    };
    // The February cases cover the whole Gregorian leap rule: 2016 divides by 4, 1900 by 100 but
    // not by 400, and 2000 by 400.
    const Case cases[] = {{2015, 1, 31}, {2015, 2, 28}, {2016, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                          {2015, 3, 31}, {2015, 4, 30}, {2015, 5, 31}, {2015, 6, 30}, {2015, 7, 31},
                          {2015, 8, 31}, {2015, 9, 30}, {2015, 10, 31}, {2015, 11, 30}, {2015, 12, 31}};
    auto view = wheels();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(DatetimePickerView::daysInMonth(c.year, c.month), c.days);
        turnTo(*view, c.year, c.month, 1);
        EXPECT_EQ(view->numberOfRowsInComponent(DatetimePickerView::kDayWheel), c.days);
        EXPECT_EQ(view->picker()->numberOfRowsInComponent(DatetimePickerView::kDayWheel), c.days);
    }
}

TEST_F(DatetimePickerViewTest, AShorterMonthPullsTheDayBackToItsLast) {
    auto view = wheels();
    turnTo(*view, 2015, 1, 31);
    // Row 1 is February, so the 31st has no row any more and the report must already carry the
    // 28th.
    view->pickerView_didSelectRow(1, DatetimePickerView::kMonthWheel);
    EXPECT_EQ(report->texts.back(), "2015/02/28");
    turnTo(*view, 2016, 1, 31);
    view->pickerView_didSelectRow(1, DatetimePickerView::kMonthWheel);
    EXPECT_EQ(report->texts.back(), "2016/02/29");
    // Leaving a leap year on 29 February lands on the 28th.
    view->pickerView_didSelectRow(2015 - DatetimePickerView::localYear, DatetimePickerView::kYearWheel);
    EXPECT_EQ(report->texts.back(), "2015/02/28");
    // Row 27 is the 28th: the wheel's selection moved, not just the text.
    EXPECT_EQ(view->selectedRowInComponent(DatetimePickerView::kDayWheel), 27);
}

TEST_F(DatetimePickerViewTest, TheWheelsStartOnTodayAndReportMidnightInTheDevicesZone) {
    auto view = wheels();
    EXPECT_TRUE(report->texts.empty()) << "turning the wheels from code reports nothing";
    EXPECT_EQ(view->dateText(), "2015/06/01");
    // Midnight on 1 June at UTC+8 is 16:00 UTC on 31 May, which is this number of seconds.
    EXPECT_EQ(view->date().timeIntervalSince1970(), 1433088000.0);
    turnTo(*view, 2016, 2, 29);
    EXPECT_EQ(report->texts.back(), "2016/02/29");
    EXPECT_EQ(report->dates.back().timeIntervalSince1970(), 1456675200.0);
}

TEST_F(DatetimePickerViewTest, DatesAreReadAndWrittenWithTheirPatternInTheDevicesZone) {
    struct Case {
        const char* text;
        const char* format;
        // Holds no value when the text must be refused, as with separators other than the
        // pattern's or text after the date.
        std::optional<double> seconds;
    };
    // The device is in China: midnight there is 16:00 the day before in UTC.
    const Case cases[] = {
        {"2015/06/01", "yyyy/MM/dd", 1433088000.0},
        {"2016-02-29", "yyyy-MM-dd", 1456675200.0},
        {"2015/06/01 08:30", "yyyy/MM/dd HH:mm", 1433118600.0},
        {"2015-06-01", "yyyy/MM/dd", std::nullopt},
        {"2015/06/01 extra", "yyyy/MM/dd", std::nullopt},
        {"", "yyyy/MM/dd", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + c.format);
        const auto read = DatetimePickerView::DateFromString(c.text, c.format);
        ASSERT_EQ(read.has_value(), c.seconds.has_value());
        if (!read) continue;
        EXPECT_EQ(read->timeIntervalSince1970(), *c.seconds);
        EXPECT_EQ(DatetimePickerView::StringFromDate(*read, c.format), c.text) << "written back the same";
    }
    // One second before that midnight is still 31 May, so the day changes at the device's
    // midnight.
    EXPECT_EQ(DatetimePickerView::StringFromDate(base::Date(1433088000.0 - 1), "yyyy/MM/dd"), "2015/05/31");
}

TEST_F(DatetimePickerViewTest, TheWheelsLie24FromTheTopAnd220HighAcrossTheViewsWidth) {
    for (double width : {320.0, 375.0}) {
        auto view = ui::makeView<DatetimePickerView>({0, 0, width, 230});
        view->initWithMode_withField(DatetimePickerView::kDateMode, nullptr);
        EXPECT_EQ(view->picker()->frame(), (gfx::Rect{0, 24, width, 220})) << width;
    }
}

// Whatever day they open on, first or last rows included, the wheels show
// it in the band across their middle.
TEST_F(DatetimePickerViewTest, TheWheelsOpenWithTheirSelectedRowsInTheBand) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    // December 31 puts month and day on their last rows, 11 and 30, and January 1 puts them on row
    // 0; the leap day needs a 29th day row.
    const char* days[] = {"2015/12/31", "1900/01/01", "2899/12/31", "2016/02/29"};
    for (const char* day : days) {
        SCOPED_TRACE(day);
        auto field = ui::makeView<ui::TextField>();
        field->setText(day);
        auto view = ui::makeView<DatetimePickerView>({0, 338, 320, 230});
        view->initWithMode_withField(DatetimePickerView::kDateMode, field);
        window->addSubview(view);
        // Lets pending work run before the rows' places are read.
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->dateText(), day);
        const auto& picker = *view->picker();
        const gfx::Rect band = picker.selectionBand();
        for (int wheel : {DatetimePickerView::kYearWheel, DatetimePickerView::kMonthWheel, DatetimePickerView::kDayWheel}) {
            const int row = picker.selectedRowInComponent(wheel);
            auto shown = std::dynamic_pointer_cast<ui::Label>(picker.viewForRow(row, wheel));
            ASSERT_TRUE(shown) << "wheel " << wheel;
            // A label's frame is relative to its superview, so it is converted to the picker's
            // coordinates before being compared with the band.
            const gfx::Rect at = shown->superview()->convertRect_toView(shown->frame(), &picker);
            EXPECT_DOUBLE_EQ(at.minY(), band.minY()) << "wheel " << wheel << " shows " << shown->text();
            EXPECT_DOUBLE_EQ(at.height(), band.height());
        }
        if (std::string(day) == "2015/12/31") {
            EXPECT_TRUE(matchesSnapshot(ui::render(*view), "date_wheels_december"));
        }
        // Otherwise the next day's picker would lie over this one in the same window.
        view->removeFromSuperview();
    }
    EXPECT_TRUE(report->texts.empty()) << "opening reports nothing";
}

}  // namespace
}  // namespace kovi::testing
