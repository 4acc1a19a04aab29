#include "app/chat/FacialView.hpp"

#include "app/chat/Emoji.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Image.hpp"

namespace {

constexpr int kFaceColumns = 8;
constexpr int kFaceRows = 5;

}  // namespace

void FacialView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    faces_ = Emoji::allEmoji();
}

void FacialView::loadFacialView(int, gfx::Size) {
    const auto size = frame().size;
    const double w = size.width / kFaceColumns;
    const double h = size.height / kFaceRows;
    auto self = sharedSelf<FacialView>();

    auto deleteKey = ui::Button::buttonWithType(ui::ButtonType::Custom);
    deleteKey->setBackgroundColor(gfx::Color::clear());
    deleteKey->setFrame({{w * (kFaceColumns - 1), h * (kFaceRows - 1)}, {w, h}});
    deleteKey->setImage(gfx::Image::named("faceDelete"), ui::ControlState::Normal);
    deleteKey->setTag(kDeleteKeyTag);
    deleteKey->addTarget(self, &FacialView::selected, ui::ControlEvents::TouchUpInside);
    addSubview(deleteKey);

    auto sendKey = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendKey->setTitle(base::localizedOr("send", ""), ui::ControlState::Normal);
    sendKey->setFrame({{w * (kFaceColumns - 2) - 10, h * (kFaceRows - 1) + 5}, {w + 10, h - 10}});
    sendKey->setBackgroundColor(gfx::Color::fromRGB(10, 82, 104));
    sendKey->addTarget(self, &FacialView::sendAction, ui::ControlEvents::TouchUpInside);
    addSubview(sendKey);

    const auto font = gfx::Font::named("AppleColorEmoji", 29);
    for (int i = 0; i < kFaceRows; ++i) {
        for (int j = 0; j < kFaceColumns; ++j) {
            const std::size_t k = std::size_t(i * kFaceColumns + j);
            if (k >= faces_.size()) break;
            auto key = ui::Button::buttonWithType(ui::ButtonType::Custom);
            key->setBackgroundColor(gfx::Color::clear());
            key->setFrame({{j * w, i * h}, {w, h}});
            key->titleLabel()->setFont(font);
            key->setTitle(faces_[k], ui::ControlState::Normal);
            key->setTag(int(k));
            key->addTarget(self, &FacialView::selected, ui::ControlEvents::TouchUpInside);
            addSubview(key);
        }
    }
}

void FacialView::selected(ui::Button& key) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (key.tag() == kDeleteKeyTag) {
        delegate->deleteSelected(std::nullopt);
    } else if (key.tag() >= 0 && std::size_t(key.tag()) < faces_.size()) {
        delegate->selectedFacialView(faces_[std::size_t(key.tag())]);
    }
}

void FacialView::sendAction(ui::Button&) {
    if (auto delegate = delegate_.lock()) delegate->sendFace();
}
