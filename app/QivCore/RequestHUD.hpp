#pragma once
// The HUD around a request, bound to the screen that asked: a spinner while it
// runs, the spinner gone when it answers, the error's text when it fails. Each
// helper is one block of the request, held weakly by the screen, so a reply
// that comes after the screen has gone shows nothing.
//
//   FavoritesModel::removeFavoriteWithKey(key, ids,
//       RequestHUD::spinner(self, "删除中..."),
//       RequestHUD::hidingSpinner(self, [ticked](Screen& s, const std::string&) { s.didRemove(ticked); }),
//       RequestHUD::failureText(self));
//
// `self` is the screen (`weakSelf<Screen>()`); the HUDs go into its view. The
// indicator variants show QivFunction's indicator instead, which hiding the
// spinner of the text HUDs leaves alone.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"

namespace RequestHUD {

// Failure texts of server refusals and failed transfers stay this long.
inline constexpr double kFailureSeconds = 1.5;

// The start block: a spinner in the screen's view with `text` in its detail
// line (the keyboard falls and the view's other HUDs go first).
template <class Screen>
auto spinner(const std::weak_ptr<Screen>& screen, std::string text) {
    return base::bind(screen, [text = std::move(text)](Screen& s) { HUDHelper::addHUDProgressInView(s.view(), text); });
}

// The view's HUDs go, without animation.
template <class Screen>
void hide(Screen& screen) {
    HUDHelper::hideAllHUDsForView(screen.view(), false);
}

// The failure text alone: the view's HUDs give way to the text for `seconds`.
template <class Screen>
void showFailure(Screen& screen, const std::string& text, double seconds = kFailureSeconds) {
    HUDHelper::hideAllHUDsForView(screen.view(), false);
    HUDHelper::addHUDInView(screen.view(), text, seconds);
}

// The failure block: the spinner goes and the error's text shows for `seconds`.
template <class Screen>
auto failureText(const std::weak_ptr<Screen>& screen, double seconds = kFailureSeconds) {
    return base::bind(screen,
                      [seconds](Screen& s, const base::Error& error) { showFailure(s, error.message(), seconds); });
}

// The failure block that also lets the screen act: the text shows, then `then`
// runs with the screen and the error.
template <class Screen, class F>
auto failureText(const std::weak_ptr<Screen>& screen, F then, double seconds = kFailureSeconds) {
    return base::bind(screen, [seconds, then = std::move(then)](Screen& s, const base::Error& error) mutable {
        showFailure(s, error.message(), seconds);
        std::invoke(then, s, error);
    });
}

// Any block that ends the request (a success, or a failure the screen tells
// itself): the spinner goes, then `then` runs with the screen and the block's
// arguments. `then` may be a member function or a lambda taking the screen first.
template <class Screen, class F>
auto hidingSpinner(const std::weak_ptr<Screen>& screen, F then) {
    return base::bind(screen, [then = std::move(then)](Screen& s, const auto&... args) mutable
                                  -> decltype(std::invoke(std::declval<F&>(), s, args...), void()) {
                                  hide(s);
                                  std::invoke(then, s, args...);
                              });
}

// A block that only takes the spinner away, whatever it is handed.
template <class Screen>
auto hidingSpinner(const std::weak_ptr<Screen>& screen) {
    return base::bind(screen, [](Screen& s, const auto&...) { hide(s); });
}

// The start block with the indicator: `text` under a spinner in the screen's view.
template <class Screen>
auto indicator(const std::weak_ptr<Screen>& screen, std::string text) {
    return base::bind(screen,
                      [text = std::move(text)](Screen& s) { QivFunction::showIndicatorInView(s.view(), text); });
}

// Any block that ends the request: the indicator goes, then `then` runs with
// the screen and the block's arguments.
template <class Screen, class F>
auto hidingIndicator(const std::weak_ptr<Screen>& screen, F then) {
    return base::bind(screen, [then = std::move(then)](Screen& s, const auto&... args) mutable
                                  -> decltype(std::invoke(std::declval<F&>(), s, args...), void()) {
                                  QivFunction::hideIndicatorInView(s.view());
                                  std::invoke(then, s, args...);
                              });
}

// A block that only takes the indicator away, whatever it is handed.
template <class Screen>
auto hidingIndicator(const std::weak_ptr<Screen>& screen) {
    return base::bind(screen, [](Screen& s, const auto&...) { QivFunction::hideIndicatorInView(s.view()); });
}

}  // namespace RequestHUD
