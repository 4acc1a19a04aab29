#pragma once
// Named notifications, delivered synchronously on the posting thread, in the
// order observers registered, before post returns.
//
// An observer belongs to an owner (usually the screen that registered it). The
// centre holds owners weakly: once an owner is gone its observers are skipped
// and forgotten, so an observer that was never removed is harmless. While a
// handler runs, the centre holds its owner, so the handler may use it freely.
// A handler bound to an owner of its own (base::bind) stops with that owner too:
//
//   center.addObserver(self, "loginStateChange", base::bind(self, &Screen::loginChanged));

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"

namespace base {

class Notification {
public:
    Notification() = default;
    explicit Notification(std::string name, Value userInfo = nullptr)
        : name_(std::move(name)), userInfo_(std::move(userInfo)) {}
    template <typename T>
    Notification(std::string name, std::shared_ptr<T> object, Value userInfo = nullptr)
        : name_(std::move(name)), object_(std::move(object)), type_(&typeid(T)), userInfo_(std::move(userInfo)) {}
    // A notification whose object is a plain value (a group id, a dictionary).
    static Notification withValue(std::string name, Value object, Value userInfo = nullptr);

    const std::string& name() const { return name_; }
    const Value& userInfo() const { return userInfo_; }
    // One entry of the user info; null when it or the user info is missing, so
    // a notification posted without user info reads as zeros.
    Value userInfoValue(std::string_view key) const;
    // 0 when missing or not a number (booleans count as 0 and 1).
    double userInfoNumber(std::string_view key) const;
    // The sender's address, for comparing with a known object; null when none.
    const void* object() const { return object_.get(); }
    // The sender, when it was posted as exactly a T; else null.
    template <typename T>
    std::shared_ptr<T> objectAs() const {
        if (!object_ || *type_ != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(object_);
    }
    // The object posted by withValue, else null.
    Value objectValue() const;

private:
    std::string name_;
    std::shared_ptr<void> object_;
    const std::type_info* type_ = nullptr;
    Value userInfo_;
};

class NotificationCenter {
public:
    using Handler = Callback<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // An empty name observes every name; a non-null `object` only that sender.
    template <typename Owner>
    ObserverId addObserver(const std::shared_ptr<Owner>& owner, std::string name, Handler handler,
                           const void* object = nullptr) {
        return add(std::weak_ptr<const void>(owner), owner.get(), std::move(name), std::move(handler), object);
    }
    // For owners that are not shared (singletons, the application): they must
    // remove their observers themselves before they go (a bound handler still
    // stops with the owner it is bound to).
    ObserverId addObserver(const void* owner, std::string name, Handler handler, const void* object = nullptr);

    void post(const Notification& notification);
    void post(std::string name, Value userInfo = nullptr) { post(Notification(std::move(name), std::move(userInfo))); }
    template <typename T>
    void post(std::string name, std::shared_ptr<T> object, Value userInfo = nullptr) {
        post(Notification(std::move(name), std::move(object), std::move(userInfo)));
    }

    // Every name of this owner.
    void removeObserver(const void* owner);
    // One name of this owner, optionally only for one sender.
    void removeObserver(const void* owner, std::string_view name, const void* object = nullptr);
    void removeObserver(ObserverId id);

    std::size_t observerCount() const;
    // Forgets every observer (tests start clean).
    void reset();

private:
    struct Entry {
        ObserverId id = 0;
        const void* ownerKey = nullptr;
        bool weaklyOwned = false;
        std::weak_ptr<const void> owner;
        std::string name;
        const void* object = nullptr;
        std::shared_ptr<Handler> handler;  // null once removed, so a post in progress skips it

        // Its owner, or the owner its handler is bound to, has gone.
        bool gone() const { return (weaklyOwned && owner.expired()) || (handler && handler->expired()); }
    };

    ObserverId add(std::weak_ptr<const void> owner, const void* key, std::string name, Handler handler,
                   const void* object);
    template <typename Pred>
    void removeIf(Pred pred);
    void pruneLocked(std::vector<std::shared_ptr<Entry>>& gone);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

}  // namespace base
