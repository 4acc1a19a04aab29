#pragma once
// The values the live room hands the push and player libraries: video and
// audio configurations, the stream description the marketplace server allots
// to a show, and the numbered states and statuses the room compares with.

#include <string>

#include "platform/base/Value.hpp"

namespace live {

// Numbered as the room compares them (it tests Connected == 2).
enum class StreamState { Unknown = 0, Connecting = 1, Connected = 2, Disconnecting = 3, Disconnected = 4, Error = 5 };
const char* streamStateName(StreamState state);

// The room tests Caching (3) for its spinner and Error (7) for its alert.
enum class PlayerStatus { Unknown = 0, Preparing = 1, Ready = 2, Caching = 3, Playing = 4, Paused = 5, Stopped = 6,
                          Error = 7, Completed = 8 };

enum class VideoOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class CameraPosition { Back, Front };

enum class H264Profile { Baseline31, Main31, Main41, High40 };

struct VideoConfig {
    int width = 320;
    int height = 480;
    int bitrate = 400000;  // bit/s
    int framesPerSecond = 30;
    int maxKeyframeInterval = 90;  // frames
    H264Profile profile = H264Profile::Baseline31;
    // Threads of the picture encoder; 0 lets the encoder choose (one per
    // core). One keeps the pace of 30 pictures a second with no picture held
    // back, while more only wake threads for every picture
    // (bench_live's BM_EncodeOneSecond).
    int encoderThreads = 1;

    bool operator==(const VideoConfig&) const = default;
};

struct AudioConfig {
    int sampleRate = 44100;
    int channels = 1;
    int bitrate = 64000;  // bit/s

    static AudioConfig defaults() { return {}; }
    bool operator==(const AudioConfig&) const = default;
};

// The server's stream record, kept whole. Only "id" means anything to the app;
// the publish address is built from the hosts, hub and title it names.
class StreamDescription {
public:
    StreamDescription() = default;
    explicit StreamDescription(base::Value json) : json_(std::move(json)) {}

    const base::Value& json() const { return json_; }
    // Empty when the record has none.
    std::string id() const;
    // rtmp://<hosts.publish.rtmp>/<hub>/<title>; empty when a part is missing
    // or would change which server or path the address names.
    std::string publishURL() const;

private:
    base::Value json_ = base::Value::object();
};

}  // namespace live
