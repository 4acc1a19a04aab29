#pragma once
// The sandbox's pictures, drawn here from the goods and members they show
// (no picture comes from anywhere else): /pictures/goods/<id>.jpg at the
// goods' own size, <id>_small.jpg, <id>_<n>.jpg for the detail's gallery, and
// /pictures/avatar/<member id>.jpg. The same address always gives the same picture.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tools/sandbox/State.hpp"

namespace sandbox {

// Where a member's uploaded avatar (Base64 JPEG) and its version are kept.
inline constexpr const char* kUploadedAvatarField = "avatar_upload";
inline constexpr const char* kAvatarVersionField = "avatar_version";

class Pictures {
public:
    // JPEG bytes, or nothing for an address that names no picture.
    std::optional<std::string> jpeg(State& state, const std::string& path);

private:
    std::mutex mutex_;
    std::map<std::string, std::string> drawn_;
};

}  // namespace sandbox
