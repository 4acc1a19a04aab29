/*
 * Holds the one directory, made on first use, and the two helpers that push and pop screens. Both
 * take the navigation controller from the screen they are given, so callers need not look it up.
 */
#include "app/widgets/ScreenDirectory.hpp"

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ViewController.hpp"

ScreenDirectory& ScreenDirectory::shared() {
    static ScreenDirectory directory;
    return directory;
}

bool pushScreen(const ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen, bool animated) {
    if (!screen) return false;
    auto nav = from.navigationController();
    if (!nav) return false;
    nav->pushViewController(screen, animated);
    return true;
}

void popScreen(const ui::ViewController& screen, bool animated) {
    if (auto nav = screen.navigationController()) nav->popViewControllerAnimated(animated);
}
