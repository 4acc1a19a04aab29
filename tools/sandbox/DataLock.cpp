#include "tools/sandbox/DataLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/sandbox/Numbers.hpp"

namespace sandbox {

std::unique_ptr<DataLock> DataLock::take(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto path = fileIn(folder);
    // Close-on-exec: nginx and other programs the sandbox starts must not
    // keep the folder locked after the sandbox has gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        // The holder wrote its process number when it took the lock.
        char bytes[32] = {};
        const ssize_t length = ::pread(fd, bytes, sizeof bytes - 1, 0);
        ::close(fd);
        if (cause != EWOULDBLOCK) {
            error = "cannot lock " + path.string() + ": " + std::strerror(cause);
            return nullptr;
        }
        const auto holder = integerOf(std::string_view(bytes, length > 0 ? std::size_t(length) : 0), 1, 1LL << 31);
        error = "another sandbox" + (holder ? " (process " + std::to_string(*holder) + ")" : std::string()) +
                " is using the data folder " + folder.string() +
                "; stop it first, or start this one with another --data folder";
        return nullptr;
    }
    // The holder's number, for a second sandbox's message; the lock holds without it.
    const std::string pid = std::to_string(::getpid());
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return std::unique_ptr<DataLock>(new DataLock(fd));
}

DataLock::~DataLock() { ::close(fd_); }

}  // namespace sandbox
