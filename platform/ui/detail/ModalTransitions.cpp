#include "platform/ui/detail/ModalTransitions.hpp"

#include "platform/base/TestResets.hpp"

namespace ui::detail {

ModalTransitions& ModalTransitions::shared() {
    static ModalTransitions transitions;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::ModalTransitions", [] { transitions.reset(); }), true);
    return transitions;
}

void ModalTransitions::finish() {
    if (pending > 0) --pending;
    while (pending == 0 && !deferred.empty()) {
        auto next = std::move(deferred.front());
        deferred.erase(deferred.begin());
        next();
    }
}

void ModalTransitions::reset() {
    pending = 0;
    deferred.clear();
}

}  // namespace ui::detail
