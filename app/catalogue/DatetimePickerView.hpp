#pragma once
// Date wheels (year, month, day) the goods search lays over its screen. Every
// turn of a wheel reports the date shown, as "yyyy/MM/dd" text and as the
// midnight it names in the device's time zone. The day wheel always has the
// real length of the month shown, leap years included, and never points past
// it.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Date.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/TextField.hpp"

class datetimeDelegate {
public:
    virtual ~datetimeDelegate() = default;
    virtual void getTimeInfo(const std::string& text, base::Date birthday) = 0;
};

class DatetimePickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    static constexpr int kDateMode = 1;
    // The year of the year wheel's first row.
    static constexpr int localYear = 1900;
    static constexpr int kYearRows = 1000;
    static constexpr int kYearWheel = 0;
    static constexpr int kMonthWheel = 1;
    static constexpr int kDayWheel = 2;

    // Builds the wheels and turns them to today, or to the date a given
    // field's text names.
    void initWithMode_withField(int mode, std::shared_ptr<ui::TextField> field);

    // The date the wheels show: midnight of that day in the device's zone.
    base::Date date() const;
    // Turns the wheels to the date's day in the device's zone; reports nothing.
    void setDate(base::Date date);
    // The text reported for the date shown ("2015/01/23").
    std::string dateText() const;

    // Dates read and written with a date pattern in the device's time zone;
    // a text that does not match the whole pattern reads as nothing.
    static std::optional<base::Date> DateFromString(const std::string& text, const std::string& format);
    static std::string StringFromDate(base::Date date, const std::string& format);

    // What a turn of a wheel does: chooses the row, keeps the day within the
    // month, reports the date.
    void pickerView_didSelectRow(int row, int component);
    int selectedRowInComponent(int component) const { return rows_[static_cast<std::size_t>(component)]; }
    int numberOfRowsInComponent(int component) const;

    static int daysInMonth(int year, int month);

    void setDelegate(std::weak_ptr<datetimeDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::PickerView>& picker() const { return picker_; }

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<double> pickerView_widthForComponent(ui::PickerView&, int) override;
    std::shared_ptr<ui::View> pickerView_viewForRow(ui::PickerView&, int row, int component,
                                                    std::shared_ptr<ui::View> reusingView) override;
    void pickerView_didSelectRow(ui::PickerView&, int row, int component) override;

private:
    // The month (1 to 12) the day wheel counts the days of.
    int curMonth() const { return rows_[kMonthWheel] + 1; }
    void showRows();
    void gettime();

    int mode_ = kDateMode;
    std::array<int, 3> rows_{};
    // The date last turned to from code.
    base::Date date_;
    std::shared_ptr<ui::PickerView> picker_;
    std::shared_ptr<ui::TextField> field_;
    std::weak_ptr<datetimeDelegate> delegate_;
};
