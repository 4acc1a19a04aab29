#include "platform/base/Keychain.hpp"

#include <sys/stat.h>

#include "platform/base/Files.hpp"
#include "platform/base/JsonFile.hpp"

namespace base {
namespace {

std::filesystem::path standardFile() { return Files::library() / "Preferences" / "credentials.json"; }

// Keeps only service -> account -> text entries of whatever was read.
Value wellFormed(const Value& parsed) {
    Value out = Value::object();
    for (auto service = parsed.begin(); service != parsed.end(); ++service) {
        if (!service.value().is_object()) continue;
        for (auto account = service.value().begin(); account != service.value().end(); ++account) {
            if (account.value().is_string()) out[service.key()][account.key()] = account.value();
        }
    }
    return out;
}

}  // namespace

Keychain& Keychain::standard() {
    static Keychain keychain(standardFile());
    return keychain;
}

void Keychain::resetStandard() {
    auto& keychain = standard();
    std::lock_guard lock(keychain.mutex_);
    keychain.file_ = standardFile();
    keychain.items_ = Value::object();
    keychain.load();
}

Keychain::Keychain(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Keychain::load() {
    if (auto stored = JsonFile::readObject(file_, "credential store")) items_ = wellFormed(*stored);
}

bool Keychain::saveLocked() {
    if (file_.has_parent_path()) {
        Files::makeDirectories(file_.parent_path());
        ::chmod(file_.parent_path().c_str(), 0700);
    }
    return JsonFile::write(file_, items_, "credential store", /*ownerOnly=*/true);
}

std::optional<std::string> Keychain::get(std::string_view service, std::string_view account) const {
    std::lock_guard lock(mutex_);
    auto s = items_.find(service);
    if (s == items_.end()) return std::nullopt;
    auto a = s->find(account);
    if (a == s->end()) return std::nullopt;
    return a->get<std::string>();
}

bool Keychain::set(std::string_view service, std::string_view account, std::string_view secret) {
    std::lock_guard lock(mutex_);
    items_[std::string(service)][std::string(account)] = std::string(secret);
    return saveLocked();
}

bool Keychain::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    auto s = items_.find(service);
    if (s == items_.end() || !s->contains(account)) return true;
    s->erase(s->find(account));
    if (s->empty()) items_.erase(s);
    return saveLocked();
}

}  // namespace base
