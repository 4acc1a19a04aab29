#pragma once
// Storyboards are factories: the app registers, at start, one factory per
// storyboard name and identifier, and screens instantiate from them.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Forward.hpp"

namespace ui {

class Storyboard {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    // storyboardWithName:bundle:. A name nobody registered still gives a
    // storyboard; instantiating from it answers null.
    static Storyboard named(const std::string& name);

    static void registerFactory(const std::string& storyboard, const std::string& identifier, Factory factory);
    // The controller instantiateInitialViewController makes.
    static void registerInitial(const std::string& storyboard, Factory factory);
    static void reset();

    const std::string& name() const { return name_; }
    // A fresh controller each call; null (and logged) for an unknown identifier.
    std::shared_ptr<ViewController> instantiate(const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiateInitial() const;

private:
    explicit Storyboard(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace ui
