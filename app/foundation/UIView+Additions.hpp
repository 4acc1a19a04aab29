#pragma once
// Fades and subview removal for any view. Mind the fade names, kept from the
// screens that call them: fadeIn ends transparent, fadeOut ends opaque.

#include "app/foundation/UIView+Extension.hpp"

// 0.3 s from the current alpha to 0; the completion (may be empty) runs after.
void fadeInOnComplet(ui::View& view, ui::View::Completion completion);
// Alpha 0 at once, then 0.3 s to 1; the completion (may be empty) runs after.
void fadeOutOnComplet(ui::View& view, ui::View::Completion completion);
inline void fadeIn(ui::View& view) { fadeInOnComplet(view, {}); }
inline void fadeOut(ui::View& view) { fadeOutOnComplet(view, {}); }

void removeAllSubviews(ui::View& view);
// Every direct subview with the tag, not only the first.
void removeSubviewWithTag(ui::View& view, int tag);
// Every direct subview whose tag differs.
void removeSubviewExceptTag(ui::View& view, int tag);
