#include "app/catalogue/DatetimePickerView.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/base/DateFormatter.hpp"
#include "platform/ui/Label.hpp"

namespace {

constexpr double kDateWheelWidth = 98;
constexpr double kDateWheelRowHeight = 36;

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

void DatetimePickerView::initWithMode_withField(int mode, std::shared_ptr<ui::TextField> field) {
    mode_ = mode;
    field_ = std::move(field);
    setBackgroundColor(gfx::Color::white());
    const double wheelsWidth = kDateWheelWidth * 3;
    const double left = std::max(0.0, (bounds().width() - wheelsWidth) / 2);
    for (int i = 0; i < 3; ++i) {
        auto wheel = ui::makeView<ui::TableView>();
        wheel->initWithFrame_style({left + kDateWheelWidth * i, 40, kDateWheelWidth, 190},
                                   ui::TableViewStyle::Plain);
        wheel->setRowHeight(kDateWheelRowHeight);
        wheel->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        wheel->setDataSource(weakSelf<ui::TableViewDataSource>());
        wheel->setDelegate(weakSelf<ui::TableViewDelegate>());
        addSubview(wheel);
        picker_[static_cast<std::size_t>(i)] = wheel;
    }
    std::optional<base::Date> start;
    if (field_ && !field_->text().empty()) start = DateFromString(field_->text(), "yyyy/MM/dd");
    setDate(start.value_or(base::Date::now()));
}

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
    const auto text = StringFromDate(date, "yyyy-MM-dd");
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return;
    date_ = date;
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
        return daysInMonth(rows_[kYearWheel] + localYear, curMonth());
    }
}

void DatetimePickerView::pickerView_didSelectRow(int row, int component) {
    if (component < 0 || component > 2 || row < 0 || row >= numberOfRowsInComponent(component)) return;
    rows_[static_cast<std::size_t>(component)] = row;
    // A shorter month (or February of a common year) pulls the day back to its last.
    rows_[kDayWheel] = std::min(rows_[kDayWheel], numberOfRowsInComponent(kDayWheel) - 1);
    showRows();
    gettime();
}

void DatetimePickerView::showRows() {
    for (int i = 0; i < 3; ++i) {
        const auto& wheel = picker_[static_cast<std::size_t>(i)];
        if (!wheel) continue;
        wheel->reloadData();
        const auto path = ui::IndexPath::indexPathForRow(rows_[static_cast<std::size_t>(i)], 0);
        wheel->selectRowAtIndexPath(path, false, ui::TableViewScrollPosition::Middle);
    }
}

void DatetimePickerView::gettime() {
    const auto text = dateText();
    if (field_) field_->setText(text);
    if (auto delegate = delegate_.lock()) delegate->getTimeInfo(text, date());
}

int DatetimePickerView::componentOf(const ui::TableView& tableView) const {
    for (int i = 0; i < 3; ++i) {
        if (picker_[static_cast<std::size_t>(i)].get() == &tableView) return i;
    }
    return -1;
}

int DatetimePickerView::tableView_numberOfRowsInSection(ui::TableView& tableView, int) {
    const int component = componentOf(tableView);
    return component < 0 ? 0 : numberOfRowsInComponent(component);
}

std::shared_ptr<ui::TableViewCell> DatetimePickerView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("DateRow");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "DateRow");
    }
    const int component = componentOf(tableView);
    const int value = indexPath.row + (component == kYearWheel ? localYear : 1);
    auto label = cell->textLabel();
    label->setText(std::to_string(value));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::system(15));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(kDateRowSmallestFont);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::fromRGB(101, 95, 142));
    return cell;
}

void DatetimePickerView::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    pickerView_didSelectRow(indexPath.row, componentOf(tableView));
}
