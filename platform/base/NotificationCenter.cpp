/*
 * Keeps a list of observer entries and hands each posted notification to those whose name and
 * sender filters fit. Adding, posting and removing share one mutex, but handlers run, and dropped
 * ones are destroyed, with it released, so a handler may post, add or remove in turn. Removal also
 * clears the handler in the shared entry, which is how a post already working through its own
 * snapshot learns to skip it.
 */
#include "platform/base/NotificationCenter.hpp"

namespace base {

Notification Notification::withValue(std::string name, Value object, Value userInfo) {
    return Notification(std::move(name), std::make_shared<Value>(std::move(object)), std::move(userInfo));
}

Value Notification::objectValue() const {
    auto value = objectAs<Value>();
    return value ? *value : Value();
}

Value Notification::userInfoValue(std::string_view key) const {
    if (!userInfo_.is_object()) return nullptr;
    auto it = userInfo_.find(key);
    return it == userInfo_.end() ? Value() : *it;
}

double Notification::userInfoNumber(std::string_view key) const {
    Value v = userInfoValue(key);
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    return 0.0;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

// The caller must hold mutex_ and let the vector outlive its lock. Destroying a handler can run
// destructors of what it captured, and one calling back into the centre would deadlock on the
// non-recursive mutex.
void NotificationCenter::pruneLocked(std::vector<std::shared_ptr<Entry>>& gone) {
    std::erase_if(entries_, [&](std::shared_ptr<Entry>& e) {
        if (!e->gone()) return false;
        gone.push_back(std::move(e));
        return true;
    });
}

NotificationCenter::ObserverId NotificationCenter::add(std::weak_ptr<const void> owner, const void* key,
                                                       std::string name, Handler handler, const void* object) {
    auto entry = std::make_shared<Entry>();
    entry->ownerKey = key;
    entry->weaklyOwned = true;
    entry->owner = std::move(owner);
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::make_shared<Handler>(std::move(handler));
    std::vector<std::shared_ptr<Entry>> gone;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    // Forget observers of owners that have gone, so the list does not grow forever.
    pruneLocked(gone);
    entry->id = nextId_++;
    entries_.push_back(entry);
    return entry->id;
}

// weaklyOwned stays false, so the owner's address serves only as a key for removal. A null owner
// is accepted, but removing it then takes the id or reset, since the overloads taking an owner
// ignore null.
NotificationCenter::ObserverId NotificationCenter::addObserver(const void* owner, std::string name, Handler handler,
                                                               const void* object) {
    auto entry = std::make_shared<Entry>();
    entry->ownerKey = owner;
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::make_shared<Handler>(std::move(handler));
    std::vector<std::shared_ptr<Entry>> gone;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    pruneLocked(gone);
    entry->id = nextId_++;
    entries_.push_back(entry);
    return entry->id;
}

void NotificationCenter::post(const Notification& notification) {
    // A snapshot in registration order: observers added by a handler wait for a later post, and
    // erased entries stay alive here through their shared pointers.
    std::vector<std::shared_ptr<Entry>> gone, matching;
    {
        std::lock_guard lock(mutex_);
        pruneLocked(gone);
        for (const auto& e : entries_) {
            if (!e->name.empty() && e->name != notification.name()) continue;
            if (e->object && e->object != notification.object()) continue;
            matching.push_back(e);
        }
    }
    for (const auto& e : matching) {
        std::shared_ptr<const void> owner;
        std::shared_ptr<Handler> handler;
        {
            // Copying the pointer under the lock keeps the handler alive even if it removes itself
            // while running. A removal on another thread after this block no longer stops the
            // call.
            std::lock_guard lock(mutex_);
            // An earlier handler of this post may have removed this one.
            handler = e->handler;
            if (e->weaklyOwned) owner = e->owner.lock();
        }
        if (!handler || (e->weaklyOwned && !owner)) continue;
        (*handler)(notification);  // a bound handler whose owner went does nothing
    }
}

template <typename Pred>
void NotificationCenter::removeIf(Pred pred) {
    std::vector<std::shared_ptr<Handler>> dropped;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (!pred(*e)) return false;
        dropped.push_back(std::move(e->handler));
        e->handler = nullptr;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner) {
    // Entries added with a null owner have a null key, so without this check a null argument would
    // remove them all.
    if (!owner) return;
    removeIf([owner](const Entry& e) { return e.ownerKey == owner; });
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name, const void* object) {
    if (!owner) return;
    // An empty name is no wildcard here, unlike in post: it matches only observers registered with
    // an empty name.
    removeIf([&](const Entry& e) {
        return e.ownerKey == owner && e.name == name && (!object || e.object == object);
    });
}

void NotificationCenter::removeObserver(ObserverId id) {
    removeIf([id](const Entry& e) { return e.id == id; });
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->gone(); }));
}

// nextId_ is left alone, so an id from before the reset cannot match a later observer.
void NotificationCenter::reset() {
    removeIf([](const Entry&) { return true; });
}

}  // namespace base
