// The date wheels: real month lengths, the day kept within the month, and the
// reported text and midnight in the device's zone.

#include "app/catalogue/DatetimePickerView.hpp"

#include <gtest/gtest.h>

#include "platform/base/DateFormatter.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {
namespace {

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
    std::shared_ptr<DatetimePickerView> wheels() {
        auto view = ui::makeView<DatetimePickerView>({0, 0, 320, 230});
        view->setDelegate(report);
        view->initWithMode_withField(DatetimePickerView::kDateMode, nullptr);
        return view;
    }
    void turnTo(DatetimePickerView& view, int year, int month, int day) {
        view.pickerView_didSelectRow(year - DatetimePickerView::kLocalYear, DatetimePickerView::kYearWheel);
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
    const Case cases[] = {{2015, 1, 31}, {2015, 2, 28}, {2016, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                          {2015, 3, 31}, {2015, 4, 30}, {2015, 5, 31}, {2015, 6, 30}, {2015, 7, 31},
                          {2015, 8, 31}, {2015, 9, 30}, {2015, 10, 31}, {2015, 11, 30}, {2015, 12, 31}};
    auto view = wheels();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(DatetimePickerView::daysInMonth(c.year, c.month), c.days);
        turnTo(*view, c.year, c.month, 1);
        EXPECT_EQ(view->numberOfRowsInComponent(DatetimePickerView::kDayWheel), c.days);
        EXPECT_EQ(view->wheel(DatetimePickerView::kDayWheel)->numberOfRowsInSection(0), c.days);
    }
}

TEST_F(DatetimePickerViewTest, AShorterMonthPullsTheDayBackToItsLast) {
    auto view = wheels();
    turnTo(*view, 2015, 1, 31);
    view->pickerView_didSelectRow(1, DatetimePickerView::kMonthWheel);
    EXPECT_EQ(report->texts.back(), "2015/02/28");
    turnTo(*view, 2016, 1, 31);
    view->pickerView_didSelectRow(1, DatetimePickerView::kMonthWheel);
    EXPECT_EQ(report->texts.back(), "2016/02/29");
    // Leaving a leap year on 29 February lands on the 28th.
    view->pickerView_didSelectRow(2015 - DatetimePickerView::kLocalYear, DatetimePickerView::kYearWheel);
    EXPECT_EQ(report->texts.back(), "2015/02/28");
    EXPECT_EQ(view->selectedRowInComponent(DatetimePickerView::kDayWheel), 27);
}

TEST_F(DatetimePickerViewTest, TheWheelsStartOnTodayAndReportMidnightInTheDevicesZone) {
    auto view = wheels();
    EXPECT_TRUE(report->texts.empty()) << "turning the wheels from code reports nothing";
    EXPECT_EQ(view->dateText(), "2015/06/01");
    EXPECT_EQ(view->date().timeIntervalSince1970(), 1433088000.0);
    turnTo(*view, 2016, 2, 29);
    EXPECT_EQ(report->texts.back(), "2016/02/29");
    EXPECT_EQ(report->dates.back().timeIntervalSince1970(), 1456675200.0);
}

}  // namespace
}  // namespace kovi::testing
