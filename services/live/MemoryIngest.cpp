/*
 * Carries FLV bytes from a publisher to its readers through memory, with one mutex and one
 * condition variable per ingest. connect() opens a Publication for a stream id; its connection's
 * write() appends bytes, parses the tags completed so far and wakes the waiters, while each reader
 * copies from the same buffer at its own offset. Connections and readers share ownership of the
 * State, so they may outlive the MemoryIngest, whose destructor marks it closed to release them. A
 * process-wide registry with its own mutex maps the number in a play address to a State.
 */
#include "services/live/MemoryIngest.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

namespace live {
namespace {

constexpr std::string_view kScheme = "memory://";

// FLV: a 9-byte file header and a 4-byte size, then tags of an 11-byte
// header, their data and a 4-byte size.
constexpr std::size_t kFileHeader = 9 + 4;
constexpr std::size_t kTagHeader = 11;

// Big-endian: the bytes 00 01 2C give 300.
std::uint32_t be24(const std::uint8_t* p) { return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; }

}  // namespace

struct MemoryIngest::State : std::enable_shared_from_this<State> {
    struct Publication {
        std::uint64_t number = 0;
        std::vector<std::uint8_t> bytes;
        // Offset of the first byte not yet turned into a tag. It starts at 13, past the file
        // header and the size after it.
        std::size_t parsed = kFileHeader;
        std::vector<Tag> tags;
        // Goes from true to false once and never back; publishing again under the same id makes a
        // new Publication.
        bool live = true;
    };
    struct Stream {
        int count = 0;
        std::shared_ptr<Publication> latest;
    };

    int number = 0;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Stream> streams;
    std::uint64_t nextPublication = 1;
    bool refuseNext = false;
    bool stalled = false;
    bool closed = false;

    // The caller holds the mutex. A tag split across writes stays unparsed until its last byte
    // arrives: with 5 data bytes the first tag spans offsets 13 to 33, so at 32 bytes this returns
    // with parsed still 13 and the next write tries again.
    void parse(Publication& p) {
        while (p.parsed + kTagHeader <= p.bytes.size()) {
            const std::uint8_t* h = p.bytes.data() + p.parsed;
            std::uint32_t size = be24(h + 1);
            std::size_t end = p.parsed + kTagHeader + size + 4;
            if (end > p.bytes.size()) return;
            Tag tag;
            tag.type = h[0] & 0x1f;
            tag.size = size;
            // The eighth header byte holds the top 8 bits of the time, so bytes 00 00 00 01 mean
            // 16777216 ms.
            tag.timestamp = be24(h + 4) | std::uint32_t(h[7]) << 24;
            // The high half of a video tag's first data byte is its frame type: 0x17 gives 1, a
            // key frame, and 0x27 gives 2. Without the size test, an empty tag would have its
            // trailing size field read as data.
            tag.keyframe = tag.type == 9 && size > 0 && (h[kTagHeader] >> 4) == 1;
            p.tags.push_back(tag);
            p.parsed = end;
        }
    }
};

namespace {

// Guards the registry and the ingest counter. It is never held together with a State's mutex, so
// the two have no lock order to keep.
std::mutex registryMutex;
// Weak pointers, so being listed here does not keep an ingest's State alive.
std::map<int, std::weak_ptr<MemoryIngest::State>>& registry() {
    static std::map<int, std::weak_ptr<MemoryIngest::State>> ingests;
    return ingests;
}

class MemoryConnection : public IngestConnection {
public:
    MemoryConnection(std::shared_ptr<MemoryIngest::State> state, std::shared_ptr<MemoryIngest::State::Publication> p)
        : state_(std::move(state)), publication_(std::move(p)) {}

    // Ending the publication leaves its bytes in place: readers that joined it drain them before
    // they get 0.
    ~MemoryConnection() override {
        std::lock_guard lock(state_->mutex);
        publication_->live = false;
        state_->changed.notify_all();
    }

    base::Status write(std::span<const std::uint8_t> bytes) override {
        std::unique_lock lock(state_->mutex);
        // An abort, a disconnect or the ingest's end also wakes a stalled write, which then fails
        // without appending anything.
        state_->changed.wait(lock, [&] { return !state_->stalled || aborted_ || !publication_->live || state_->closed; });
        if (aborted_ || !publication_->live || state_->closed) {
            return base::Error{"The connection to the ingest broke", kLiveErrorDisconnected};
        }
        publication_->bytes.insert(publication_->bytes.end(), bytes.begin(), bytes.end());
        state_->parse(*publication_);
        state_->changed.notify_all();
        return {};
    }

    void abort() override {
        std::lock_guard lock(state_->mutex);
        // Later writes fail too, but the publication counts as live until this connection is
        // destroyed.
        aborted_ = true;
        state_->changed.notify_all();
    }

private:
    std::shared_ptr<MemoryIngest::State> state_;
    std::shared_ptr<MemoryIngest::State::Publication> publication_;
    bool aborted_ = false;  // guarded by the state's mutex
};

class MemoryReader : public MemoryIngest::Reader {
public:
    MemoryReader(std::shared_ptr<MemoryIngest::State> state, std::string streamId)
        : state_(std::move(state)), streamId_(std::move(streamId)) {}

    std::optional<std::size_t> read(std::span<std::uint8_t> out) override {
        std::unique_lock lock(state_->mutex);
        // A reader joins the publication live when it first reads.
        state_->changed.wait(lock, [&] { return aborted_ || state_->closed || live(); });
        if (aborted_ || state_->closed) return std::nullopt;
        // Chosen once, so this reader stays with its publication even after a newer one starts
        // under the same id. offset_ is still 0 here, so a late joiner gets the stream from its
        // first byte.
        if (!publication_) publication_ = state_->streams[streamId_].latest;
        state_->changed.wait(lock, [&] {
            return aborted_ || state_->closed || offset_ < publication_->bytes.size() || !publication_->live;
        });
        if (aborted_) return std::nullopt;
        // With 6 bytes left and room for 4, successive reads return 4, then 2, then 0 if the
        // publication has ended. offset_ never passes the buffer's size, so the subtraction cannot
        // wrap.
        std::size_t n = std::min(out.size(), publication_->bytes.size() - offset_);
        std::memcpy(out.data(), publication_->bytes.data() + offset_, n);
        offset_ += n;
        return n;
    }

    void abort() override {
        std::lock_guard lock(state_->mutex);
        aborted_ = true;
        state_->changed.notify_all();
    }

private:
    // Call with the mutex held. A reader that has joined always passes, so it can still drain a
    // publication that ended.
    bool live() const {
        if (publication_) return true;
        auto it = state_->streams.find(streamId_);
        return it != state_->streams.end() && it->second.latest && it->second.latest->live;
    }

    std::shared_ptr<MemoryIngest::State> state_;
    std::string streamId_;
    std::shared_ptr<MemoryIngest::State::Publication> publication_;
    std::size_t offset_ = 0;
    bool aborted_ = false;  // guarded by the state's mutex
};

}  // namespace

MemoryIngest::MemoryIngest() : state_(std::make_shared<State>()) {
    std::lock_guard lock(registryMutex);
    static int next = 1;
    state_->number = next++;
    registry()[state_->number] = state_;
}

// Unlisting comes first, so no new reader can find the ingest; then closed wakes the writes and
// reads still blocked on it.
MemoryIngest::~MemoryIngest() {
    {
        std::lock_guard lock(registryMutex);
        registry().erase(state_->number);
    }
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
}

base::Result<std::unique_ptr<IngestConnection>> MemoryIngest::connect(const StreamDescription& stream) {
    std::string id = stream.id();
    std::lock_guard lock(state_->mutex);
    // The flag is used up by the next call whatever its stream, even one without an id, since this
    // comes before the id check.
    if (std::exchange(state_->refuseNext, false)) {
        return base::Error{"The ingest refused the stream", kLiveErrorRefused};
    }
    if (id.empty()) return base::Error{"The stream has no id", kLiveErrorBadAddress};
    auto& entry = state_->streams[id];
    // After disconnect() the id is free again even while the old connection object exists; its
    // destructor ends only its own publication.
    if (entry.latest && entry.latest->live) return base::Error{"The stream is already live", kLiveErrorRefused};
    auto publication = std::make_shared<State::Publication>();
    publication->number = state_->nextPublication++;
    entry.latest = publication;
    ++entry.count;
    state_->changed.notify_all();
    return std::unique_ptr<IngestConnection>(std::make_unique<MemoryConnection>(state_, std::move(publication)));
}

std::string MemoryIngest::playURL(const std::string& streamId) const {
    return std::string(kScheme) + std::to_string(state_->number) + "/" + streamId;
}

std::unique_ptr<MemoryIngest::Reader> MemoryIngest::openReader(const std::string& playURL) {
    std::string_view rest(playURL);
    if (!rest.starts_with(kScheme)) return nullptr;
    rest.remove_prefix(kScheme.size());
    auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0) return nullptr;
    int number = 0;
    for (char c : rest.substr(0, slash)) {
        // The limit is tested before the multiplication, so number reaches at most 10,000,009 and
        // cannot overflow an int.
        if (c < '0' || c > '9' || number > 1'000'000) return nullptr;
        number = number * 10 + (c - '0');
    }
    std::shared_ptr<State> state;
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(number);
        if (it != registry().end()) state = it->second.lock();
    }
    if (!state) return nullptr;
    return std::make_unique<MemoryReader>(std::move(state), std::string(rest.substr(slash + 1)));
}

void MemoryIngest::refuseNextStart() {
    std::lock_guard lock(state_->mutex);
    state_->refuseNext = true;
}

// Bytes and tags are kept, so readers can finish and tags() still answers. An unknown id changes
// nothing.
void MemoryIngest::disconnect(const std::string& streamId) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->streams.find(streamId);
    if (it != state_->streams.end() && it->second.latest) it->second.latest->live = false;
    state_->changed.notify_all();
}

// Only writes wait on this flag; readers still get what is already buffered. The wake-up lets
// blocked writes go on after a resume.
void MemoryIngest::setStalled(bool stalled) {
    std::lock_guard lock(state_->mutex);
    state_->stalled = stalled;
    state_->changed.notify_all();
}

int MemoryIngest::publicationCount(const std::string& streamId) const {
    std::lock_guard lock(state_->mutex);
    // find() rather than operator[], so asking about an unknown id adds no entry.
    auto it = state_->streams.find(streamId);
    return it == state_->streams.end() ? 0 : it->second.count;
}

bool MemoryIngest::isLive(const std::string& streamId) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->streams.find(streamId);
    return it != state_->streams.end() && it->second.latest && it->second.latest->live;
}

std::vector<MemoryIngest::Tag> MemoryIngest::tags(const std::string& streamId) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->streams.find(streamId);
    if (it == state_->streams.end() || !it->second.latest) return {};
    // A copy made under the lock, so later writes do not change it. An ended publication's tags
    // stay available until the next connect() for the id replaces it.
    return it->second.latest->tags;
}

}  // namespace live

