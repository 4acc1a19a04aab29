#pragma once
// One callback type for every asynchronous road (server replies, delays,
// timers, notifications, refresh and control actions).
//
// Two things the platform's blocks did implicitly are made explicit here:
//   - an empty callback may always be called: it does nothing (a non-void one
//     answers a value-initialised result);
//   - a callback may be bound to an owner held weakly; once the owner is gone
//     the callback is dropped and never runs. While it runs, the owner is held,
//     so the body may use it freely.
//
//   loadList(base::bind(self, &GoodsListScreen::didLoad));          // member function
//   loadList(base::bind(self, [](GoodsListScreen& s, const auto& list) { ... }));
//   loadList(base::bind(self, [label](const auto& list) { ... }));   // owner only guards
//
// A plain lambda converts implicitly and is held as it is (strongly), as a
// block that captures its screen strongly would be.

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <class Signature>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}  // NOLINT: implicit, like a null block

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Callback> && std::is_invocable_r_v<R, F&, A...>)
    Callback(F&& f)  // NOLINT: implicit, so lambdas and std::function pass straight in
    {
        if constexpr (std::is_constructible_v<bool, const std::remove_cvref_t<F>&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function or a null function pointer
        }
        fn_ = std::forward<F>(f);
    }

    // A callback that runs only while `owner` lives.
    Callback(std::weak_ptr<const void> owner, std::function<R(A...)> fn)
        : fn_(std::move(fn)), owner_(std::move(owner)), guarded_(true) {}

    // Does nothing (answers R{}) when empty or when its owner is gone.
    R operator()(A... args) const {
        if (!fn_) return R();
        if (!guarded_) return fn_(std::forward<A>(args)...);
        auto hold = owner_.lock();
        if (!hold) return R();
        // Copy first: the body may replace the callback that is running.
        auto fn = fn_;
        return fn(std::forward<A>(args)...);
    }

    // Whether a call would run something now.
    explicit operator bool() const { return fn_ && (!guarded_ || !owner_.expired()); }
    // Bound to an owner that is gone: it will never run again.
    bool expired() const { return guarded_ && owner_.expired(); }

private:
    std::function<R(A...)> fn_;
    std::weak_ptr<const void> owner_;
    bool guarded_ = false;
};

namespace detail {

// What bind() returns: converts to a Callback of whatever signature the
// receiving parameter asks for, so bind() never names a signature.
template <class T, class F>
struct Bound {
    std::weak_ptr<T> owner;
    F f;

    template <class R, class... A>
        requires(std::is_invocable_v<F&, T&, A...> || std::is_invocable_v<F&, A...>)
    operator Callback<R(A...)>() && {  // NOLINT: implicit by design
        std::weak_ptr<const void> guard = owner;
        return Callback<R(A...)>(std::move(guard),
                                 [owner = owner, f = std::move(f)](A... args) mutable -> R {
                                     auto self = owner.lock();
                                     if (!self) return R();
                                     if constexpr (std::is_invocable_v<F&, T&, A...>) {
                                         return static_cast<R>(std::invoke(f, *self, std::forward<A>(args)...));
                                     } else {
                                         return static_cast<R>(std::invoke(f, std::forward<A>(args)...));
                                     }
                                 });
    }
    template <class R, class... A>
        requires(std::is_invocable_v<F&, T&, A...> || std::is_invocable_v<F&, A...>)
    operator Callback<R(A...)>() const& {  // NOLINT: implicit by design
        return Bound(*this);
    }
};

}  // namespace detail

// Binds a member function or a lambda to `owner`, held weakly. A lambda may take
// the owner (as T&) first, or only the callback's arguments.
template <class T, class F>
detail::Bound<T, std::decay_t<F>> bind(const std::shared_ptr<T>& owner, F&& f) {
    return {owner, std::forward<F>(f)};
}
template <class T, class F>
detail::Bound<T, std::decay_t<F>> bind(const std::weak_ptr<T>& owner, F&& f) {
    return {owner, std::forward<F>(f)};
}

}  // namespace base
