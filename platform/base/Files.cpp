#include "platform/base/Files.hpp"

#include <fcntl.h>
#include <signal.h>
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

namespace {

constexpr std::string_view kTempMarker = ".tmp.";

// The permission bits a rewrite of `path` may have: owner-only when asked, else
// those of the file it replaces, else the usual ones (the umask narrows them).
mode_t modeFor(const fs::path& path, bool ownerOnly) {
    if (ownerOnly) return 0600;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 0777;
    return 0644;
}

bool processIsAlive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

bool writeThroughTemp(const fs::path& path, std::string_view bytes, bool ownerOnly, bool toDisk) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    const mode_t mode = modeFor(path, ownerOnly);
    fs::path temp;
    int fd = -1;
    // A fresh name every time: never write through a file (or a link) someone
    // left at the name, and never widen the mode of one that was there.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = path;
        temp += std::string(kTempMarker) + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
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
    if (ok && toDisk) ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) fs::remove(temp, ec);
    return ok;
}

}  // namespace

bool writeAtomic(const fs::path& path, std::string_view bytes, bool ownerOnly) {
    return writeThroughTemp(path, bytes, ownerOnly, true);
}

bool writeUnforced(const fs::path& path, std::string_view bytes, bool ownerOnly) {
    return writeThroughTemp(path, bytes, ownerOnly, false);
}

bool writeCacheFile(const fs::path& path, std::string_view bytes) { return writeUnforced(path, bytes); }

std::size_t removeStaleTemps(const fs::path& path) {
    std::error_code ec;
    const std::string prefix = path.filename().string() + std::string(kTempMarker);
    std::size_t removed = 0;
    for (fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // <file>.tmp.<pid>.<n>: another live process may be writing its copy.
        std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = std::strtol(std::string(rest.substr(0, rest.find('.'))).c_str(), nullptr, 10);
        if (pid != ::getpid() && processIsAlive(pid)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace base::Files
