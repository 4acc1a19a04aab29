#include "platform/base/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace base::Files {
namespace {

std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}

std::optional<fs::path>& homeOverride() {
    static std::optional<fs::path> p;
    return p;
}

fs::path defaultHome() {
    if (const char* env = std::getenv("KOVI_HOME"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kovi";
    const char* h = std::getenv("HOME");
    return fs::path(h && *h ? h : "/tmp") / ".local" / "share" / "kovi";
}

fs::path ensured(fs::path p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

}  // namespace

fs::path home() {
    std::lock_guard lock(homeMutex());
    if (!homeOverride()) homeOverride() = defaultHome();
    return ensured(*homeOverride());
}

void setHome(const fs::path& path) {
    std::lock_guard lock(homeMutex());
    homeOverride() = path;
}

fs::path documents() { return ensured(home() / "Documents"); }
fs::path library() { return ensured(home() / "Library"); }
fs::path caches() { return ensured(home() / "Library" / "Caches"); }
fs::path tmp() { return ensured(home() / "tmp"); }

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool makeDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool remove(const fs::path& path) {
    std::error_code ec;
    return fs::remove_all(path, ec) > 0 && !ec;
}

std::optional<std::string> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool writeAtomic(const fs::path& path, std::string_view bytes, bool ownerOnly) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    fs::path temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) return false;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ownerOnly) ok = ::fchmod(fd, 0600) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) fs::remove(temp, ec);
    return ok;
}

}  // namespace base::Files
