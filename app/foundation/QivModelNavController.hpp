#pragma once
// The navigation stack the modal account flows (login, registration, forgotten
// password, account linking) are shown in: portrait only, its bar tinted grey.
//
//   QivModelNavController::presentFlow(*this, loginScreen);

#include <memory>

#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"

class QivModelNavController : public ui::NavigationController {
public:
    static constexpr gfx::Color kBarTintColor = gfx::Color::fromRGB(125, 125, 125);

    // Wraps `root` in a new stack with the grey bar and presents it from
    // `presenter`, animated. Answers the stack.
    static std::shared_ptr<QivModelNavController> presentFlow(ui::ViewController& presenter,
                                                              const std::shared_ptr<ui::ViewController>& root,
                                                              ui::ViewController::Completion completion = {});

    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    // Asks the top screen; the stack itself still shows only in portrait.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
};
