#include "app/chat/DXRecordView.hpp"

#include <array>

#include "app/chat/IMCDDeviceManager.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Image.hpp"

namespace {

constexpr double kLevelInterval = 0.05;
// Written out, not multiplied, so each step is the number a person reads.
constexpr std::array<double, 18> kLevelSteps = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45,
                                                0.50, 0.55, 0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90};

}  // namespace

void DXRecordView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const auto size = bounds().size;
    // The grey below is see-through: on a white backing it shows the same
    // over the chat's bubbles as over its plain ground, and they stay hidden.
    setBackgroundColor(gfx::Color::white());
    layer()->setCornerRadius(5);
    layer()->setMasksToBounds(true);
    auto background = ui::makeView(bounds());
    background->setBackgroundColor(gfx::Color::gray());
    background->layer()->setCornerRadius(5);
    background->layer()->setMasksToBounds(true);
    background->setAlpha(0.6);
    addSubview(background);

    recordAnimationView_ = ui::makeView<ui::ImageView>({{10, 0}, {size.width - 20, size.height - 10}});
    recordAnimationView_->setImage(gfx::Image::named(imageNameForLevel(0)));
    addSubview(recordAnimationView_);

    textLabel_ = ui::makeView<ui::Label>({{5, size.height - 30}, {size.width - 10, 25}});
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setFont(gfx::Font::system(13));
    textLabel_->setTextColor(gfx::Color::white());
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->layer()->setCornerRadius(5);
    textLabel_->layer()->setMasksToBounds(true);
    textLabel_->setText(base::localizedOr("message.toolBar.record.upCancel", ""));
    addSubview(textLabel_);
}

DXRecordView::~DXRecordView() { timer_.invalidate(); }

void DXRecordView::showHint(const char* key, const gfx::Color& background) {
    textLabel_->setText(base::localizedOr(key, ""));
    textLabel_->setBackgroundColor(background);
}

void DXRecordView::recordButtonTouchDown() {
    showHint("message.toolBar.record.upCancel", gfx::Color::clear());
    timer_.invalidate();
    // The timer holds the overlay until the button is let go.
    timer_ = base::Timer::scheduled(kLevelInterval, true, [self = sharedSelf<DXRecordView>()] { self->setVoiceImage(); });
}

void DXRecordView::recordButtonTouchUpInside() { timer_.invalidate(); }

void DXRecordView::recordButtonTouchUpOutside() { timer_.invalidate(); }

void DXRecordView::recordButtonDragInside() { showHint("message.toolBar.record.upCancel", gfx::Color::clear()); }

void DXRecordView::recordButtonDragOutside() { showHint("message.toolBar.record.loosenCancel", gfx::Color::red()); }

void DXRecordView::setVoiceImage() {
    recordAnimationView_->setImage(gfx::Image::named(imageNameForLevel(0)));
    const double level = IMCDDeviceManager::sharedInstance().emPeekRecorderVoiceMeter();
    recordAnimationView_->setImage(gfx::Image::named(imageNameForLevel(level)));
}

std::string DXRecordView::imageNameForLevel(double level) {
    int number = 1;
    if (level > 0) {
        number = 2;
        for (double step : kLevelSteps) number += level > step ? 1 : 0;
    }
    return base::format("VoiceSearchFeedback%03d", number);
}
