#pragma once
// Web views play the videos they are pointed at as a browser does: the
// video's bytes go to a file of their own under the temporary directory, the
// live player plays it at the pace of its time stamps with its sound, and a
// bar over the bottom of the picture plays and pauses, shows the position (a
// tap or a drag on it moves there) and the time. The file goes with the view.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/View.hpp"
#include "services/live/Player.hpp"

namespace ui {
class ImageView;
class Label;
class Control;
}  // namespace ui

namespace live {

// Sets the web views' movie maker; called once at start.
void playVideosInWebViews();

class WebVideoView final : public ui::View, public PlayerDelegate {
public:
    ~WebVideoView() override;

    // Keeps `bytes` for playing and starts; false when they cannot be kept.
    bool start(const std::string& bytes);

    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    // Seconds; the duration is 0 until the file was read.
    double currentTime() const;
    double duration() const { return duration_; }
    // Moves to `seconds` (kept within the video); playing goes on from there.
    void seekTo(double seconds);

    // The picture shown now; null before the first.
    std::shared_ptr<gfx::Image> currentFrame() const;
    // The controls, as a person finds them.
    const std::shared_ptr<ui::Control>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Control>& positionBar() const { return positionBar_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

    void playerStatusDidChange(Player& player, PlayerStatus status) override;
    void playerStoppedWithError(Player& player, const base::Error& error) override;

protected:
    void layoutSubviews() override;

private:
    void buildControls();
    void refreshControls();
    void stopPlayer();

    std::filesystem::path file_;
    std::shared_ptr<Player> player_;
    // Earlier players' pictures stay under the current one until it shows its first.
    std::vector<std::shared_ptr<ui::View>> pictures_;
    std::shared_ptr<ui::ImageView> poster_;
    std::shared_ptr<ui::View> controls_;
    std::shared_ptr<ui::Control> playButton_;
    std::shared_ptr<ui::Control> positionBar_;
    std::shared_ptr<ui::Label> timeLabel_;
    base::Timer ticker_;
    double duration_ = 0;
    // Where playing started (or stopped) in the video, and when on the loop's clock.
    double position_ = 0;
    double startedAt_ = 0;
    bool playing_ = false;
};

}  // namespace live
