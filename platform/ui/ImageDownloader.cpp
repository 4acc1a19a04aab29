#include "platform/ui/ImageDownloader.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

namespace ui {

namespace {

std::unique_ptr<ImageDownloader>& instance() {
    // Made first so that it ends last (statics end in the reverse order): a
    // download a work thread starts while the process exits finds it there.
    net::HttpClient::shared();
    static std::unique_ptr<ImageDownloader> downloader;
    // Tests start from a fresh downloader, as after a restart.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::ImageDownloader", [] { downloader.reset(); }), true);
    return downloader;
}

// The cache file of an address: a stable 64-bit FNV-1a hash, so that the
// name says nothing of the address and needs no escaping.
std::string cacheFileName(std::string_view url) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx-%zu", static_cast<unsigned long long>(hash), url.size());
    return name;
}

std::size_t costOf(const gfx::Image& image) {
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

base::Error failure(long code, const std::string& what) { return base::Error{"图片加载失败: " + what, code}; }

}  // namespace

// Lives as long as its downloader: callbacks from other threads and the
// network hold it weakly to know whether their downloader is still there.
// Work threads take their steps toward the main loop and the network only
// while `open`, under `mutex`: none is taken once the downloader has begun to end.
struct ImageDownloader::Shared {
    struct Fetch {
        // Where the loads that wait for it draw the picture; none while only
        // a prefetch wants it.
        std::vector<gfx::DrawnSize> drawn;
        // The first asker's check, for a download after a damaged cache file.
        AddressCheck check;
        // Bytes that came while only a prefetch wanted them, and where from.
        std::optional<std::string> held;
        ImageCacheType heldFrom = ImageCacheType::None;
    };
    std::mutex mutex;
    bool open = true;
    // Addresses being fetched, from the disk lookup until decoded() has their
    // outcome on the main loop: whoever asks for one meanwhile, a load or a
    // prefetch, waits for that fetch.
    std::map<std::string, Fetch> fetching;
    std::size_t heldBytes = 0;
};

namespace {

// Runs `step` (starting a download, posting to the main loop) only while the
// downloader is there, and holds it there until the step is taken: at exit the
// network client and the main loop end right after it.
template <typename Shared, typename Step>
void whileOpen(const std::weak_ptr<Shared>& alive, Step&& step) {
    auto shared = alive.lock();
    if (!shared) return;
    std::lock_guard lock(shared->mutex);
    if (shared->open) step(*shared);
}

}  // namespace

ImageDownloader& ImageDownloader::shared() {
    auto& d = instance();
    if (!d) d = std::make_unique<ImageDownloader>();
    return *d;
}

void ImageDownloader::resetShared() { instance() = std::make_unique<ImageDownloader>(); }

ImageDownloader::ImageDownloader() : shared_(std::make_shared<Shared>()) {}

ImageDownloader::~ImageDownloader() {
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
}

std::filesystem::path ImageDownloader::diskCacheDirectory() { return base::Files::caches() / "ImageCache"; }

ImageDownloader::Token ImageDownloader::loadImage(std::string_view url, ImageCompletion completion,
                                                  AddressCheck check, const gfx::DrawnSize& drawn) {
    std::string address(url);
    Token token = nextToken_++;
    if (check && !address.empty() && !check(address)) {
        answerLater(token, std::move(completion), nullptr, failure(kErrorRefusedAddress, "refused address"),
                    ImageCacheType::None, address);
        return token;
    }
    if (auto image = imageFromMemoryCache(address); image && image->isSharpAt(drawn)) {
        answerLater(token, std::move(completion), image, std::nullopt, ImageCacheType::Memory, address);
        return token;
    }
    if (address.empty()) {
        answerLater(token, std::move(completion), nullptr, failure(kErrorNoAddress, "no address"),
                    ImageCacheType::None, "");
        return token;
    }
    waiting_[address].push_back({token, std::move(completion), drawn, check});
    // Later waiters of the same address ride along with the first one's
    // fetch, which decodes large enough for every waiter it knows of.
    fetch(address, std::move(check), shared_, &drawn);
    return token;
}

ImageDownloader::Prefetcher ImageDownloader::prefetcher() {
    std::weak_ptr<Shared> alive = shared_;
    return [this, alive](const std::vector<std::string>& urls) {
        for (const auto& url : urls) {
            if (!url.empty()) fetch(url, {}, alive, nullptr);
        }
    };
}

void ImageDownloader::fetch(const std::string& url, AddressCheck check, const std::weak_ptr<Shared>& alive,
                            const gfx::DrawnSize* drawn) {
    whileOpen(alive, [&](Shared& shared) {
        auto [found, fresh] = shared.fetching.try_emplace(url);
        Shared::Fetch& fetch = found->second;
        if (drawn && std::find(fetch.drawn.begin(), fetch.drawn.end(), *drawn) == fetch.drawn.end()) {
            fetch.drawn.push_back(*drawn);
        }
        if (fresh) {
            fetch.check = check;
            startDiskLookup(url, std::move(check), alive);
            return;
        }
        // The first load of a prefetched picture decodes it.
        if (drawn && fetch.held) {
            std::string bytes = std::move(*fetch.held);
            fetch.held.reset();
            shared.heldBytes -= bytes.size();
            const ImageCacheType from = fetch.heldFrom;
            base::WorkQueue::global().async(
                [this, alive, url, from, bytes = std::move(bytes)]() mutable {
                    decodeFetched(url, std::move(bytes), from, diskCacheDirectory() / cacheFileName(url), alive);
                });
        }
    });
}

void ImageDownloader::answerLater(Token token, ImageCompletion completion, std::shared_ptr<gfx::Image> image,
                                  std::optional<base::Error> error, ImageCacheType from, const std::string& url) {
    if (!completion) return;
    answering_[token] = std::move(completion);
    // Owned by this downloader's life: a reset downloader answers nothing.
    base::RunLoop::main().post(
        [this, token, image = std::move(image), error = std::move(error), from, url] {
            auto found = answering_.find(token);
            if (found == answering_.end()) return;  // cancelled
            auto completion = std::move(found->second);
            answering_.erase(found);
            completion(image, error, from, url);
        },
        shared_);
}

void ImageDownloader::cancel(Token token) {
    if (token == 0) return;
    answering_.erase(token);
    for (auto& [url, waiters] : waiting_) {
        for (auto& w : waiters) {
            if (w.token == token) w.completion = nullptr;
        }
    }
}

void ImageDownloader::startDiskLookup(const std::string& url, AddressCheck check,
                                      const std::weak_ptr<Shared>& alive) {
    std::filesystem::path file = diskCacheDirectory() / cacheFileName(url);
    base::WorkQueue::global().async([this, alive, url, file, check = std::move(check)] {
        if (auto bytes = base::Files::read(file)) {
            decodeFetched(url, std::move(*bytes), ImageCacheType::Disk, file, alive);
            return;
        }
        // Fetched from here: a busy main loop (a launch, a frame) does not
        // hold the download up.
        whileOpen(alive, [&](Shared&) { startDownload(url, file, check, alive); });
    });
}

void ImageDownloader::decodeFetched(const std::string& url, std::string bytes, ImageCacheType from,
                                    const std::filesystem::path& file, const std::weak_ptr<Shared>& alive) {
    std::vector<gfx::DrawnSize> drawn;
    AddressCheck check;
    bool held = false;
    whileOpen(alive, [&](Shared& shared) {
        auto found = shared.fetching.find(url);
        if (found == shared.fetching.end()) return;
        Shared::Fetch& fetch = found->second;
        if (fetch.drawn.empty() && shared.heldBytes + bytes.size() <= kMaxHeldBytes) {
            shared.heldBytes += bytes.size();
            fetch.held = std::move(bytes);
            fetch.heldFrom = from;
            held = true;
            return;
        }
        drawn = fetch.drawn;
        check = fetch.check;
    });
    if (held) return;
    // Bytes that no load asked for yet and that cannot be held (`drawn` is
    // empty) are decoded whole, which any load can use.
    auto image = gfx::Image::fromData(bytes, 1.0, gfx::Image::kMaxDownloadedPixels, drawn);
    if (from == ImageCacheType::Disk && !image) {
        // A damaged cache file is dropped and fetched again.
        base::Files::remove(file);
        whileOpen(alive, [&](Shared&) { startDownload(url, file, check, alive); });
        return;
    }
    if (from == ImageCacheType::None && image) {
        base::Files::makeDirectories(file.parent_path());
        if (!base::Files::writeCacheFile(file, bytes)) base::logWarning("image cache: cannot write " + file.string());
    }
    // Back on main, owned by the downloader: dropped if it was replaced meanwhile.
    whileOpen(alive, [&](Shared&) {
        base::RunLoop::main().post(
            [this, url, image, from] {
                std::optional<base::Error> error;
                if (!image) error = failure(kErrorNotAnImage, "not a picture");
                decoded(url, image, from, error);
            },
            alive);
    });
}

void ImageDownloader::startDownload(const std::string& url, const std::filesystem::path& file,
                                    const AddressCheck& check, const std::weak_ptr<Shared>& alive) {
    // The bytes go straight on to be decoded, even while the main thread draws a frame.
    net::RequestOptions options{.maxReplyBytes = kMaxDownloadBytes, .succeedsOnNetworkThread = true};
    options.allowsAddress = check;
    net::HttpClient::shared().get(
        url,
        // On the network thread: it touches nothing of the downloader's.
        [this, alive, url, file](std::string body) {
            if (alive.expired()) return;
            base::WorkQueue::global().async([this, alive, url, file, body = std::move(body)]() mutable {
                decodeFetched(url, std::move(body), ImageCacheType::None, file, alive);
            });
        },
        [this, alive, url](const net::HttpError& error) {
            if (alive.expired()) return;
            decoded(url, nullptr, ImageCacheType::None,
                    failure(static_cast<long>(error.code), error.message.empty() ? "network" : error.message));
        },
        options);
}

void ImageDownloader::decoded(const std::string& url, std::shared_ptr<gfx::Image> image, ImageCacheType from,
                              std::optional<base::Error> error) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->fetching.erase(url);
    }
    if (image) {
        remember(url, image);
        // A picture decoded larger meanwhile stays in the cache and serves these loads too.
        if (auto kept = imageFromMemoryCache(url); kept && costOf(*kept) > costOf(*image)) image = kept;
    }
    if (error) base::logWarning("image downloader: " + url + ": " + error->domain);
    auto found = waiting_.find(url);
    if (found == waiting_.end()) return;
    auto waiters = std::move(found->second);
    waiting_.erase(found);
    // A load that came after the decoding began may draw the picture larger:
    // it waits for a decoding of its own, from the disk cache.
    std::vector<Waiter> later;
    for (auto& w : waiters) {
        if (!w.completion) continue;
        if (image && !image->isSharpAt(w.drawn)) {
            later.push_back(std::move(w));
        } else {
            w.completion(image, error, from, url);
        }
    }
    if (later.empty()) return;
    for (const Waiter& w : later) fetch(url, w.check, shared_, &w.drawn);
    auto& waiting = waiting_[url];
    waiting.insert(waiting.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
}

// --- Memory cache ---

std::shared_ptr<gfx::Image> ImageDownloader::imageFromMemoryCache(std::string_view url) const {
    auto found = memoryIndex_.find(std::string(url));
    if (found == memoryIndex_.end()) return nullptr;
    // Recently used moves to the back, so the front goes first.
    auto& self = const_cast<ImageDownloader&>(*this);
    self.memory_.splice(self.memory_.end(), self.memory_, found->second);
    return found->second->second;
}

void ImageDownloader::remember(const std::string& url, const std::shared_ptr<gfx::Image>& image) {
    if (auto found = memoryIndex_.find(url); found != memoryIndex_.end()) {
        // A picture decoded larger for another view serves this one too.
        if (costOf(*found->second->second) > costOf(*image)) {
            memory_.splice(memory_.end(), memory_, found->second);
            return;
        }
        memoryCost_ -= costOf(*found->second->second);
        memory_.erase(found->second);
        memoryIndex_.erase(found);
    }
    std::size_t cost = costOf(*image);
    if (cost > memoryLimit_) return;
    memory_.emplace_back(url, image);
    memoryIndex_[url] = std::prev(memory_.end());
    memoryCost_ += cost;
    trimMemory();
}

void ImageDownloader::trimMemory() {
    while (memoryCost_ > memoryLimit_ && !memory_.empty()) {
        memoryCost_ -= costOf(*memory_.front().second);
        memoryIndex_.erase(memory_.front().first);
        memory_.pop_front();
    }
}

void ImageDownloader::setMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    trimMemory();
}

void ImageDownloader::clearMemory() {
    memory_.clear();
    memoryIndex_.clear();
    memoryCost_ = 0;
}

void ImageDownloader::clearDisk() {
    std::error_code ec;
    std::filesystem::remove_all(diskCacheDirectory(), ec);
}

// --- Views ---

void ImageDownloader::setLoadForSlot(Slot slot, Token token) {
    cancelLoadForSlot(slot);
    if (token != 0) slotLoads_[slot] = token;
}

void ImageDownloader::cancelLoadForSlot(Slot slot) {
    auto found = slotLoads_.find(slot);
    if (found == slotLoads_.end()) return;
    cancel(found->second);
    slotLoads_.erase(found);
}

bool ImageDownloader::isCurrentLoadForSlot(Slot slot, Token token) const {
    auto found = slotLoads_.find(slot);
    return found != slotLoads_.end() && found->second == token;
}

namespace {

// Loads for one slot of a view, setting the picture through `apply` when it comes.
void loadForSlot(const std::shared_ptr<View>& view, int slotNumber, std::string_view url,
                 std::function<void(const std::shared_ptr<gfx::Image>&)> apply, ImageCompletion completion,
                 const gfx::DrawnSize& drawn = {}) {
    auto& downloader = ImageDownloader::shared();
    ImageDownloader::Slot slot{view.get(), slotNumber};
    downloader.cancelLoadForSlot(slot);
    // A picture the memory cache holds shows at once, so that a reused cell
    // never flashes its placeholder; the completion still comes later.
    if (auto image = downloader.imageFromMemoryCache(url)) apply(image);
    // Known once loadImage answers, which is always before the completion runs.
    auto token = std::make_shared<ImageDownloader::Token>(0);
    ImageDownloader::Token t = downloader.loadImage(
        url, base::bind(view, [slot, token, apply, completion = std::move(completion)](
                                  const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>& error,
                                  ImageCacheType cacheType, const std::string& address) {
            auto& d = ImageDownloader::shared();
            if (!d.isCurrentLoadForSlot(slot, *token)) return;
            d.cancelLoadForSlot(slot);
            if (image) apply(image);
            completion(image, error, cacheType, address);
        }),
        {}, drawn);
    *token = t;
    downloader.setLoadForSlot(slot, t);
}

// Shows a web picture in an image view, and loads it again, decoded larger,
// once the view draws it larger than it was decoded for.
void showPicture(const std::weak_ptr<ImageView>& weak, const std::string& url,
                 const std::shared_ptr<gfx::Image>& image) {
    auto view = weak.lock();
    if (!view) return;
    view->setImage(image, [weak, url](const gfx::DrawnSize& drawn) {
        if (auto v = weak.lock()) {
            loadForSlot(
                v, 0, url, [weak, url](const std::shared_ptr<gfx::Image>& sharper) { showPicture(weak, url, sharper); },
                {}, drawn);
        }
    });
}

int buttonSlot(ControlState state, bool background) { return (background ? 1000 : 100) + static_cast<int>(state); }

}  // namespace

void setImageWithURL(const std::shared_ptr<ImageView>& view, std::string_view url,
                     const std::shared_ptr<gfx::Image>& placeholder, ImageCompletion completion) {
    if (!view) return;
    view->setImage(placeholder);
    std::weak_ptr<ImageView> weak = view;
    const double scale = Screen::mainScreen().scale();
    const gfx::Size box = view->bounds().size;
    loadForSlot(
        view, 0, url,
        [weak, address = std::string(url)](const std::shared_ptr<gfx::Image>& image) {
            showPicture(weak, address, image);
        },
        std::move(completion), gfx::DrawnSize{{box.width * scale, box.height * scale}, view->contentMode()});
}

void setImageWithURL(const std::shared_ptr<Button>& button, std::string_view url, ControlState state,
                     const std::shared_ptr<gfx::Image>& placeholder, ImageCompletion completion) {
    if (!button) return;
    button->setImage(placeholder, state);
    std::weak_ptr<Button> weak = button;
    loadForSlot(
        button, buttonSlot(state, false), url,
        [weak, state](const std::shared_ptr<gfx::Image>& image) {
            if (auto b = weak.lock()) b->setImage(image, state);
        },
        std::move(completion));
}

void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, std::string_view url, ControlState state,
                               const std::shared_ptr<gfx::Image>& placeholder, ImageCompletion completion) {
    if (!button) return;
    button->setBackgroundImage(placeholder, state);
    std::weak_ptr<Button> weak = button;
    loadForSlot(
        button, buttonSlot(state, true), url,
        [weak, state](const std::shared_ptr<gfx::Image>& image) {
            if (auto b = weak.lock()) b->setBackgroundImage(image, state);
        },
        std::move(completion));
}

void cancelCurrentImageLoad(const View& view) {
    auto& d = ImageDownloader::shared();
    d.cancelLoadForSlot({&view, 0});
    for (ControlState state : {ControlState::Normal, ControlState::Highlighted, ControlState::Disabled,
                               ControlState::Selected}) {
        d.cancelLoadForSlot({&view, buttonSlot(state, false)});
        d.cancelLoadForSlot({&view, buttonSlot(state, true)});
    }
}

}  // namespace ui
