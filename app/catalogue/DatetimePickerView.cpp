/*
 * Turns three picker wheels into a date. rows_ holds the state: turns of a wheel and setDate both
 * write it, showRows copies it to the picker, and date and dateText are computed from it. A turn
 * is checked, stored and shown, and gettime then reports it to the field and the delegate. setDate
 * ends at showRows, so a change from code is not reported.
 */
#include "app/catalogue/DatetimePickerView.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/base/DateFormatter.hpp"
#include "platform/ui/Label.hpp"

namespace {

constexpr double kDateWheelWidth = 98;
// The wheels' band sits under the panel's buttons, which lie over the
// wheels' top edge.
constexpr double kDateWheelsTop = 24;
constexpr double kDateWheelsHeight = 220;

constexpr double kDateRowSmallestFont = 8;

}  // namespace

std::optional<base::Date> DatetimePickerView::DateFromString(const std::string& text,
                                                             const std::string& format) {
    return base::DateFormatter(format).parse(text);
}

std::string DatetimePickerView::StringFromDate(base::Date date, const std::string& format) {
    return base::DateFormatter(format).format(date);
}

int DatetimePickerView::daysInMonth(int year, int month) {
    switch (month) {
    case 2: {
        // A century year is leap only if 400 divides it: 1900 has 28 days in February, 2000 has
        // 29.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// The picker must exist before setDate is called at the end, since showRows does nothing without
// one.
void DatetimePickerView::initWithMode_withField(int mode, std::shared_ptr<ui::TextField> field) {
    mode_ = mode;
    field_ = std::move(field);
    setBackgroundColor(gfx::Color::white());
    picker_ = ui::makeView<ui::PickerView>({0, kDateWheelsTop, bounds().width(), kDateWheelsHeight});
    picker_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    picker_->setShowsSelectionIndicator(true);
    picker_->setDataSource(weakSelf<ui::PickerViewDataSource>());
    picker_->setDelegate(weakSelf<ui::PickerViewDelegate>());
    addSubview(picker_);
    std::optional<base::Date> start;
    // Reads the same pattern that gettime writes, so a picker opened again on its field starts at
    // the date last reported. An empty or unreadable text falls back to today.
    if (field_ && !field_->text().empty()) start = DateFromString(field_->text(), "yyyy/MM/dd");
    setDate(start.value_or(base::Date::now()));
}

// Goes from rows to a date by way of text: rows 115, 0 and 22 give "2015-01-23". A text the
// formatter refuses gives a default Date.
base::Date DatetimePickerView::date() const {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", rows_[kYearWheel] + localYear, curMonth(),
                  rows_[kDayWheel] + 1);
    return DateFromString(text, "yyyy-MM-dd").value_or(base::Date());
}

std::string DatetimePickerView::dateText() const { return StringFromDate(date(), "yyyy/MM/dd"); }

void DatetimePickerView::setDate(base::Date date) {
    int year = localYear;
    int month = 1;
    int day = 1;
    // Formatting first yields the day as the device's zone sees it. If three numbers cannot be
    // read back, the wheels stay as they are.
    const auto text = StringFromDate(date, "yyyy-MM-dd");
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return;
    date_ = date;
    // The year wheel covers 1900 to 2899; a year outside lands on its nearest end.
    rows_[kYearWheel] = std::clamp(year - localYear, 0, kYearRows - 1);
    rows_[kMonthWheel] = std::clamp(month - 1, 0, 11);
    rows_[kDayWheel] = std::clamp(day - 1, 0, daysInMonth(year, month) - 1);
    showRows();
}

int DatetimePickerView::numberOfRowsInComponent(int component) const {
    switch (component) {
    case kYearWheel:
        return kYearRows;
    case kMonthWheel:
        return 12;
    default:
        // The length depends on the year and month rows, so those must be stored before the day
        // wheel is asked.
        return daysInMonth(rows_[kYearWheel] + localYear, curMonth());
    }
}

void DatetimePickerView::pickerView_didSelectRow(int row, int component) {
    // Checked before rows_ is indexed, since wheel and row come from the caller.
    if (component < 0 || component > 2 || row < 0 || row >= numberOfRowsInComponent(component)) return;
    // Stored first, because the day limit below is read from rows_. Turning 31 January 2015 to
    // February takes the day row from 30 to 27, the 28th; going on to March leaves it at the 28th.
    rows_[static_cast<std::size_t>(component)] = row;
    // A shorter month (or February of a common year) pulls the day back to its last.
    rows_[kDayWheel] = std::min(rows_[kDayWheel], numberOfRowsInComponent(kDayWheel) - 1);
    showRows();
    gettime();
}

void DatetimePickerView::showRows() {
    if (!picker_) return;
    // The day wheel first gets the length of the month shown.
    picker_->reloadComponent(kDayWheel);
    for (int i = 0; i < 3; ++i) picker_->selectRow(rows_[static_cast<std::size_t>(i)], i, false);
}

// Field and delegate are both optional. The delegate is held weakly, so one that is gone is
// skipped, and the field already has the new text when the delegate is called.
void DatetimePickerView::gettime() {
    const auto text = dateText();
    if (field_) field_->setText(text);
    if (auto delegate = delegate_.lock()) delegate->getTimeInfo(text, date());
}

int DatetimePickerView::pickerView_numberOfRowsInComponent(ui::PickerView&, int component) {
    return numberOfRowsInComponent(component);
}

std::optional<double> DatetimePickerView::pickerView_widthForComponent(ui::PickerView&, int) {
    return kDateWheelWidth;
}

std::shared_ptr<ui::View> DatetimePickerView::pickerView_viewForRow(ui::PickerView&, int row, int component,
                                                                    std::shared_ptr<ui::View> reusingView) {
    // A missing view, or one that is no label, casts to null and a new label is built.
    auto label = std::dynamic_pointer_cast<ui::Label>(reusingView);
    if (!label) {
        label = ui::makeView<ui::Label>();
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::system(15));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(kDateRowSmallestFont);
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::fromRGB(101, 95, 142));
    }
    // Set for reused labels too, as they still show another row's number. Year row 115 reads 2015,
    // while month or day row 0 reads 1.
    label->setText(std::to_string(row + (component == kYearWheel ? localYear : 1)));
    return label;
}

// Passes the picker's own call to the overload without a picker, so both ways in share the same
// checks and reporting.
void DatetimePickerView::pickerView_didSelectRow(ui::PickerView&, int row, int component) {
    pickerView_didSelectRow(row, component);
}
