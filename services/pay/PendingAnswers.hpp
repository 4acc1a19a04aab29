#pragma once
// The callbacks of requests handed to another app (a payment, a social
// login), each under the number its request carried out, so the answer that
// comes back by address finds the one that waits for it, at most once.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace pay {

template <typename Callback>
class PendingAnswers {
public:
    // The number the request carries to the other app and back.
    std::uint64_t add(Callback callback) {
        std::lock_guard lock(mutex_);
        auto id = next_++;
        waiting_.emplace(id, std::move(callback));
        return id;
    }
    // The callback waiting under `id`, taken out; empty when none waits.
    Callback take(std::optional<std::uint64_t> id) {
        std::lock_guard lock(mutex_);
        auto it = id ? waiting_.find(*id) : waiting_.end();
        if (it == waiting_.end()) return {};
        auto callback = std::move(it->second);
        waiting_.erase(it);
        return callback;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        waiting_.clear();
        next_ = 1;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Callback> waiting_;
    std::uint64_t next_ = 1;
};

}  // namespace pay
