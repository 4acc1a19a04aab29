#include "platform/base/JsonFile.hpp"

#include "platform/base/Files.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/Log.hpp"

namespace base::JsonFile {

std::optional<Value> readObject(const std::filesystem::path& file, std::string_view what) {
    // Each holds an old copy of the store (credentials too): opening the store
    // is the moment to clear what a crash in the middle of a write left.
    Files::removeStaleTemps(file);
    auto bytes = Files::read(file);
    if (!bytes) return std::nullopt;
    Value parsed = Value::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        logWarning(format("%@ %@ is unreadable; starting empty", what, file.string()));
        return std::nullopt;
    }
    return parsed;
}

bool write(const std::filesystem::path& file, const Value& object, std::string_view what, bool ownerOnly) {
    std::string bytes = object.dump(1, '\t', false, Value::error_handler_t::replace);
    if (Files::writeAtomic(file, bytes, ownerOnly)) return true;
    logWarning(format("could not write %@ %@", what, file.string()));
    return false;
}

}  // namespace base::JsonFile
