#pragma once
// A property whose observers hear every assignment with the old and the new
// value, even when the two are equal (layouts guard their own loops). Observers
// are removed by the id they were given or by owner, and may remove themselves
// while being told. Safe to set on one thread while another adds or removes
// observers; observers run on the setting thread.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace base {

template <typename T>
class Observable {
public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;
    using ObserverId = std::uint64_t;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void set(T value) {
        T old;
        std::vector<std::shared_ptr<Entry>> observers;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, value);
            observers = entries_;
        }
        for (const auto& e : observers) {
            std::shared_ptr<Handler> handler;
            {
                std::lock_guard lock(mutex_);
                handler = e->handler;
            }
            if (handler) (*handler)(old, value);
        }
    }

    Observable& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    ObserverId observe(Handler handler, const void* owner = nullptr) {
        auto entry = std::make_shared<Entry>();
        entry->owner = owner;
        entry->handler = std::make_shared<Handler>(std::move(handler));
        std::lock_guard lock(mutex_);
        entry->id = nextId_++;
        entries_.push_back(std::move(entry));
        return entries_.back()->id;
    }

    void removeObserver(ObserverId id) {
        removeIf([id](const Entry& e) { return e.id == id; });
    }
    void removeObservers(const void* owner) {
        if (owner) removeIf([owner](const Entry& e) { return e.owner == owner; });
    }
    std::size_t observerCount() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        ObserverId id = 0;
        const void* owner = nullptr;
        std::shared_ptr<Handler> handler;  // null once removed, so a change in progress skips it
    };

    template <typename Pred>
    void removeIf(Pred pred) {
        std::vector<std::shared_ptr<Handler>> dropped;  // destroyed outside the lock
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (!pred(*e)) return false;
            dropped.push_back(std::move(e->handler));
            return true;
        });
    }

    mutable std::mutex mutex_;
    T value_{};
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

}  // namespace base
