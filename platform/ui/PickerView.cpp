/*
 * Shows columns of rows that scroll like wheels, each settling with one row in a central band. The
 * picker asks its data source how many wheels and rows there are, and its delegate for sizes, row
 * views or titles; both setters reload everything at once. Each wheel is a scroll view acting as
 * its own scroll delegate: it lays out the visible rows, steers drags, taps and other scrolling
 * onto a row, and passes a newly settled row through the picker to the delegate. Wheels point back
 * to the picker weakly, since the picker owns them.
 */
#include "platform/ui/PickerView.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

namespace {

const gfx::Color kBandLine = gfx::Color::fromRGB(200, 199, 204);
constexpr double kBandLineWidth = 0.5;
constexpr double kTitleFontSize = 20;
// Views of rows that left the wheel kept for the next rows to come in.
constexpr std::size_t kSpareRows = 4;

}  // namespace

namespace detail {

// One component's wheel: its rows stacked in a scroll view whose insets let
// the first and the last row reach the band.
class PickerWheel : public ScrollView, public ScrollViewDelegate {
public:
    // The wheel hands a shared pointer to itself to the scroll view as delegate, so it must
    // already be owned by one when this runs.
    void setUp(const std::shared_ptr<PickerView>& picker, int component) {
        picker_ = picker;
        component_ = component;
        setShowsVerticalScrollIndicator(false);
        setShowsHorizontalScrollIndicator(false);
        setScrollsToTop(false);
        setAlwaysBounceVertical(true);
        setDelegate(std::static_pointer_cast<PickerWheel>(sharedView()));
    }

    int component() const { return component_; }
    int rows() const { return rows_; }
    double rowHeight() const { return rowHeight_; }
    int selectedRow() const { return selected_; }

    // Asks again for the rows; the selection stays where it can.
    void reload() {
        auto picker = picker_.lock();
        auto ds = picker ? picker->dataSource() : nullptr;
        auto d = picker ? picker->delegate() : nullptr;
        rows_ = ds ? std::max(0, ds->pickerView_numberOfRowsInComponent(*picker, component_)) : 0;
        rowHeight_ = PickerView::kRowHeight;
        if (d) {
            // A missing, zero or negative height falls back to the default, which keeps the
            // divisions by the row height valid.
            if (auto height = d->pickerView_rowHeightForComponent(*picker, component_); height && *height > 0) {
                rowHeight_ = *height;
            }
        }
        // With row 7 selected and 5 rows left, the selection becomes 4. An empty wheel holds -1,
        // which the clamp turns into 0 once rows return. The delegate is not told of either
        // change.
        selected_ = rows_ == 0 ? -1 : std::clamp(selected_, 0, rows_ - 1);
        // The rows are made afresh: views made before may be another
        // delegate's, or a plain title's.
        for (auto& shown : shown_) shown.second->removeFromSuperview();
        shown_.clear();
        spare_.clear();
        fit();
    }

    // Insets and content for the present size; a wheel at rest shows its
    // selected row in the band.
    void fit() {
        Steering steering(*this);
        // Half the space beside the band goes above the first row and below the last. A wheel 216
        // high with rows of 44 gets insets of 86; a row taller than the wheel gets none.
        const double inset = std::max(0.0, (bounds().height() - rowHeight_) / 2);
        setContentSize({bounds().width(), rowHeight_ * rows_});
        // Must come before the offset is set, because offsetForRow reads the top inset.
        setContentInset({inset, 0, inset, 0});
        if (!isDragging() && !isDecelerating() && selected_ >= 0) setContentOffset({0, offsetForRow(selected_)});
        // Needed even when the offset stays put, since the size or the rows may have changed
        // without it.
        tileRows();
    }

    // The selection changes before the wheel moves, so when the move ends cameToRest finds nothing
    // new and the delegate is not told of a choice made in code.
    void select(int row, bool animated) {
        if (rows_ == 0) return;
        selected_ = std::clamp(row, 0, rows_ - 1);
        Steering steering(*this);
        setContentOffset({0, offsetForRow(selected_)}, animated);
    }

    std::shared_ptr<View> viewForRow(int row) const {
        auto found = shown_.find(row);
        return found == shown_.end() ? nullptr : found->second;
    }

    // --- The scroll view's own delegate ---

    void scrollViewDidScroll(ScrollView&) override {
        // Moved by something other than a finger or its own glides (the mouse
        // wheel): once it has been still for a moment, it goes to a row.
        if (steering_ || isTracking() || isDragging() || isDecelerating()) return;
        auto& loop = base::RunLoop::main();
        // Each further scroll restarts the wait, so it is measured from the last movement.
        if (restTask_ != 0) loop.cancel(restTask_);
        restTask_ = loop.postAfter(
            PickerView::kRestAfterScrolling,
            [this] {
                restTask_ = 0;
                goToNearestRow();
            },
            weak_from_this());
    }

    void scrollViewWillBeginDragging(ScrollView&) override { cancelRest(); }

    void scrollViewWillEndDragging(ScrollView&, gfx::Point, gfx::Point& target) override {
        // Rewrites where the glide will end so that it lands on a row. With an inset of 86 and
        // rows of 44, a target of 30 gives 116 / 44 = 2.64, so row 3, and the target becomes 132 -
        // 86 = 46.
        if (rows_ > 0) target.y = offsetForRow(rowAt(target.y));
    }

    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        // With a glide to follow, the choice waits for the end of deceleration; otherwise the
        // wheel already stands still.
        if (!decelerate) cameToRest();
    }

    void scrollViewDidEndDecelerating(ScrollView&) override { cameToRest(); }

    void scrollViewDidEndScrollingAnimation(ScrollView&) override { cameToRest(); }

protected:
    void contentOffsetDidChange() override { tileRows(); }

    // A tap on a row other than the band's brings it there.
    void tapEnded(const Touch& touch) override {
        if (rows_ == 0) return;
        const double y = touch.locationInView(this).y;
        // Rows are placed from 0 in content coordinates, so with rows of 44 a touch at 100 falls
        // in row 2. Touches in the insets give a row outside the range and are ignored.
        const int row = static_cast<int>(std::floor(y / rowHeight_));
        if (row < 0 || row >= rows_ || row == rowAt(contentOffset().y)) return;
        Steering steering(*this);
        // Unlike select, this leaves selected_ alone, so the end of the animation counts as a new
        // choice and reaches the delegate.
        setContentOffset({0, offsetForRow(row)}, true);
    }

private:
    // The wheel's own moves: none of them starts the wait for it to come to rest.
    struct Steering {
        // Remembers the earlier value, so that a move nested in another does not end the outer
        // one's steering when it finishes.
        explicit Steering(PickerWheel& wheel) : wheel(wheel), was(wheel.steering_) { wheel.steering_ = true; }
        ~Steering() { wheel.steering_ = was; }
        Steering(const Steering&) = delete;
        Steering& operator=(const Steering&) = delete;
        PickerWheel& wheel;
        bool was;
    };

    // The first row stands in the band at minus the top inset: with an inset of 86 and rows of 44,
    // row 0 is at -86 and row 2 at 2. rowAt is the inverse, rounded to the nearest row and kept
    // within the rows.
    double offsetForRow(int row) const { return row * rowHeight_ - contentInset().top; }

    // The row in the band when the content stands at `offset`.
    int rowAt(double offset) const {
        if (rows_ == 0) return -1;
        return std::clamp(static_cast<int>(std::lround((offset + contentInset().top) / rowHeight_)), 0, rows_ - 1);
    }

    void cancelRest() {
        if (restTask_ != 0) base::RunLoop::main().cancel(restTask_);
        restTask_ = 0;
    }

    void goToNearestRow() {
        if (rows_ == 0 || isTracking() || isDragging() || isDecelerating()) return;
        const double rest = offsetForRow(rowAt(contentOffset().y));
        // Already exactly on a row, there is no move whose end could report it, so the choice is
        // settled here.
        if (rest == contentOffset().y) return cameToRest();
        Steering steering(*this);
        setContentOffset({0, rest}, true);
    }

    // Every way of settling ends here. Only a row different from the last selection is reported,
    // and selected_ is updated first so that a delegate asking the picker during the call gets the
    // new row.
    void cameToRest() {
        if (steering_ || isDragging() || rows_ == 0) return;
        const int row = rowAt(contentOffset().y);
        if (row == selected_) return;
        selected_ = row;
        if (auto picker = picker_.lock()) picker->wheelChoseRow(*this, row);
    }

    // Shows the rows inside the visible part, reusing the views of rows that left it.
    void tileRows() {
        auto picker = picker_.lock();
        if (!picker || rows_ == 0 || rowHeight_ <= 0) return;
        const gfx::Rect& visible = bounds();
        const int first = std::clamp(static_cast<int>(std::floor(visible.minY() / rowHeight_)), 0, rows_ - 1);
        // The ceiling less one leaves out a row that only touches the lower edge: with rows of 44,
        // a visible bottom of 220 ends at row 4, not 5.
        const int last = std::clamp(static_cast<int>(std::ceil(visible.maxY() / rowHeight_)) - 1, 0, rows_ - 1);
        // Rows that left are put aside before new ones are made, so their views can serve the rows
        // coming in during the same pass.
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (it->first >= first && it->first <= last) {
                ++it;
                continue;
            }
            it->second->removeFromSuperview();
            spare_.push_back(it->second);
            it = shown_.erase(it);
        }
        auto d = picker->delegate();
        for (int row = first; row <= last; ++row) {
            if (shown_.count(row) != 0) continue;
            auto view = makeRowView(*picker, d.get(), row);
            view->setFrame({0, row * rowHeight_, bounds().width(), rowHeight_});
            view->setUserInteractionEnabled(false);
            addSubview(view);
            shown_[row] = view;
        }
        // Drops the oldest spares; makeRowView takes from the back, where the newest are.
        if (spare_.size() > kSpareRows) spare_.erase(spare_.begin(), spare_.end() - kSpareRows);
    }

    std::shared_ptr<View> makeRowView(PickerView& picker, PickerViewDelegate* d, int row) {
        std::shared_ptr<View> reusing;
        if (!spare_.empty()) reusing = spare_.back();
        // The spare is only offered, and stays in the list while the delegate decides. It is taken
        // out below only if it is the view returned, so one the delegate passes over can be
        // offered again.
        std::shared_ptr<View> view = d ? d->pickerView_viewForRow(picker, row, component_, reusing) : nullptr;
        if (!view) {
            auto label = std::dynamic_pointer_cast<Label>(reusing);
            if (!label) label = makeView<Label>();
            label->setTextAlignment(gfx::TextAlignment::Center);
            label->setFont(gfx::Font::system(kTitleFontSize));
            label->setText(d ? d->pickerView_titleForRow(picker, row, component_).value_or("") : "");
            view = label;
        }
        if (auto used = std::find(spare_.begin(), spare_.end(), view); used != spare_.end()) spare_.erase(used);
        return view;
    }

    std::weak_ptr<PickerView> picker_;
    int component_ = 0;
    int rows_ = 0;
    double rowHeight_ = PickerView::kRowHeight;
    int selected_ = 0;
    bool steering_ = false;
    // Zero when no wait for rest is pending.
    base::TaskId restTask_ = 0;
    std::map<int, std::shared_ptr<View>> shown_;
    std::vector<std::shared_ptr<View>> spare_;
};

}  // namespace detail

PickerView::PickerView() = default;

PickerView::~PickerView() = default;

void PickerView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    // The delegate's widths may add up to more than the picker's own width.
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    showsSelectionIndicator_ = shows;
    setNeedsDisplay();
}

detail::PickerWheel* PickerView::wheelAt(int component) const {
    if (component < 0 || component >= static_cast<int>(wheels_.size())) return nullptr;
    return wheels_[static_cast<std::size_t>(component)].get();
}

int PickerView::numberOfComponents() const { return static_cast<int>(wheels_.size()); }

int PickerView::numberOfRowsInComponent(int component) const {
    auto* wheel = wheelAt(component);
    return wheel ? wheel->rows() : 0;
}

gfx::Size PickerView::rowSizeForComponent(int component) const {
    auto* wheel = wheelAt(component);
    if (!wheel) return {};
    return {wheel->bounds().width(), wheel->rowHeight()};
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource();
    const int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    // With the same number of components the wheels are kept, and so are their selections where
    // the rows allow; rebuilt wheels start at row 0.
    if (count != numberOfComponents()) rebuildWheels();
    for (auto& wheel : wheels_) wheel->reload();
    layoutSubviews();
}

void PickerView::rebuildWheels() {
    for (auto& wheel : wheels_) wheel->removeFromSuperview();
    wheels_.clear();
    auto ds = dataSource();
    const int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    // Handing itself to the wheels requires the picker to be owned by a shared pointer already.
    auto self = std::static_pointer_cast<PickerView>(sharedView());
    for (int component = 0; component < count; ++component) {
        auto wheel = makeView<detail::PickerWheel>();
        wheel->setUp(self, component);
        addSubview(wheel);
        wheels_.push_back(wheel);
    }
}

void PickerView::reloadComponent(int component) {
    if (auto* wheel = wheelAt(component)) wheel->reload();
}

int PickerView::selectedRowInComponent(int component) const {
    auto* wheel = wheelAt(component);
    // While a finger or glide moves the wheel this is still the last settled row; after an
    // animated selectRow it is the new row at once. It is -1 for an unknown or empty component.
    return wheel && wheel->rows() > 0 ? wheel->selectedRow() : -1;
}

void PickerView::selectRow(int row, int component, bool animated) {
    if (auto* wheel = wheelAt(component)) wheel->select(row, animated);
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const {
    auto* wheel = wheelAt(component);
    return wheel ? wheel->viewForRow(row) : nullptr;
}

std::shared_ptr<View> PickerView::wheelOfComponent(int component) const {
    if (component < 0 || component >= static_cast<int>(wheels_.size())) return nullptr;
    return wheels_[static_cast<std::size_t>(component)];
}

gfx::Rect PickerView::selectionBand() const {
    // The band takes the first wheel's row height, so other wheels with different heights are
    // centred on it without matching its edges.
    const double height = wheels_.empty() ? kRowHeight : wheels_.front()->rowHeight();
    return {0, (bounds().height() - height) / 2, bounds().width(), height};
}

void PickerView::layoutSubviews() {
    if (wheels_.empty()) return;
    auto d = delegate();
    const double spacing = kComponentSpacing * static_cast<double>(wheels_.size() - 1);
    // An equal share, reckoned as if every component took one: 3 components in 320 with gaps of 5
    // get (320 - 10) / 3, about 103.3. A width from the delegate replaces its own share and leaves
    // the others' unchanged.
    const double share = std::max(0.0, (bounds().width() - spacing) / static_cast<double>(wheels_.size()));
    std::vector<double> widths;
    double total = spacing;
    for (const auto& wheel : wheels_) {
        std::optional<double> width = d ? d->pickerView_widthForComponent(*this, wheel->component()) : std::nullopt;
        widths.push_back(width && *width > 0 ? *width : share);
        total += widths.back();
    }
    // The components stand together in the middle.
    double x = (bounds().width() - total) / 2;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const gfx::Rect frame{x, 0, widths[i], bounds().height()};
        // A wheel whose frame stays the same is left alone, so a repeated layout does not disturb
        // it.
        if (wheels_[i]->frame() != frame) {
            wheels_[i]->setFrame(frame);
            wheels_[i]->fit();
        }
        x += widths[i] + kComponentSpacing;
    }
}

void PickerView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (!showsSelectionIndicator_) return;
    const gfx::Rect band = selectionBand();
    canvas.strokeLine({0, band.minY()}, {band.maxX(), band.minY()}, kBandLine, kBandLineWidth);
    canvas.strokeLine({0, band.maxY()}, {band.maxX(), band.maxY()}, kBandLine, kBandLineWidth);
}

void PickerView::wheelChoseRow(detail::PickerWheel& wheel, int row) {
    // Keeps the picker alive through the call, as the delegate may let go of it there.
    auto self = sharedView();
    if (auto d = delegate()) d->pickerView_didSelectRow(*this, row, wheel.component());
}

}  // namespace ui
