/*
 * Adds a dimming cover and the video class's own drop-down rows to the kind-filtered goods list.
 * The cover is built hidden, shown by dropsOpening and hidden again by hideDropView, which a tap
 * on the cover also reaches.
 */
#include "app/catalogue/QivVideoListViewController.hpp"

#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

// The video class is the second of the tree's first level.
constexpr std::size_t kVideoClassIndex = 1;

}  // namespace

void QivVideoListViewController::viewDidLoad() {
    QivKindFilterListController::viewDidLoad();
    const auto screen = ui::Screen::mainScreen().bounds();
    const double top = classRowTop() + 40;
    // Starts 40 points below the top of the class row, just where firstDropFrame puts the
    // drop-down, so the row itself stays undimmed.
    bgView = ui::makeView<ui::View>({0, top, screen.width(), screen.height() - top});
    bgView->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    bgView->setHidden(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(weakSelf<QivVideoListViewController>(), &QivVideoListViewController::hiddenBgView));
    bgView->addGestureRecognizer(tap);
    view()->addSubview(bgView);
}

gfx::Rect QivVideoListViewController::firstDropFrame() const {
    return {5, classRowTop() + 40, ui::Screen::mainScreen().bounds().width() / 4, kDropRowHeight};
}

GoodsClassModelList QivVideoListViewController::firstDropRows(const GoodsClassModel& tree) const {
    // A tree with fewer than two first-level classes, or a null second one, gives no rows.
    if (tree.gc1.size() <= kVideoClassIndex || !tree.gc1[kVideoClassIndex]) return {};
    return tree.gc1[kVideoClassIndex]->gc2;
}

void QivVideoListViewController::dropsOpening() {
    bgView->setHidden(false);
    // The cover is now frontmost, so a drop-down must be added or raised after this call to lie
    // above it.
    view()->bringSubviewToFront(bgView);
}

void QivVideoListViewController::hideDropView() {
    // The cover is null until viewDidLoad has built it; an earlier call goes straight to the base.
    if (bgView) bgView->setHidden(true);
    QivKindFilterListController::hideDropView();
}

void QivVideoListViewController::hiddenBgView() { hideDropView(); }
