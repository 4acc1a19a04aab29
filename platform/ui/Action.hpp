#pragma once
// What a control, a gesture recognizer or a bar button item runs when it
// fires: a callback that takes the sender, or one that takes nothing, so that
//
//   button->addAction(base::bind(self, &GoodsListScreen::reload), ControlEvents::TouchUpInside);
//   button->addAction(base::bind(self, [](GoodsListScreen& s, ui::Control& sender) { ... }), ...);
//
// both read naturally. Empty does nothing; bound to an owner that has gone,
// it does nothing and reports itself expired, so its holder may forget it.

#include <concepts>
#include <cstddef>
#include <utility>

#include "platform/base/Callback.hpp"

namespace ui {

template <typename Sender>
class Action {
public:
    using WithSender = base::Callback<void(Sender&)>;
    using Plain = base::Callback<void()>;

    Action() = default;
    Action(std::nullptr_t) {}  // NOLINT: implicit, like a null block

    // Taking the sender wins when a callable could take either.
    template <typename F>
        requires(!std::same_as<std::remove_cvref_t<F>, Action> && std::convertible_to<F, WithSender>)
    Action(F&& f)  // NOLINT: implicit, so lambdas and base::bind pass straight in
        : withSender_(std::forward<F>(f)) {}
    template <typename F>
        requires(!std::same_as<std::remove_cvref_t<F>, Action> && !std::convertible_to<F, WithSender> &&
                 std::convertible_to<F, Plain>)
    Action(F&& f)  // NOLINT: implicit, as above
        : plain_(std::forward<F>(f)) {}

    void operator()(Sender& sender) const {
        if (withSender_) {
            withSender_(sender);
        } else {
            plain_();
        }
    }
    explicit operator bool() const { return static_cast<bool>(withSender_) || static_cast<bool>(plain_); }
    bool expired() const { return withSender_.expired() || plain_.expired(); }

private:
    WithSender withSender_;
    Plain plain_;
};

}  // namespace ui
