#pragma once
// Wheels side by side, one a component, each turning through its rows behind
// a band across the middle: the row in the band is the component's selected
// row. A wheel always comes to rest with a row in the band: a drag let go
// between rows, a fling slowing down, a turn of the mouse wheel and a tap on
// another row all end gliding to the nearest row (the one tapped), and then
// the delegate hears of the row chosen, once, if it changed. Selecting a row
// from code moves the wheel and tells nobody.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace ui {

class PickerView;

namespace detail {
class PickerWheel;
}

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

// Every call has a default; a delegate answers what it cares about.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // Absent: the components share the picker's width.
    virtual std::optional<double> pickerView_widthForComponent(PickerView&, int) { return std::nullopt; }
    // Absent: PickerView::kRowHeight.
    virtual std::optional<double> pickerView_rowHeightForComponent(PickerView&, int) { return std::nullopt; }
    // A row's title, drawn centred in the platform's font when the delegate
    // makes no view for it.
    virtual std::optional<std::string> pickerView_titleForRow(PickerView&, int, int) { return std::nullopt; }
    // A row's view, filling the row; `reusingView` is one that showed another
    // row of the component and may be set up again and answered.
    virtual std::shared_ptr<View> pickerView_viewForRow(PickerView&, int, int, std::shared_ptr<View>) {
        return nullptr;
    }
    virtual void pickerView_didSelectRow(PickerView&, int, int) {}
};

class PickerView : public View {
public:
    static constexpr double kRowHeight = 32;
    // Points between two components.
    static constexpr double kComponentSpacing = 5;
    // How long a wheel turned by the mouse wheel waits still before it goes
    // to the nearest row.
    static constexpr double kRestAfterScrolling = 0.15;

    PickerView();
    ~PickerView() override;

    void initWithFrame(const gfx::Rect& frame) override;

    // Held weakly. Setting either reloads every component.
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

    // The band's two lines.
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    gfx::Size rowSizeForComponent(int component) const;
    // Asks the data source and delegate again; a selected row past the new
    // end becomes the last row.
    void reloadAllComponents();
    void reloadComponent(int component);

    // -1 for a component without rows (or none at all).
    int selectedRowInComponent(int component) const;
    // Turns the wheel to the row, gliding when animated; reports nothing.
    void selectRow(int row, int component, bool animated);
    // The view showing a row, while the row shows.
    std::shared_ptr<View> viewForRow(int row, int component) const;
    // The wheel of a component: a scroll view the finger turns.
    std::shared_ptr<View> wheelOfComponent(int component) const;
    // Where the band lies, in the picker's coordinates.
    gfx::Rect selectionBand() const;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    friend class detail::PickerWheel;
    detail::PickerWheel* wheelAt(int component) const;
    void rebuildWheels();
    // A wheel came to rest on a row other than the one it held.
    void wheelChoseRow(detail::PickerWheel& wheel, int row);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<std::shared_ptr<detail::PickerWheel>> wheels_;
    bool showsSelectionIndicator_ = false;
};

}  // namespace ui
