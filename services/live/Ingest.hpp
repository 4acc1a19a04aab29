#pragma once
// Where a push session publishes: an ingest accepts a publication of one
// stream and then takes its FLV byte stream. The real one is an RTMP server
// (nginx's RTMP module on this machine); a recording goes to an FLV file; the
// in-process ingest (MemoryIngest) lets tests script refusals, drops and stalls.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/base/Error.hpp"
#include "services/live/LiveTypes.hpp"

namespace live {

// Error codes of the push and player libraries.
inline constexpr long kLiveErrorRefused = -1001;       // the ingest did not accept the publication
inline constexpr long kLiveErrorDisconnected = -1002;  // the connection broke mid-stream
inline constexpr long kLiveErrorBadAddress = -1003;    // no usable address
inline constexpr long kLiveErrorEncoder = -1004;       // the codecs could not be opened
inline constexpr long kLiveErrorTimedOut = -1005;      // no media packet within the player's time-out
inline constexpr long kLiveErrorCannotPlay = -1006;    // the address cannot be played

// One accepted publication. Used from one thread at a time, but abort() may
// come from any thread.
class IngestConnection {
public:
    virtual ~IngestConnection() = default;
    // Blocks while the ingest is slow; an error means the connection is gone.
    virtual base::Status write(std::span<const std::uint8_t> bytes) = 0;
    // Makes a blocked or later write fail at once.
    virtual void abort() = 0;
};

class Ingest {
public:
    virtual ~Ingest() = default;
    // Blocks until the ingest accepts the publication of `stream` or refuses it.
    virtual base::Result<std::unique_ptr<IngestConnection>> connect(const StreamDescription& stream) = 0;
};

// Publishes to the description's RTMP address through libavformat.
class RtmpIngest : public Ingest {
public:
    explicit RtmpIngest(double timeoutSeconds = 10) : timeout_(timeoutSeconds) {}
    base::Result<std::unique_ptr<IngestConnection>> connect(const StreamDescription& stream) override;

private:
    double timeout_;
};

// Records every publication to one FLV file, which a Player can play back.
class FlvFileIngest : public Ingest {
public:
    explicit FlvFileIngest(std::filesystem::path path) : path_(std::move(path)) {}
    base::Result<std::unique_ptr<IngestConnection>> connect(const StreamDescription& stream) override;

private:
    std::filesystem::path path_;
};

}  // namespace live
