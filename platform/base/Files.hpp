#pragma once
// The application's home (its sandbox) and small file helpers.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base::Files {

namespace fs = std::filesystem;

// KOVI_HOME, else $XDG_DATA_HOME/kovi, else ~/.local/share/kovi.
fs::path home();
// Tests point the home at a fresh folder.
void setHome(const fs::path& path);
fs::path documents();
fs::path library();
fs::path caches();
fs::path tmp();

bool exists(const fs::path& path);
bool makeDirectories(const fs::path& path);
bool remove(const fs::path& path);
std::optional<std::string> read(const fs::path& path);
// Writes a sibling temporary file, then renames it over `path`: readers see the
// old bytes or the new ones, never half. `ownerOnly` gives mode 0600; otherwise
// the file gets no wider a mode than the one it replaces. The temporary file is
// created with that mode, so it is never readable more widely than the file.
bool writeAtomic(const fs::path& path, std::string_view bytes, bool ownerOnly = false);
// As `writeAtomic`, for a file its reader can do without after a power cut (a
// copy that can be fetched again, settings that can be made again): the bytes
// are not forced to the disk before the rename (many files written at once
// would wait for each other there, and a busy disk keeps one waiting for
// hundreds of milliseconds), so after a power cut the file may be empty or
// damaged, and its reader takes that for a miss. A process that dies after the
// call loses nothing: the system holds the bytes.
bool writeUnforced(const fs::path& path, std::string_view bytes, bool ownerOnly = false);
// A copy that can be fetched again, written as `writeUnforced` does.
bool writeCacheFile(const fs::path& path, std::string_view bytes);
// Removes the temporary files of `path` that a write interrupted by a crash left
// behind (those of processes still running excepted); how many went.
std::size_t removeStaleTemps(const fs::path& path);

}  // namespace base::Files
