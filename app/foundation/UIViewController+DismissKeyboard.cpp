/*
 * Closes the keyboard when the controller's view is tapped. Setup makes one tap recognizer and two
 * notification observers that share it: the keyboard's coming adds it to the view, its going takes
 * it off. A tap runs tapAnywhereToDismissKeyboard, which ends editing.
 */
#include "app/foundation/UIViewController+DismissKeyboard.hpp"

#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"

void setupForDismissKeyboard(ui::ViewController& controller) {
    auto self = controller.sharedController();
    // Both observers capture this one recognizer, so the hide handler removes the very object the
    // show handler added. A second setup call would make another recognizer with its own pair of
    // observers.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, [](ui::ViewController& c) { tapAnywhereToDismissKeyboard(c); }));
    auto& center = base::NotificationCenter::defaultCenter();
    // The recognizer sits on the view only while the keyboard is up, so that
    // it takes no taps from the screen otherwise.
    center.addObserver(self, ui::KeyboardWillShowNotification,
                       base::bind(self, [tap](ui::ViewController& c, const base::Notification&) {
                           c.view()->addGestureRecognizer(tap);
                       }));
    center.addObserver(self, ui::KeyboardWillHideNotification,
                       base::bind(self, [tap](ui::ViewController& c, const base::Notification&) {
                           c.view()->removeGestureRecognizer(tap);
                       }));
}

void tapAnywhereToDismissKeyboard(ui::ViewController& controller) { controller.view()->endEditing(true); }
