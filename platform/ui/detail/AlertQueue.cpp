/*
 * Keeps the alerts being shown in one shared list, oldest first, and moves their overlays on and
 * off a window. present hides the overlay of the newest alert and adds its own; withdraw removes
 * it and, if it was the newest, uncovers the one below. The list owns its alerts, so one stays
 * alive while shown even if its creator lets go. Button titles and button views are separate lists
 * that share an index.
 */
#include "platform/ui/detail/AlertQueue.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui::detail {

AlertPresentation::~AlertPresentation() = default;

std::vector<std::shared_ptr<AlertPresentation>>& AlertQueue::shown() {
    static std::vector<std::shared_ptr<AlertPresentation>> alerts;
    // A static initializer runs once, so the reset is registered on the first use of the list and
    // not again.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::AlertQueue", [] { AlertQueue::reset(); }), true);
    return alerts;
}

std::shared_ptr<AlertPresentation> AlertQueue::top() { return shown().empty() ? nullptr : shown().back(); }

std::shared_ptr<View> AlertQueue::lowestOverlay() {
    for (const auto& alert : shown()) {
        // An alert presented without a window is in the list but has no overlay, so it is passed
        // over.
        if (alert->overlay_) return alert->overlay_;
    }
    return nullptr;
}

std::shared_ptr<View> AlertQueue::overlayHolding(const View* view) {
    if (!view) return nullptr;
    for (const auto& alert : shown()) {
        if (alert->overlay_ && view->isDescendantOfView(alert->overlay_.get())) return alert->overlay_;
    }
    return nullptr;
}

void AlertQueue::reset() {
    // The list is emptied before the alerts are withdrawn, so none finds itself on top and
    // uncovers the next one. The local copy keeps them alive meanwhile.
    auto alerts = std::move(shown());
    shown().clear();
    for (const auto& alert : alerts) alert->withdraw();
}

bool AlertPresentation::isShown() const {
    const auto& alerts = AlertQueue::shown();
    return std::any_of(alerts.begin(), alerts.end(), [this](const auto& a) { return a.get() == this; });
}

int AlertPresentation::addButtonWithTitle(const std::string& title) {
    buttons_.push_back(title);
    // The index of the button just added: 0 for the first, 1 for the second.
    return static_cast<int>(buttons_.size()) - 1;
}

std::string AlertPresentation::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttons_[static_cast<std::size_t>(index)];
}

bool AlertPresentation::acceptsTap(int index, const char* kind) const {
    if (!isShown()) {
        base::logWarning(std::string(kind) + ": tapped a button while not shown; ignored");
        return false;
    }
    if (index < 0 || index >= numberOfButtons()) {
        base::logWarning(std::string(kind) + ": no button " + std::to_string(index) + "; ignored");
        return false;
    }
    return true;
}

std::shared_ptr<View> AlertPresentation::buttonView(int index) const {
    if (index < 0 || index >= static_cast<int>(buttonViews_.size())) return nullptr;
    return buttonViews_[static_cast<std::size_t>(index)];
}

void AlertPresentation::present(const std::shared_ptr<Window>& target) {
    // Keeps an alert from being in the list twice.
    if (isShown()) return;
    auto& alerts = AlertQueue::shown();
    // Done before the push, while back() is still the alert about to be covered.
    if (!alerts.empty() && alerts.back()->overlay_) alerts.back()->overlay_->setHidden(true);
    alerts.push_back(shared_from_this());
    auto window = target ? target : Window::keyWindow();
    buttonViews_.clear();
    // Without a window the alert still counts as shown, only with no overlay or button views.
    if (!window) return;
    overlay_ = makeOverlay(window->bounds());
    overlay_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    window->addSubview(overlay_);
}

void AlertPresentation::withdraw() {
    // The list may hold the last reference; without this one, erasing would destroy the object
    // while its members are still in use below.
    auto keep = shared_from_this();
    auto& alerts = AlertQueue::shown();
    // Has to be asked before the erase. Withdrawing an older alert leaves the newest one showing
    // and uncovers nothing.
    bool wasTop = !alerts.empty() && alerts.back().get() == this;
    std::erase_if(alerts, [this](const auto& a) { return a.get() == this; });
    if (overlay_) overlay_->removeFromSuperview();
    overlay_.reset();
    buttonViews_.clear();
    if (wasTop && !alerts.empty() && alerts.back()->overlay_) {
        const auto& below = alerts.back()->overlay_;
        below->setHidden(false);
        // Other views may have been added to the window while this overlay was hidden, so it is
        // raised above them again.
        if (auto parent = below->superview()) parent->bringSubviewToFront(below);
    }
}

}  // namespace ui::detail
