#pragma once
// An ingest inside the process, for tests: it accepts publications keyed by
// stream id, records their FLV tags with their times, serves them to players
// at "memory://<ingest>/<stream id>", and on command refuses a start, drops a
// publication mid-stream or stalls (its writes block until resumed). Safe
// from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/live/Ingest.hpp"

namespace live {

class MemoryIngest : public Ingest {
public:
    struct Tag {
        int type = 0;  // 8 audio, 9 video, 18 data
        std::uint32_t timestamp = 0;  // milliseconds from the publication's start
        std::uint32_t size = 0;
        bool keyframe = false;  // video only
    };

    // Reads one stream for a player: waits for a publication, then returns its
    // bytes from the beginning as they arrive.
    class Reader {
    public:
        virtual ~Reader() = default;
        // Bytes copied; 0 once the publication ended and everything was read;
        // nullopt once aborted.
        virtual std::optional<std::size_t> read(std::span<std::uint8_t> out) = 0;
        // From any thread: a blocked or later read returns nullopt.
        virtual void abort() = 0;
    };

    MemoryIngest();
    ~MemoryIngest() override;
    MemoryIngest(const MemoryIngest&) = delete;
    MemoryIngest& operator=(const MemoryIngest&) = delete;

    base::Result<std::unique_ptr<IngestConnection>> connect(const StreamDescription& stream) override;

    std::string playURL(const std::string& streamId) const;
    // The reader for a "memory://" address; absent when its ingest is gone.
    static std::unique_ptr<Reader> openReader(const std::string& playURL);

    // Scripts: the next start is refused; the live publication of `streamId`
    // breaks (its next write fails); writes block while stalled.
    void refuseNextStart();
    void disconnect(const std::string& streamId);
    void setStalled(bool stalled);

    // What arrived: publications started, and the tags of the latest one.
    int publicationCount(const std::string& streamId) const;
    bool isLive(const std::string& streamId) const;
    std::vector<Tag> tags(const std::string& streamId) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace live
