/*
 * The placeholder is put into the base text view as ordinary text in its own colour, and
 * showsPlaceholder recognises it by text and colour together. Notifications for the start and end
 * of editing clear it and, if nothing was typed, put it back.
 */
#include "app/contacts/IMTextView.hpp"

#include "platform/base/NotificationCenter.hpp"

IMTextView::~IMTextView() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void IMTextView::initWithFrame(const gfx::Rect& frame) {
    ui::TextView::initWithFrame(frame);
    auto& center = base::NotificationCenter::defaultCenter();
    // shared_from_this requires a view already owned by a shared_ptr, so this cannot run from a
    // constructor.
    auto self = std::static_pointer_cast<IMTextView>(shared_from_this());
    const void* sender = static_cast<const ui::TextView*>(this);
    center.addObserver(self, ui::TextViewTextDidBeginEditingNotification,
                       base::bind(std::weak_ptr<IMTextView>(self), [](IMTextView& v, const base::Notification&) { v.startEditing(); }), sender);
    center.addObserver(self, ui::TextViewTextDidEndEditingNotification,
                       base::bind(std::weak_ptr<IMTextView>(self), [](IMTextView& v, const base::Notification&) { v.finishEditing(); }), sender);
}

bool IMTextView::showsPlaceholder() const {
    // With the default colours, typed black text that reads the same as the grey placeholder still
    // counts as content.
    return ui::TextView::text() == placeholder_ && ui::TextView::textColor() == placeholderColor_;
}

std::string IMTextView::text() const { return showsPlaceholder() ? std::string() : ui::TextView::text(); }

void IMTextView::setText(const std::string& text) {
    if (text.empty()) return;
    ui::TextView::setTextColor(contentColor_);
    ui::TextView::setText(text);
}

void IMTextView::setTextColor(const gfx::Color& color) {
    contentColor_ = color;
    ui::TextView::setTextColor(color);
}

void IMTextView::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    finishEditing();
}

void IMTextView::startEditing() {
    editing_ = true;
    if (showsPlaceholder()) {
        ui::TextView::setTextColor(contentColor_);
        // Goes to the base class because this class's setText ignores an empty string.
        ui::TextView::setText("");
    }
}

void IMTextView::finishEditing() {
    editing_ = false;
    if (!ui::TextView::text().empty()) {
        ui::TextView::setTextColor(contentColor_);
        return;
    }
    ui::TextView::setTextColor(placeholderColor_);
    ui::TextView::setText(placeholder_);
}
