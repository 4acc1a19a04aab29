#include "app/widgets/MarkView.hpp"

#include "platform/ui/TapGestureRecognizer.hpp"

void MarkView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<MarkView>(), &MarkView::viewClicked);
    addGestureRecognizer(tap);
}

void MarkView::viewClicked() {
    if (auto delegate = delegate_.lock()) delegate->markViewClicked();
}
