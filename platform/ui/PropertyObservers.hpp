#pragma once
// Observers of one property, told the old and the new value on every
// assignment, even of an equal value (the layout views guard their own loops).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

using ObserverId = std::uint64_t;

template <typename T>
class PropertyObservers {
public:
    using Callback = std::function<void(const T& oldValue, const T& newValue)>;

    // `owner` lets one object drop all of its observations at once; it is only
    // compared, never followed.
    ObserverId add(Callback callback, const void* owner = nullptr) {
        entries_.push_back({nextId_, owner, std::move(callback)});
        return nextId_++;
    }
    void remove(ObserverId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // Observers removed by an earlier observer of the same change are not told.
    void notify(const T& oldValue, const T& newValue) {
        if (entries_.empty()) return;
        std::vector<ObserverId> ids;
        ids.reserve(entries_.size());
        for (const auto& e : entries_) ids.push_back(e.id);
        for (ObserverId id : ids) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
            if (it == entries_.end()) continue;
            auto callback = it->callback;  // the callback may remove itself
            callback(oldValue, newValue);
        }
    }

private:
    struct Entry {
        ObserverId id;
        const void* owner;
        Callback callback;
    };
    std::vector<Entry> entries_;
    ObserverId nextId_ = 1;
};

}  // namespace ui
