/*
 * Adds a delete button to the avatar tile, shows it only while editing and passes a tap on it to
 * the owner's callback.
 */
#include "app/contacts/ContactView.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/ControlEvents.hpp"

void ContactView::initWithFrame(const gfx::Rect& frame) {
    IMRemarkImageView::initWithFrame(frame);
    deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The base call must come first, as imageView_ is measured here. With the image ending at 80,
    // the button spans 60 to 90.
    deleteButton_->setFrame({imageView_->frame().maxX() - 20, 3, 30, 30});
    deleteButton_->setImage(gfx::Image::named("group_invitee_delete"), ui::ControlState::Normal);
    deleteButton_->addAction(base::bind(weakSelf<ContactView>(), &ContactView::deleteAction),
                             ui::ControlEvents::TouchUpInside);
    deleteButton_->setHidden(true);
    addSubview(deleteButton_);
}

void ContactView::setEditing(bool editing) {
    if (editing == editing_) return;
    editing_ = editing;
    deleteButton_->setHidden(!editing);
}

void ContactView::deleteAction() {
    if (deleteContact) deleteContact(index);
}
