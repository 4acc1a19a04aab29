/*
 * Maps names to builder functions and runs the matching one on request, in a single process-wide
 * registry.
 */
#include "platform/ui/Nib.hpp"

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"

namespace ui {

namespace {

// Created on first use, so other static initialisers can register builders safely in any order.
// The second static registers the test reset once, on the first call.
std::map<std::string, Nib::Builder>& registry() {
    static std::map<std::string, Nib::Builder> builders;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Nib", [] { builders.clear(); }), true);
    return builders;
}

}  // namespace

// Registering a name again replaces its builder.
void Nib::registerNib(const std::string& name, Builder builder) { registry()[name] = std::move(builder); }

bool Nib::exists(const std::string& name) { return registry().contains(name); }

std::optional<NibContents> Nib::instantiate(const std::string& name, const std::shared_ptr<Responder>& owner) {
    auto it = registry().find(name);
    // An empty builder counts as missing here, though exists still answers true for it.
    if (it == registry().end() || !it->second) {
        base::logWarning("Nib: no nib named " + name);
        return std::nullopt;
    }
    auto builder = it->second;  // a builder may register others
    return builder(owner);
}

std::vector<std::shared_ptr<View>> Nib::loadNibNamed(const std::string& name, const std::shared_ptr<Responder>& owner) {
    auto contents = instantiate(name, owner);
    // Only the top-level objects are handed on; the named outlets are dropped.
    return contents ? std::move(contents->topLevelObjects) : std::vector<std::shared_ptr<View>>{};
}

void Nib::reset() { registry().clear(); }

}  // namespace ui
