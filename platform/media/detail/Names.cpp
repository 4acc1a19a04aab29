#include "platform/media/detail/Names.hpp"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

#include "platform/base/Files.hpp"

namespace media::detail {

std::string uniqueFileName(std::string_view prefix, std::string_view extension) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::string name(prefix);
    name += "-" + std::to_string(ms) + "-" + std::to_string(counter++) + "-" + std::to_string(salt % 100000);
    name += extension;
    return name;
}

std::filesystem::path copyToFreshName(const std::filesystem::path& from, const std::filesystem::path& folder,
                                      std::string_view prefix) {
    if (!base::Files::makeDirectories(folder)) return {};
    auto to = folder / uniqueFileName(prefix, from.extension().string());
    std::error_code ec;
    if (!std::filesystem::copy_file(from, to, ec)) return {};
    return to;
}

}  // namespace media::detail
