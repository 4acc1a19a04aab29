#include "tools/sandbox/State.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sandbox {

namespace {

constexpr int kIterations = 20000;
constexpr std::size_t kHashBytes = 32;
// 2016-07-01 00:00 in Beijing: the fixed clock of fixtures.
constexpr long long kFixedNow = 1467302400;

std::string hex(const unsigned char* bytes, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string pbkdf2(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[kHashBytes];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                      EVP_sha256(), sizeof out, out);
    return hex(out, sizeof out);
}

std::optional<base::Value> readJson(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto value = base::Value::parse(bytes.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        error = path.string() + " is not a JSON object";
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string text(const base::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_null()) return {};
    return value.dump();
}

long long number(const base::Value& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<long long>();
    if (value.is_number_unsigned()) {
        return static_cast<long long>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX));
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<long long>(d) : 0;
    }
    std::string t = text(value);
    long long n = 0;
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

State::State(Options options) : options_(std::move(options)) {}

std::unique_ptr<State> State::open(const Options& options, std::string& error) {
    std::unique_ptr<State> state(new State(options));
    state->samplePassword_ = options.samplePassword;
    if (state->samplePassword_.empty()) {
        auto members = readJson(options.seedDir / "members.json", error);
        if (!members) return nullptr;
        state->samplePassword_ = text(members->value("sample_password", base::Value("")));
    }
    if (state->samplePassword_.empty()) {
        error = "no sample password: set KOVI_SANDBOX_PASSWORD or sample_password in seed/members.json";
        return nullptr;
    }
    if (options.file && std::filesystem::exists(*options.file)) {
        auto stored = readJson(*options.file, error);
        if (!stored) return nullptr;
        state->root_ = std::move(*stored);
        state->keepTopLevelInPlace();
        if (!state->addMissingSeed(error)) return nullptr;
        return state;
    }
    if (!state->seed(error)) return nullptr;
    return state;
}

std::unique_ptr<State> State::openRepeatable(const std::filesystem::path& seedDir, std::string& error) {
    Options options;
    options.seedDir = seedDir;
    options.deterministic = true;
    return open(options, error);
}

bool State::reset(std::string& error) { return seed(error) && save(); }

std::optional<std::vector<base::Value>> State::readSeed(std::string& error) const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(options_.seedDir, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec || files.empty()) {
        error = "no seed files in " + options_.seedDir.string();
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    std::vector<base::Value> parts;
    for (const auto& path : files) {
        auto part = readJson(path, error);
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
    }
    return parts;
}

bool State::addMissingSeed(std::string& error) {
    auto parts = readSeed(error);
    if (!parts) return false;
    bool added = false;
    for (auto& part : *parts) {
        for (auto& [name, value] : part.items()) {
            if (name == "sample_password" || root_.contains(name)) continue;
            root_[name] = std::move(value);
            added = true;
        }
    }
    return !added || save();
}

bool State::seed(std::string& error) {
    auto parts = readSeed(error);
    if (!parts) return false;
    base::Value chatPasswords = root_.value("chat_passwords", base::Value::object());
    root_ = base::Value::object();
    root_["chat_passwords"] = std::move(chatPasswords);
    for (auto& part : *parts) {
        for (auto& [name, value] : part.items()) root_[name] = std::move(value);
    }
    root_.erase("sample_password");
    keepTopLevelInPlace();
    for (auto& member : list("members")) {
        setPassword(member, samplePassword_);
        member["HX_userPwd"] = chatPassword(text(member.value("HX_userName", base::Value(""))));
    }
    return save();
}

// The state's top level keeps its keys in a vector that copies its values when it
// grows: a handler holding its member (or a list element) while a new top-level
// key ("sessions", "feedback" ...) is added would be left holding freed memory.
// The keys are few, so room for all of them is made once.
void State::keepTopLevelInPlace() {
    if (!root_.is_object()) root_ = base::Value::object();
    root_.get_ref<base::Value::object_t&>().reserve(kTopLevelRoom);
}

namespace {

// The bytes in a new file renamed over `path`, so a reader sees the old file or
// the new one whole; the half-written file goes when the write fails.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    auto temporary = path;
    temporary += ".new";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    }
    if (written) {
        std::filesystem::permissions(temporary,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
        std::filesystem::rename(temporary, path, ec);
        written = !ec;
    }
    if (!written) std::filesystem::remove(temporary, ec);
    return written;
}

}  // namespace

bool State::save() const {
    if (!options_.file) return true;
    // Texts reach the state only as checked UTF-8; should one slip through, the
    // state is still written rather than never again.
    return writeAtomically(*options_.file, root_.dump(1, ' ', false, base::Value::error_handler_t::replace) + '\n');
}

bool State::revertToSaved() {
    if (!options_.file) return false;
    std::string error;
    auto stored = readJson(*options_.file, error);
    if (!stored) return false;
    root_ = std::move(*stored);
    keepTopLevelInPlace();
    return true;
}

bool State::writeBlob(const std::string& name, const std::string& bytes) {
    if (!options_.file) {
        memoryBlobs_[name] = bytes;
        return true;
    }
    return writeAtomically(options_.file->parent_path() / "files" / name, bytes);
}

std::optional<std::string> State::readBlob(const std::string& name) const {
    if (!options_.file) {
        auto it = memoryBlobs_.find(name);
        return it == memoryBlobs_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::ifstream in(options_.file->parent_path() / "files" / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void State::replaceRoot(base::Value root) {
    root_ = std::move(root);
    memoryBlobs_.clear();
    keepTopLevelInPlace();
}

base::Value& State::list(const std::string& name) {
    auto& value = root_[name];
    if (!value.is_array()) value = base::Value::array();
    return value;
}

base::Value* State::find(const std::string& listName, const std::string& field, const std::string& value) {
    if (value.empty()) return nullptr;
    for (auto& element : list(listName)) {
        if (element.is_object() && element.contains(field) && text(element[field]) == value) return &element;
    }
    return nullptr;
}

base::Value* State::memberWithKey(const std::string& key) {
    if (key.empty()) return nullptr;
    auto& sessions = root_["sessions"];
    if (!sessions.is_object() || !sessions.contains(key)) return nullptr;
    return find("members", "member_id", text(sessions[key]));
}

base::Value* State::memberByLogin(const std::string& login) {
    for (const char* field : {"member_name", "member_mobile", "member_email"}) {
        if (auto* member = find("members", field, login)) return member;
    }
    return nullptr;
}

std::string State::signIn(const base::Value& member) {
    std::string key = randomHex(16);
    auto& sessions = root_["sessions"];
    if (!sessions.is_object()) sessions = base::Value::object();
    sessions[key] = text(member.value("member_id", base::Value("")));
    return key;
}

void State::setPassword(base::Value& member, const std::string& password) {
    std::string salt = randomHex(16);
    member["password"] = {{"pbkdf2_sha256_iterations", kIterations}, {"salt", salt},
                          {"hash", pbkdf2(password, salt, kIterations)}};
}

bool State::checkPassword(const base::Value& member, const std::string& password) const {
    if (!member.contains("password") || !member["password"].is_object()) return false;
    const auto& stored = member["password"];
    int iterations = static_cast<int>(number(stored.value("pbkdf2_sha256_iterations", base::Value(0))));
    if (iterations <= 0) return false;
    std::string expected = text(stored.value("hash", base::Value("")));
    std::string actual = pbkdf2(password, text(stored.value("salt", base::Value(""))), iterations);
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string State::chatPassword(const std::string& user) {
    auto& known = root_["chat_passwords"];
    if (!known.is_object()) known = base::Value::object();
    if (!known.contains(user)) known[user] = randomHex(8);
    return text(known[user]);
}

long long State::nextNumber(const std::string& counter, long long floor) {
    auto& counters = root_["counters"];
    if (!counters.is_object()) counters = base::Value::object();
    long long next = std::max(number(counters.value(counter, base::Value(0))), floor) + 1;
    counters[counter] = next;
    return next;
}

std::string State::randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (options_.deterministic) {
        for (auto& b : buffer) b = static_cast<unsigned char>(fixedRandom_());
    } else if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        throw std::runtime_error("no randomness for a session key");
    }
    return hex(buffer.data(), buffer.size());
}

std::string State::randomDigits(std::size_t count) {
    std::string digits;
    while (digits.size() < count) {
        int byte = std::stoi(randomHex(1), nullptr, 16);
        // 250 and above would favour the low digits.
        if (byte < 250) digits += static_cast<char>('0' + byte % 10);
    }
    return digits;
}

long long State::now() const {
    if (options_.deterministic) return kFixedNow;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace sandbox
