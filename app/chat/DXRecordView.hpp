#pragma once
// The square overlay shown over the chat while the record button is held: a
// level picture that follows the microphone every 0.05 s, and a hint of how
// to cancel (lift inside to send, drag outside and lift to cancel). The
// input bar forwards the button's events and takes it off the screen.

#include <memory>
#include <string>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class DXRecordView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    ~DXRecordView() override;

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();

    // The level timer's step: the picture for the microphone's level now.
    void setVoiceImage();
    // "VoiceSearchFeedback001" for no level, up to "...020" past 0.90, one
    // picture further past each 0.05; a level on a step takes the lower one.
    static std::string imageNameForLevel(double level);

    const std::shared_ptr<ui::ImageView>& recordAnimationView() const { return recordAnimationView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    bool isTimerRunning() const { return timer_.isValid(); }

private:
    void showHint(const char* key, const gfx::Color& background);

    std::shared_ptr<ui::ImageView> recordAnimationView_;
    std::shared_ptr<ui::Label> textLabel_;
    base::Timer timer_;
};
