#pragma once
// One sandbox to a data folder: two writing one state.json and its journal
// would each overwrite what the other answered. The lock is the kernel's
// (flock on a file in the folder), so it ends with its process however that
// ends, kill -9 included, and never blocks the next start.

#include <filesystem>
#include <memory>
#include <string>

namespace sandbox {

class DataLock {
public:
    // The folder (made when missing) held for as long as the lock lives, or
    // nothing with `error` saying why: another sandbox holds it, or it
    // cannot be made or opened.
    static std::unique_ptr<DataLock> take(const std::filesystem::path& folder, std::string& error);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // The lock's file in a data folder.
    static std::filesystem::path fileIn(const std::filesystem::path& folder) { return folder / "sandbox.lock"; }

private:
    explicit DataLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace sandbox
