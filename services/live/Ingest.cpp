/*
 * Opens an address through libavformat for writing and passes a byte stream to it. RTMP publishing
 * and file recording share one connection class and differ in the address, the allowed protocols
 * and the time-out. Each write is flushed and checked at once, and an abort flag, polled by
 * libavformat while it blocks, lets another thread break in.
 */
#include "services/live/Ingest.hpp"

#include <atomic>

#include "platform/media/detail/LibAv.hpp"

namespace live {
namespace {

// An address libavformat opens for writing, limited to the protocols the
// address's kind needs.
class AvioConnection : public IngestConnection {
public:
    static base::Result<std::unique_ptr<IngestConnection>> open(const std::string& url, const char* protocols,
                                                                double timeoutSeconds) {
        media::detail::initLibAv();
        auto connection = std::unique_ptr<AvioConnection>(new AvioConnection());
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", protocols, 0);
        // rw_timeout is in microseconds: 10 seconds become 10000000. With 0, as for files, the
        // option is left unset.
        if (timeoutSeconds > 0) av_dict_set_int(&options, "rw_timeout", std::int64_t(timeoutSeconds * 1e6), 0);
        // Points at the heap object, whose address stays the same when the owning pointer is moved
        // to the caller.
        AVIOInterruptCB interrupt{&AvioConnection::interrupted, connection.get()};
        int rc = avio_open2(&connection->io_, url.c_str(), AVIO_FLAG_WRITE, &interrupt, &options);
        // avio_open2 leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        av_dict_free(&options);
        if (rc < 0) {
            return base::Error{"The ingest refused the stream: " + media::detail::errorText(rc), kLiveErrorRefused};
        }
        return std::unique_ptr<IngestConnection>(std::move(connection));
    }

    ~AvioConnection() override {
        // Closing says goodbye to the server; a connection already broken
        // must not wait for it.
        if (io_) avio_closep(&io_);
    }

    base::Status write(std::span<const std::uint8_t> bytes) override {
        if (aborted_) return broken("stopped");
        avio_write(io_, bytes.data(), int(bytes.size()));
        // avio_write only fills a buffer and returns nothing; flushing sends the bytes now, so a
        // failure shows in io_->error for this very write.
        avio_flush(io_);
        if (io_->error < 0) return broken(media::detail::errorText(io_->error));
        return {};
    }

    void abort() override { aborted_ = true; }

private:
    AvioConnection() = default;
    static int interrupted(void* self) { return static_cast<AvioConnection*>(self)->aborted_ ? 1 : 0; }
    static base::Error broken(const std::string& why) {
        return base::Error{"The connection to the ingest broke: " + why, kLiveErrorDisconnected};
    }

    AVIOContext* io_ = nullptr;
    // Atomic because abort() sets it from another thread while a blocked write polls it. It is not
    // reset, so an aborted connection stays unusable.
    std::atomic<bool> aborted_{false};
};

}  // namespace

base::Result<std::unique_ptr<IngestConnection>> RtmpIngest::connect(const StreamDescription& stream) {
    std::string url = stream.publishURL();
    if (url.empty()) return base::Error{"The stream has no publish address", kLiveErrorBadAddress};
    // RTMP runs over TCP, so both protocols have to be on the list.
    return AvioConnection::open(url, "rtmp,tcp", timeout_);
}

base::Result<std::unique_ptr<IngestConnection>> FlvFileIngest::connect(const StreamDescription&) {
    // The explicit prefix keeps a colon in the path from being read as a protocol name.
    return AvioConnection::open("file:" + path_.string(), "file", 0);
}

}  // namespace live
