#pragma once
// A length limit on a text field or text view, with the alert that tells of
// it. A change that would go past the limit is refused; what of it still fits
// goes in (a paste fills the text up to the limit), the alert shows once,
// not again for every further key while it is up, and the keyboard closes
// under it, so nothing more is typed into the field behind.
//
//   bool shouldChange(ui::TextView& v, base::text::Range r, const std::string& t) {
//       return profileLimit_.shouldChange(v, r, t);
//   }

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/Text.hpp"
#include "platform/ui/AlertView.hpp"

class QivLengthLimit {
public:
    QivLengthLimit(std::size_t limit, std::string title, std::string message, std::string button)
        : limit_(limit), title_(std::move(title)), message_(std::move(message)), button_(std::move(button)) {}

    std::size_t limit() const { return limit_; }

    // The delegate's answer for replacing `range` of `input`'s text with
    // `replacement` (lengths in UTF-16 units, as the field counts them).
    template <class Input>
    bool shouldChange(Input& input, base::text::Range range, const std::string& replacement) {
        const std::string text = input.text();
        const auto clipped = base::text::clippedRange(text, range);
        const std::size_t kept = base::text::length(text) - clipped.length;
        if (kept + base::text::length(replacement) <= limit_) return true;
        if (kept < limit_) {
            input.setText(base::text::replace(text, clipped, base::text::substringTo(replacement, limit_ - kept)));
        }
        input.resignFirstResponder();
        showAlertOnce();
        return false;
    }

    // A text put in past the limit by other means (set or pasted while the
    // delegate was not asked), cut to the limit.
    template <class Input>
    void cut(Input& input) const {
        if (base::text::length(input.text()) > limit_) input.setText(base::text::substringTo(input.text(), limit_));
    }

    // The alert on screen, while it is.
    std::shared_ptr<ui::AlertView> shownAlert() const;

private:
    void showAlertOnce();

    std::size_t limit_;
    std::string title_;
    std::string message_;
    std::string button_;
    std::weak_ptr<ui::AlertView> alert_;
};
