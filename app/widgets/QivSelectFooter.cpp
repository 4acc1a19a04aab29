/*
 * Lays out the bar and turns taps on its two buttons into delegate calls. A tap on the select side
 * reads the label, flips the bar through resetView and then reports the new state; a delete tap is
 * passed straight on. Calling resetView directly changes the look without telling the delegate.
 */
#include "app/widgets/QivSelectFooter.hpp"

namespace {

constexpr const char* kSelectAll = "全选";
constexpr const char* kDeselectAll = "取消全选";

}  // namespace

void QivSelectFooter::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    const double h = frame.height();
    selectedView_ = ui::makeView<ui::ImageView>({18, static_cast<float>((h - 14) / 2), 14, 14});
    selectedView_->setImage(gfx::Image::named("uncheck.png"));
    triplable_ = ui::makeView<ui::Label>(
        {selectedView_->frame().maxX() + 18, static_cast<float>((h - 20) / 2), 100, 20});
    triplable_->setText(kSelectAll);
    triplable_->setTextColor(gfx::Color::black());

    auto self = sharedSelf<QivSelectFooter>();
    selectedBt_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // At a width of 375 this button spans 0 to 302 and the delete button 310 to 367, which leaves
    // 8 points between them and 8 at the right edge.
    selectedBt_->setFrame({0, 0, w - 73, h});
    selectedBt_->setBackgroundColor(gfx::Color::clear());
    selectedBt_->addTarget(self, &QivSelectFooter::selectedBtClicked, ui::ControlEvents::TouchUpInside);

    deleteBt_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    deleteBt_->setFrame({w - 57 - 8, static_cast<float>((h - 26) / 2), 57, 26});
    deleteBt_->setBackgroundColor(gfx::Color::black());
    deleteBt_->setTitle("删除", ui::ControlState::Normal);
    deleteBt_->addTarget(self, &QivSelectFooter::deleteBtClicked, ui::ControlEvents::TouchUpInside);

    addSubview(selectedView_);
    addSubview(triplable_);
    // Added after the picture and the label so that this clear button lies over both.
    addSubview(selectedBt_);
    addSubview(deleteBt_);
}

void QivSelectFooter::resetView(bool allSelected) {
    triplable_->setText(allSelected ? kDeselectAll : kSelectAll);
    selectedView_->setImage(gfx::Image::named(allSelected ? "check.png" : "uncheck.png"));
}

void QivSelectFooter::selectedBtClicked() {
    // The label names what a tap will do, so "全选" showing means the tap selects everything and the
    // new state is true.
    bool allSelected = triplable_->text() == kSelectAll;
    resetView(allSelected);
    if (auto delegate = delegate_.lock()) delegate->selectedBtClicked(allSelected);
}

void QivSelectFooter::deleteBtClicked() {
    if (auto delegate = delegate_.lock()) delegate->deleteBtClicked();
}
