#pragma once
// The sandbox's pictures, drawn here from the goods and members they show
// (no picture comes from anywhere else): /pictures/goods/<id>.jpg at the
// goods' own size, <id>_small.jpg, <id>_<n>.jpg for the detail's gallery, and
// /pictures/avatar/<member id>.jpg. The same address always gives the same
// picture, and a goods' list picture is the first picture of its detail.
// Exhibitions have /pictures/banner/<id>.jpg (<id>_cover.jpg for a series
// cover) and /pictures/preface/<id>.jpg, the work a preface shows that the
// catalogue does not sell; VR exhibitions /pictures/vrbanner/<id>.jpg.

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gfx/TextLayout.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

// Where a member's uploaded avatar (Base64 JPEG) and its version are kept.
inline constexpr const char* kUploadedAvatarField = "avatar_upload";
inline constexpr const char* kAvatarVersionField = "avatar_version";
// The file (see State::writeBlob) holding the member's uploaded avatar of its current version.
std::string avatarBlobName(const base::Value& member);
// The letter a drawn avatar shows: the nickname's first character, or nothing.
std::string avatarLetter(const base::Value& member);

// The title a VR hall tile's banner of `size` pixels carries: two lines at
// most, in large letters.
gfx::TextLayout tileBannerTitle(const std::string& title, gfx::Size size);

// Pictures are drawn outside the state's lock: `order` reads what a picture
// needs from the state (under the lock), `draw` draws it (without). Drawn
// pictures are kept up to a size, the least recently asked for going first.
class Pictures {
public:
    struct Order {
        // What is kept under; empty for a picture never kept (an uploaded avatar).
        std::string key;
        std::optional<std::string> bytes;  // ready as they are
        enum class Kind { Goods, Avatar, Banner, TileBanner, CoverBanner } kind = Kind::Goods;
        base::Value record;
        double width = 0;
        double height = 0;
        std::string seed;
    };
    // What the address names, or nothing when it names no picture.
    static std::optional<Order> order(State& state, const std::string& path);
    // JPEG bytes of an order.
    std::optional<std::string> draw(const Order& order);

    explicit Pictures(std::size_t keptBytes = 32u << 20) : keptLimit_(keptBytes) {}
    std::size_t keptBytes() const;

private:
    mutable std::mutex mutex_;
    std::size_t keptLimit_;
    std::size_t keptBytes_ = 0;
    std::list<std::pair<std::string, std::string>> kept_;  // most recent first
    std::map<std::string, std::list<std::pair<std::string, std::string>>::iterator> byKey_;
};

}  // namespace sandbox
