#pragma once
// Pictures from the web for image views and buttons: the placeholder shows at
// once, the picture when it comes. Answers come from memory (a cache bounded
// by bytes), else from the disk cache under Library/Caches, else from one
// download shared by every waiter of the same address. Reading and decoding run
// on a work queue. Every load that is not cancelled completes exactly once,
// later, on the main loop, memory hits included. Only bytes that decode as a
// picture are ever cached.
//
// A load says where its picture is drawn (gfx::DrawnSize), and a JPEG is
// decoded no larger than that needs: the memory cache keeps it at that size,
// answers loads that draw it no larger, and decodes it again from the disk
// cache for one that draws it larger.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

enum class ImageCacheType { None, Disk, Memory };

// The picture or the error (never both); where it came from; the address asked.
// Bound to a screen (base::bind), it does not run once the screen is gone.
using ImageCompletion = base::Callback<void(const std::shared_ptr<gfx::Image>& image,
                                            const std::optional<base::Error>& error, ImageCacheType cacheType,
                                            const std::string& url)>;

class ImageDownloader {
public:
    using Token = std::uint64_t;

    // Error codes besides the network's (net::HttpErrorCode).
    static constexpr long kErrorNoAddress = -1000;
    static constexpr long kErrorNotAnImage = -1100;
    static constexpr long kErrorRefusedAddress = -1002;
    static constexpr std::size_t kDefaultMemoryLimit = 40u << 20;
    // A download longer than this fails as too long (net::HttpErrorCode::
    // DataLengthExceedsMaximum) without being read whole; a picture whose
    // header claims more than gfx::Image::kMaxDownloadedPixels fails as no
    // picture, before it is decoded. No real picture comes near either.
    static constexpr std::size_t kMaxDownloadBytes = 20u << 20;
    // Fetched bytes that no load has asked for yet, held for the first one.
    static constexpr std::size_t kMaxHeldBytes = 8u << 20;

    static ImageDownloader& shared();
    // A fresh downloader, as after a restart: memory cache and waiters are
    // forgotten, the disk cache stays.
    static void resetShared();

    ImageDownloader();
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Every address a download may go to, the first and each redirect's, must
    // pass a load's check; called on any thread. A load whose address fails
    // completes with kErrorRefusedAddress. A checked load that finds its
    // picture in a cache, or a download of its address already going, takes it.
    using AddressCheck = std::function<bool(std::string_view address)>;

    // Completes on a later pass of the main loop, even from memory. `drawn`
    // is where the picture is drawn; the default (no box) asks for it whole.
    Token loadImage(std::string_view url, ImageCompletion completion, AddressCheck check = {},
                    const gfx::DrawnSize& drawn = {});
    // Fetches pictures before anything asks for them, as loads without a
    // check would, from the thread that learns their addresses (a reply read
    // off the main thread): a load of one of them made meanwhile waits for
    // that fetch instead of starting its own. The bytes wait, undecoded, for
    // the first load that says where the picture is drawn (up to
    // kMaxHeldBytes of them; past that they are decoded whole). Made on the
    // main thread, called on any; it does nothing once its downloader has
    // gone. An address the memory cache already holds is fetched again, so it
    // is for pictures not yet shown (a first screen's).
    using Prefetcher = std::function<void(const std::vector<std::string>& urls)>;
    Prefetcher prefetcher();
    // The completion of that load will not run.
    void cancel(Token token);

    // Whether a load is still to complete (reading, downloading, decoding or
    // waiting for its pass).
    bool loading() const { return !waiting_.empty() || !answering_.empty(); }

    std::shared_ptr<gfx::Image> imageFromMemoryCache(std::string_view url) const;
    std::size_t memoryLimit() const { return memoryLimit_; }
    // Drops the least recently used pictures until the rest fit.
    void setMemoryLimit(std::size_t bytes);
    std::size_t memoryCost() const { return memoryCost_; }
    void clearMemory();
    void clearDisk();
    // Library/Caches/ImageCache of the current home.
    static std::filesystem::path diskCacheDirectory();

    // For the view helpers below: one load per picture slot of a view (an
    // image view's image, a button's image or background in one state), a
    // newer one replacing it.
    using Slot = std::pair<const View*, int>;
    void setLoadForSlot(Slot slot, Token token);
    void cancelLoadForSlot(Slot slot);
    bool isCurrentLoadForSlot(Slot slot, Token token) const;

private:
    struct Shared;
    struct Waiter {
        Token token;
        ImageCompletion completion;
        gfx::DrawnSize drawn;
        AddressCheck check;
    };
    // A known answer (a memory hit, no address), given on the next pass.
    void answerLater(Token token, ImageCompletion completion, std::shared_ptr<gfx::Image> image,
                     std::optional<base::Error> error, ImageCacheType from, const std::string& url);
    // On any thread: starts reading the address from the disk cache, then
    // downloading it, unless a fetch of it is under way, for a load that
    // draws it at `drawn` (none: a prefetch); its outcome reaches decoded()
    // on the main loop.
    void fetch(const std::string& url, AddressCheck check, const std::weak_ptr<Shared>& alive,
               const gfx::DrawnSize* drawn);
    void startDiskLookup(const std::string& url, AddressCheck check, const std::weak_ptr<Shared>& alive);
    // On any thread: it reaches the downloader only through tasks `alive` owns on the main loop.
    void startDownload(const std::string& url, const std::filesystem::path& file, const AddressCheck& check,
                       const std::weak_ptr<Shared>& alive);
    // On a work thread: the bytes of a fetch, read from the disk cache or
    // downloaded, decoded for the loads waiting, or held until one comes.
    void decodeFetched(const std::string& url, std::string bytes, ImageCacheType from,
                       const std::filesystem::path& file, const std::weak_ptr<Shared>& alive);
    void decoded(const std::string& url, std::shared_ptr<gfx::Image> image, ImageCacheType from,
                 std::optional<base::Error> error);
    void remember(const std::string& url, const std::shared_ptr<gfx::Image>& image);
    void trimMemory();

    std::shared_ptr<Shared> shared_;
    std::map<std::string, std::vector<Waiter>> waiting_;
    // Known answers waiting for their pass, by token (cancel drops them).
    std::map<Token, ImageCompletion> answering_;
    // Least recently used first.
    std::list<std::pair<std::string, std::shared_ptr<gfx::Image>>> memory_;
    std::unordered_map<std::string, decltype(memory_)::iterator> memoryIndex_;
    std::size_t memoryCost_ = 0;
    std::size_t memoryLimit_ = kDefaultMemoryLimit;
    std::map<Slot, Token> slotLoads_;
    Token nextToken_ = 1;
};

// The placeholder shows at once (null clears the view), or the picture itself
// when the memory cache has it; otherwise the picture replaces the placeholder
// when it comes, unless a newer call for the same view came first. On failure
// the placeholder stays. The completion runs later, once, in every case but
// the replaced one and a view that has gone.
void setImageWithURL(const std::shared_ptr<ImageView>& view, std::string_view url,
                     const std::shared_ptr<gfx::Image>& placeholder = nullptr, ImageCompletion completion = {});
void setImageWithURL(const std::shared_ptr<Button>& button, std::string_view url, ControlState state,
                     const std::shared_ptr<gfx::Image>& placeholder = nullptr, ImageCompletion completion = {});
void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, std::string_view url, ControlState state,
                               const std::shared_ptr<gfx::Image>& placeholder = nullptr,
                               ImageCompletion completion = {});
void cancelCurrentImageLoad(const View& view);

}  // namespace ui
