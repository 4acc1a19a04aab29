/*
 * Keeps one process-wide table of factories, keyed by storyboard name and identifier, and makes
 * controllers from it. A Storyboard object holds only its name, so a factory registered after the
 * object was created is still found.
 */
#include "platform/ui/Storyboard.hpp"

#include <map>
#include <utility>

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

namespace {

// The initial controller sits under the empty identifier.
std::map<std::pair<std::string, std::string>, Storyboard::Factory>& registry() {
    // Built on first use, so registration may run during static initialisation elsewhere. The
    // second static registers the test reset just once.
    static std::map<std::pair<std::string, std::string>, Storyboard::Factory> factories;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Storyboard", [] { factories.clear(); }), true);
    return factories;
}

}  // namespace

Storyboard Storyboard::named(const std::string& name) { return Storyboard(name); }

void Storyboard::registerFactory(const std::string& storyboard, const std::string& identifier, Factory factory) {
    // Registering the same pair again replaces the earlier factory.
    registry()[{storyboard, identifier}] = std::move(factory);
}

void Storyboard::registerInitial(const std::string& storyboard, Factory factory) {
    registry()[{storyboard, std::string()}] = std::move(factory);
}

void Storyboard::reset() { registry().clear(); }

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& identifier) const {
    auto it = registry().find({name_, identifier});
    // An empty factory counts as unregistered, because calling an empty std::function throws.
    if (it == registry().end() || !it->second) {
        base::logWarning("Storyboard " + name_ + ": no controller with identifier " + identifier);
        return nullptr;
    }
    // Runs a copy, so a factory that registers again or resets the table does not destroy the
    // function being executed.
    auto factory = it->second;
    return factory();
}

std::shared_ptr<ViewController> Storyboard::instantiateInitial() const {
    auto it = registry().find({name_, std::string()});
    if (it == registry().end() || !it->second) {
        base::logWarning("Storyboard " + name_ + ": no initial controller");
        return nullptr;
    }
    auto factory = it->second;
    return factory();
}

}  // namespace ui
