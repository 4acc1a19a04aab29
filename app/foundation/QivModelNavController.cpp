/*
 * Builds a navigation stack around one screen, presents it, and answers the orientation questions
 * for it. Portrait is fixed in both the mask and the preferred orientation; the per-orientation
 * question alone is passed on to the top screen.
 */
#include "app/foundation/QivModelNavController.hpp"

#include <utility>

#include "platform/ui/NavigationBar.hpp"

std::shared_ptr<QivModelNavController> QivModelNavController::presentFlow(
    ui::ViewController& presenter, const std::shared_ptr<ui::ViewController>& root,
    ui::ViewController::Completion completion) {
    auto flow = std::make_shared<QivModelNavController>();
    // The root and the tint are set before presenting, so the animation already shows the finished
    // stack.
    flow->initWithRootViewController(root);
    flow->navigationBar()->setBarTintColor(kBarTintColor);
    presenter.presentViewController(flow, true, std::move(completion));
    return flow;
}

ui::InterfaceOrientationMask QivModelNavController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientations::Portrait;
}

ui::InterfaceOrientation QivModelNavController::preferredInterfaceOrientationForPresentation() const {
    return ui::InterfaceOrientation::Portrait;
}

bool QivModelNavController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    auto top = topViewController();
    // An empty stack answers no.
    return top && top->shouldAutorotateToInterfaceOrientation(orientation);
}
