#include "platform/ui/ImageDownloader.hpp"

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"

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
    std::mutex mutex;
    bool open = true;
    // Addresses being fetched, from the disk lookup until decoded() has their
    // outcome on the main loop: whoever asks for one meanwhile, a load or a
    // prefetch, waits for that fetch.
    std::set<std::string> fetching;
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
                                                  AddressCheck check) {
    std::string address(url);
    Token token = nextToken_++;
    if (check && !address.empty() && !check(address)) {
        answerLater(token, std::move(completion), nullptr, failure(kErrorRefusedAddress, "refused address"),
                    ImageCacheType::None, address);
        return token;
    }
    if (auto image = imageFromMemoryCache(address)) {
        answerLater(token, std::move(completion), image, std::nullopt, ImageCacheType::Memory, address);
        return token;
    }
    if (address.empty()) {
        answerLater(token, std::move(completion), nullptr, failure(kErrorNoAddress, "no address"),
                    ImageCacheType::None, "");
        return token;
    }
    auto& waiters = waiting_[address];
    waiters.push_back({token, std::move(completion)});
    // Later waiters of the same address ride along with the first one's load.
    if (waiters.size() == 1) fetch(address, std::move(check), shared_);
    return token;
}

ImageDownloader::Prefetcher ImageDownloader::prefetcher() {
    std::weak_ptr<Shared> alive = shared_;
    return [this, alive](const std::vector<std::string>& urls) {
        for (const auto& url : urls) {
            if (!url.empty()) fetch(url, {}, alive);
        }
    };
}

void ImageDownloader::fetch(const std::string& url, AddressCheck check, const std::weak_ptr<Shared>& alive) {
    whileOpen(alive, [&](Shared& shared) {
        if (shared.fetching.insert(url).second) startDiskLookup(url, std::move(check), alive);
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
        std::shared_ptr<gfx::Image> image;
        if (auto bytes = base::Files::read(file)) {
            image = gfx::Image::fromData(*bytes, 1.0, gfx::Image::kMaxDownloadedPixels);
            // A damaged cache file is dropped and fetched again.
            if (!image) base::Files::remove(file);
        }
        if (!image) {
            // Fetched from here: a busy main loop (a launch, a frame) does not
            // hold the download up.
            whileOpen(alive, [&](Shared&) { startDownload(url, file, check, alive); });
            return;
        }
        // Back on main, owned by the downloader: dropped if it was replaced meanwhile.
        whileOpen(alive, [&](Shared&) {
            base::RunLoop::main().post(
                [this, url, image] { decoded(url, image, ImageCacheType::Disk, std::nullopt); }, alive);
        });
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
            base::WorkQueue::global().async([this, alive, url, file, body = std::move(body)] {
                auto image = gfx::Image::fromData(body, 1.0, gfx::Image::kMaxDownloadedPixels);
                if (image) {
                    base::Files::makeDirectories(file.parent_path());
                    if (!base::Files::writeCacheFile(file, body)) {
                        base::logWarning("image cache: cannot write " + file.string());
                    }
                }
                whileOpen(alive, [&](Shared&) {
                    base::RunLoop::main().post(
                        [this, url, image] {
                            std::optional<base::Error> error;
                            if (!image) error = failure(kErrorNotAnImage, "not a picture");
                            decoded(url, image, ImageCacheType::None, error);
                        },
                        alive);
                });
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
    if (image) remember(url, image);
    if (error) base::logWarning("image downloader: " + url + ": " + error->domain);
    auto found = waiting_.find(url);
    if (found == waiting_.end()) return;
    auto waiters = std::move(found->second);
    waiting_.erase(found);
    for (auto& w : waiters) {
        if (w.completion) w.completion(image, error, from, url);
    }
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
                 std::function<void(const std::shared_ptr<gfx::Image>&)> apply, ImageCompletion completion) {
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
        }));
    *token = t;
    downloader.setLoadForSlot(slot, t);
}

int buttonSlot(ControlState state, bool background) { return (background ? 1000 : 100) + static_cast<int>(state); }

}  // namespace

void setImageWithURL(const std::shared_ptr<ImageView>& view, std::string_view url,
                     const std::shared_ptr<gfx::Image>& placeholder, ImageCompletion completion) {
    if (!view) return;
    view->setImage(placeholder);
    std::weak_ptr<ImageView> weak = view;
    loadForSlot(
        view, 0, url,
        [weak](const std::shared_ptr<gfx::Image>& image) {
            if (auto v = weak.lock()) v->setImage(image);
        },
        std::move(completion));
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
