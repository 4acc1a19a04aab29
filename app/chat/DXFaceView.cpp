/*
 * Holds a FacialView inset by 5 on each side and passes its events on to a weakly held delegate,
 * folding a chosen face and the delete key into one call told apart by its flag.
 */
#include "app/chat/DXFaceView.hpp"

#include <algorithm>

#include "platform/base/Characters.hpp"

void DXFaceView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const auto size = frame.size;
    facialView_ = ui::makeView<FacialView>({{5, 5}, {size.width - 10, size.height - 10}});
    facialView_->loadFacialView(1, {30, 30});
    facialView_->setDelegate(std::shared_ptr<FacialViewDelegate>(sharedSelf<DXFaceView>()));
    addSubview(facialView_);
}

void DXFaceView::selectedFacialView(const std::string& face) {
    if (auto d = delegate()) d->selectedFacialView(face, false);
}

void DXFaceView::deleteSelected(const std::optional<std::string>& text) {
    if (auto d = delegate()) d->selectedFacialView(text, true);
}

void DXFaceView::sendFace() {
    if (auto d = delegate()) d->sendFace();
}

// Compares the whole text with each face, so a face inside longer text is no match. Needs
// initWithFrame first, which makes facialView_.
bool DXFaceView::stringIsFace(std::string_view text) const {
    const auto& faces = facialView_->faces();
    return std::find(faces.begin(), faces.end(), text) != faces.end();
}

std::string DXFaceView::textAfterDelete(std::string_view text) { return base::text::droppingLastCharacter(text); }
