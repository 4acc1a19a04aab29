/*
 * Fades a view through its alpha and takes subviews out of it. The three removal functions differ
 * only in the predicate they pass to removeSubviewsIf, which tests direct subviews and leaves
 * deeper ones attached to their parents.
 */
#include "app/foundation/UIView+Additions.hpp"

#include <utility>

namespace {

constexpr double kFadeDuration = 0.3;

template <typename Predicate>
void removeSubviewsIf(ui::View& view, Predicate remove) {
    // A copy: removing changes the list being walked.
    auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        if (remove(*subview)) subview->removeFromSuperview();
    }
}

}  // namespace

void fadeInOnComplet(ui::View& view, ui::View::Completion completion) {
    // The closure holds the view by reference, so the view must still exist when the closure runs.
    ui::View::animate(kFadeDuration, [&view] { view.setAlpha(0); }, std::move(completion));
}

void fadeOutOnComplet(ui::View& view, ui::View::Completion completion) {
    // Set outside the animation, so the fade starts from 0 whatever the alpha was before.
    view.setAlpha(0);
    ui::View::animate(kFadeDuration, [&view] { view.setAlpha(1); }, std::move(completion));
}

void removeAllSubviews(ui::View& view) {
    removeSubviewsIf(view, [](const ui::View&) { return true; });
}

void removeSubviewWithTag(ui::View& view, int tag) {
    removeSubviewsIf(view, [tag](const ui::View& subview) { return subview.tag() == tag; });
}

void removeSubviewExceptTag(ui::View& view, int tag) {
    removeSubviewsIf(view, [tag](const ui::View& subview) { return subview.tag() != tag; });
}
