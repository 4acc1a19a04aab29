#pragma once
// The comment input of the feed, of a post's comments page and of the member
// pages: a bar with a growing text view and "发送", kept in the key window,
// riding up with the keyboard to stand on it and down with it again.

#include <memory>
#include <optional>

#include "platform/ui/Control.hpp"
#include "platform/ui/GrowingTextView.hpp"

namespace base {
class Notification;
}

namespace FeedCommentBar {

inline constexpr double kHeight = 40;

struct Parts {
    std::shared_ptr<ui::View> container;
    std::shared_ptr<ui::GrowingTextView> textView;
};

// A bar `width` wide, out of sight; not yet in a window.
Parts make(double width, std::weak_ptr<ui::GrowingTextViewDelegate> delegate, ui::Action<ui::Control> send);
// The key window's height, or `fallback` without a key window.
double windowHeight(double fallback);
// Puts the bar into the key window when it is in none.
void showInWindow(const std::shared_ptr<ui::View>& bar);
// Where the bar rests while the keyboard is down: with a drop, its top that
// far below the bottom less its own height, so that a bar grown with its text
// stays partly in sight; without, wholly below the window.
using Rest = std::optional<double>;
// On a keyboard `keyboardHeight` high, or resting for 0.
void place(ui::View& bar, double keyboardHeight, double fallback, Rest rest = {});
// The text view takes `height`: the bar grows upward by as much.
void grow(ui::View& bar, const ui::GrowingTextView& textView, double height);
// The keyboard rises over `screenView`: the cover that closes it goes to the
// front, the bar rides up with the keyboard to stand on it.
void keyboardWillShow(const std::shared_ptr<ui::View>& bar, ui::View& screenView, const std::shared_ptr<ui::View>& cover,
                      const base::Notification& note);
// The keyboard goes: the cover hides and the bar rides down with it to rest.
void keyboardWillHide(const std::shared_ptr<ui::View>& bar, const ui::View& screenView, ui::View& cover,
                      const base::Notification& note, Rest rest = {});

}  // namespace FeedCommentBar
