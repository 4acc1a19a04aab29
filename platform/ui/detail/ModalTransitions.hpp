#pragma once
// Presentations and dismissals under way, and the dismissals asked for
// meanwhile, which run once the current one is done.

#include <functional>
#include <vector>

namespace ui::detail {

struct ModalTransitions {
    int pending = 0;
    std::vector<std::function<void()>> deferred;

    static ModalTransitions& shared();
    // One transition is done: run what waited for it.
    void finish();
    void reset();
};

}  // namespace ui::detail
