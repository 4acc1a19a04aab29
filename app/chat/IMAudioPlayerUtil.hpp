#pragma once
// Plays one voice file at a time and tells its end or failure to one
// completion. Starting another file replaces the player and the completion;
// a replaced or stopped play never reports. Main thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/media/AudioPlayer.hpp"

// Codes of the player's errors (texts from the strings table).
inline constexpr long kIMErrorFileNotFound = 1010;    // "error.notFound"
inline constexpr long kIMErrorInitPlayerFail = 1035;  // "error.initPlayerFail"
inline constexpr long kIMErrorPlayFail = 1037;        // "error.palyFail"

class IMAudioPlayerUtil : public media::AudioPlayerDelegate, public std::enable_shared_from_this<IMAudioPlayerUtil> {
public:
    using Completion = base::Callback<void(std::optional<base::Error> error)>;

    // While a player exists: from a successful start to the end, an error or a stop.
    static bool isPlaying();
    // The file of the player while it plays; absent otherwise.
    static std::optional<std::string> playingFilePath();
    // The completion gets nothing at the end of the file, or an error: 1010
    // for no file at the path (an earlier play goes on, unreported), 1035
    // when the file cannot be played, 1037 when decoding fails midway.
    static void asyncPlayingWithPath(const std::string& path, Completion completion);
    static void stopCurrentPlaying();

    static std::shared_ptr<IMAudioPlayerUtil> sharedInstance();
    ~IMAudioPlayerUtil() override;

    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const base::Error& error) override;

private:
    void play(const std::string& path, Completion completion);
    void stop();

    std::shared_ptr<media::AudioPlayer> player_;
    Completion playFinish_;
};
