/*
 * Builds a bar whose button asks the root view for its first responder and makes it resign.
 */
#include "app/widgets/QivDoneToolbar.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/Responder.hpp"

std::shared_ptr<QivDoneToolbar> QivDoneToolbar::make(double width, const std::shared_ptr<ui::View>& root) {
    auto bar = ui::makeView<QivDoneToolbar>({0, 0, width, kHeight});
    bar->root_ = root;
    bar->setBackgroundColor(gfx::Color::fromWhite(0.97));
    bar->doneButton = ui::makeView<ui::Button>({width - 60, 0, 60, kHeight});
    bar->doneButton->setTitle("完成", ui::ControlState::Normal);
    bar->doneButton->setTitleColor(gfx::Color::fromRGB(0, 122, 255), ui::ControlState::Normal);
    // Bound weakly: the bar owns the button and the button its action, so a strong reference would
    // keep the bar alive forever.
    bar->doneButton->addAction(base::bind(std::weak_ptr<QivDoneToolbar>(bar), &QivDoneToolbar::textFieldDone),
                               ui::ControlEvents::TouchUpInside);
    bar->addSubview(bar->doneButton);
    return bar;
}

void QivDoneToolbar::textFieldDone() {
    auto root = root_.lock();
    // The bar does not own the root, so a tap after it is gone does nothing.
    if (!root) return;
    if (auto responder = root->findFirstResponder()) responder->resignFirstResponder();
}
