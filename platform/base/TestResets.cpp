/*
 * Keeps one process-wide, mutex-guarded list of named reset functions, filled as objects register
 * and run from a copy in list order.
 */
#include "platform/base/TestResets.hpp"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::function<void()>>> resets;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void registerTestReset(std::string_view name, std::function<void()> reset) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [n, fn] : r.resets) {
        if (n == name) {
            // Replaced in place, so the name keeps its first position in the running order.
            fn = std::move(reset);
            return;
        }
    }
    r.resets.emplace_back(std::string(name), std::move(reset));
}

void runTestResets() {
    auto& r = registry();
    // A reset registered during the run joins the list, not this copy, and waits for the next run.
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& entry : r.resets) copy.push_back(entry.second);
    }
    // Outside the lock: a reset may create (and so register) another singleton.
    for (const auto& fn : copy) {
        if (fn) fn();
    }
}

}  // namespace base
