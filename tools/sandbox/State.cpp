#include "tools/sandbox/State.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Text.hpp"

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

std::optional<std::string> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Bytes that are no UTF-8 (a file edited by hand, a text an older sandbox cut
// mid-character) read as U+FFFD: such a text never stops the state loading,
// nor fails an answer that shows it.
base::Value parseRepaired(std::string_view bytes) {
    if (base::text::isValidUtf8(bytes)) return base::Value::parse(bytes, nullptr, false);
    return base::Value::parse(base::text::validUtf8(bytes), nullptr, false);
}

std::optional<base::Value> parseObject(const std::string& bytes, const std::filesystem::path& path, std::string& error) {
    auto value = parseRepaired(bytes);
    if (value.is_discarded() || !value.is_object()) {
        error = path.string() + " is not a JSON object";
        return std::nullopt;
    }
    return value;
}

std::optional<base::Value> readJson(const std::filesystem::path& path, std::string& error) {
    auto bytes = readBytes(path);
    if (!bytes) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    return parseObject(*bytes, path, error);
}

std::string sha256(const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &size, EVP_sha256(), nullptr);
    return hex(out, size);
}

// Texts reach the state only as checked UTF-8; should one slip through, the
// state is still written rather than never again.
std::string fileText(const base::Value& root) {
    return root.dump(1, ' ', false, base::Value::error_handler_t::replace) + '\n';
}

std::string journalLine(const base::Value& value) {
    return value.dump(-1, ' ', false, base::Value::error_handler_t::replace) + '\n';
}

base::Value journalHeader(const std::string& fileDigest) { return {{"journal_of", fileDigest}}; }

// A journal line holds one save: an array of changes, at most one a top-level
// part, each read against the state as it was before the line:
//   {"set": name, "to": value}           the part is `value` (a new one goes last)
//   {"drop": name}                        the part is gone
//   {"list": name, "splices": [[at, removed, [inserted...]], ...]}
//                                         ascending, apart, by the list's old places
//   {"object": name, "erase": [member...], "put": {member: value...}}
//                                         erased first; a new member goes last
// A line is checked whole before any of it applies: a line that does not fit
// the state (a journal not written by this state) ends the replay there.
bool fits(const base::Value& root, const base::Value& line) {
    if (!line.is_array()) return false;
    std::unordered_set<std::string_view> named;
    for (const auto& change : line) {
        if (!change.is_object()) return false;
        const base::Value* name = nullptr;
        int kinds = 0;
        for (const char* kind : {"set", "drop", "list", "object"}) {
            if (auto it = change.find(kind); it != change.end()) {
                name = &*it;
                ++kinds;
            }
        }
        if (kinds != 1 || !name->is_string() || !named.insert(name->get_ref<const std::string&>()).second) return false;
        const auto part = root.find(name->get<std::string>());
        if (change.contains("set")) {
            if (!change.contains("to")) return false;
        } else if (change.contains("drop")) {
            if (part == root.end()) return false;
        } else if (change.contains("list")) {
            if (part == root.end() || !part->is_array()) return false;
            const auto splices = change.find("splices");
            if (splices == change.end() || !splices->is_array()) return false;
            std::size_t from = 0;
            for (const auto& splice : *splices) {
                if (!splice.is_array() || splice.size() != 3 || !splice[0].is_number_unsigned() ||
                    !splice[1].is_number_unsigned() || !splice[2].is_array()) {
                    return false;
                }
                const auto at = splice[0].get<std::uint64_t>();
                const auto removed = splice[1].get<std::uint64_t>();
                if (at < from || at > part->size() || removed > part->size() - at) return false;
                from = at + removed;
            }
        } else {
            if (part == root.end() || !part->is_object()) return false;
            const auto erase = change.find("erase");
            const auto put = change.find("put");
            if (erase == change.end() || !erase->is_array() || put == change.end() || !put->is_object()) return false;
            for (const auto& member : *erase) {
                if (!member.is_string()) return false;
            }
        }
    }
    return true;
}

// `line` onto `root`; the line has been found to fit.
void apply(base::Value& root, base::Value line) {
    for (auto& change : line) {
        if (change.contains("set")) {
            root[change["set"].get<std::string>()] = std::move(change["to"]);
        } else if (change.contains("drop")) {
            root.erase(change["drop"].get<std::string>());
        } else if (change.contains("list")) {
            auto& list = root[change["list"].get<std::string>()].get_ref<base::Value::array_t&>();
            auto& splices = change["splices"];
            // From the last, so the places of the earlier ones stay as they were.
            for (auto splice = splices.rbegin(); splice != splices.rend(); ++splice) {
                const auto at = static_cast<std::ptrdiff_t>((*splice)[0].get<std::uint64_t>());
                const auto removed = static_cast<std::ptrdiff_t>((*splice)[1].get<std::uint64_t>());
                auto& inserted = (*splice)[2].get_ref<base::Value::array_t&>();
                auto place = list.erase(list.begin() + at, list.begin() + at + removed);
                list.insert(place, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
            }
        } else {
            auto& object = root[change["object"].get<std::string>()];
            for (const auto& member : change["erase"]) object.erase(member.get<std::string>());
            for (auto& [member, value] : change["put"].items()) object[member] = std::move(value);
        }
    }
}

// The splices that make `before` into `after`.
base::Value listSplices(const base::Value& before, const base::Value& after) {
    const auto& was = before.get_ref<const base::Value::array_t&>();
    const auto& now = after.get_ref<const base::Value::array_t&>();
    auto splice = [&](std::size_t at, std::size_t removed, std::size_t insertedEnd) {
        return base::Value::array(
            {at, removed, base::Value(base::Value::array_t(now.begin() + static_cast<std::ptrdiff_t>(at),
                                                           now.begin() + static_cast<std::ptrdiff_t>(insertedEnd)))});
    };
    base::Value splices = base::Value::array();
    if (was.size() == now.size()) {
        // Records changed in place: each run of them on its own.
        for (std::size_t i = 0; i < now.size();) {
            if (was[i] == now[i]) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < now.size() && was[end] != now[end]) ++end;
            splices.push_back(splice(i, end - i, end));
            i = end;
        }
        return splices;
    }
    // Added or removed records: what lies between the same beginning and the same end.
    const std::size_t shorter = std::min(was.size(), now.size());
    std::size_t head = 0;
    while (head < shorter && was[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    splices.push_back(splice(head, was.size() - head - tail, now.size() - tail));
    return splices;
}

// The change that makes the object `before` into `after`; nothing when the
// members' order would not come out the same (then the whole object is set).
std::optional<base::Value> objectChange(const std::string& name, const base::Value& before, const base::Value& after) {
    const auto& was = before.get_ref<const base::Value::object_t&>();
    const auto& now = after.get_ref<const base::Value::object_t&>();
    std::unordered_map<std::string_view, const base::Value*> wasByName;
    wasByName.reserve(was.size());
    for (const auto& [member, value] : was) wasByName.emplace(member, &value);
    std::unordered_set<std::string_view> kept;
    kept.reserve(now.size());
    for (const auto& [member, value] : now) kept.insert(member);
    base::Value erase = base::Value::array();
    for (const auto& [member, value] : was) {
        if (!kept.count(member)) erase.push_back(member);
    }
    base::Value put = base::Value::object();
    std::size_t next = 0;
    bool adding = false;
    for (const auto& [member, value] : now) {
        const auto it = wasByName.find(member);
        if (it == wasByName.end()) {
            adding = true;
            put[member] = value;
            continue;
        }
        // Members kept stay in their order, before every new one.
        while (next < was.size() && !kept.count(was.begin()[static_cast<std::ptrdiff_t>(next)].first)) ++next;
        if (adding || next == was.size() || was.begin()[static_cast<std::ptrdiff_t>(next)].first != member) {
            return std::nullopt;
        }
        ++next;
        if (*it->second != value) put[member] = value;
    }
    if (erase.empty() && put.empty()) return base::Value();
    return base::Value{{"object", name}, {"erase", std::move(erase)}, {"put", std::move(put)}};
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Stored {
    base::Value root;
    std::string fileDigest;
    std::size_t fileBytes = 0;
    // Up to the journal's last whole entry that fits; 0 when the journal
    // follows another file (or there is none).
    std::size_t journalBytes = 0;
};

std::optional<Stored> readStoredState(const std::filesystem::path& file, std::string& error) {
    auto bytes = readBytes(file);
    if (!bytes) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    auto root = parseObject(*bytes, file, error);
    if (!root) return std::nullopt;
    Stored stored{std::move(*root), sha256(*bytes), bytes->size(), 0};
    auto journal = readBytes(State::journalOf(file));
    if (!journal) return stored;
    std::size_t at = 0;
    bool headed = false;
    // Only whole lines count: the last may have been cut short.
    for (std::size_t end; (end = journal->find('\n', at)) != std::string::npos; at = end + 1) {
        auto line = parseRepaired(std::string_view(*journal).substr(at, end - at));
        if (!headed) {
            if (line != journalHeader(stored.fileDigest)) break;
            headed = true;
        } else {
            if (!fits(stored.root, line)) break;
            apply(stored.root, std::move(line));
        }
        stored.journalBytes = end + 1;
    }
    return stored;
}

}  // namespace

std::string text(const base::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, base::Value::error_handler_t::replace);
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
        auto stored = readStoredState(*options.file, error);
        if (!stored) return nullptr;
        state->root_ = std::move(stored->root);
        state->keepTopLevelInPlace();
        state->saved_ = state->root_;
        state->fileDigest_ = std::move(stored->fileDigest);
        state->fileBytes_ = stored->fileBytes;
        state->journalBytes_ = stored->journalBytes;
        if (!state->addMissingSeed(error)) return nullptr;
        return state;
    }
    if (!state->seed(error)) return nullptr;
    if (!state->compact()) {
        error = "cannot write " + options.file->string();
        return nullptr;
    }
    return state;
}

std::optional<base::Value> State::readStored(const std::filesystem::path& file, std::string& error) {
    auto stored = readStoredState(file, error);
    if (!stored) return std::nullopt;
    return std::move(stored->root);
}

std::filesystem::path State::journalOf(const std::filesystem::path& file) {
    auto journal = file;
    journal += ".journal";
    return journal;
}

std::unique_ptr<State> State::openRepeatable(const std::filesystem::path& seedDir, std::string& error) {
    Options options;
    options.seedDir = seedDir;
    options.deterministic = true;
    return open(options, error);
}

bool State::reset(std::string& error) {
    if (!seed(error)) return false;
    if (compact()) return true;
    error = "cannot write " + options_.file->string();
    return false;
}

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
            reach(name);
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
    reachedAll_ = true;
    tellPart("");
    for (auto& member : list("members")) {
        setPassword(member, samplePassword_);
        member["HX_userPwd"] = chatPassword(text(member.value("HX_userName", base::Value(""))));
    }
    return true;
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

base::Value State::changedSinceSaved() const {
    base::Value changes = base::Value::array();
    auto compare = [&](const std::string& name, const base::Value& now) {
        const auto was = saved_.find(name);
        if (was == saved_.end()) {
            changes.push_back({{"set", name}, {"to", now}});
        } else if (was->is_array() && now.is_array()) {
            auto splices = listSplices(*was, now);
            if (!splices.empty()) changes.push_back({{"list", name}, {"splices", std::move(splices)}});
        } else if (was->is_object() && now.is_object()) {
            if (auto change = objectChange(name, *was, now)) {
                if (!change->is_null()) changes.push_back(std::move(*change));
            } else {
                changes.push_back({{"set", name}, {"to", now}});
            }
        } else if (*was != now) {
            changes.push_back({{"set", name}, {"to", now}});
        }
    };
    // Only the records reached and a list's new end, when nothing reached the whole list.
    auto compareReached = [&](const std::string& name, const base::Value& now) {
        const auto was = saved_.find(name);
        if (was == saved_.end() || !was->is_array() || !now.is_array() || now.size() < was->size()) {
            return compare(name, now);
        }
        base::Value splices = base::Value::array();
        if (auto records = reachedRecords_.find(name); records != reachedRecords_.end()) {
            for (const auto place : records->second) {
                if (place < was->size() && (*was)[place] != now[place]) {
                    splices.push_back(base::Value::array({place, 1, base::Value::array({now[place]})}));
                }
            }
        }
        if (now.size() > was->size()) {
            const auto& all = now.get_ref<const base::Value::array_t&>();
            splices.push_back(base::Value::array(
                {was->size(), 0,
                 base::Value(base::Value::array_t(all.begin() + static_cast<std::ptrdiff_t>(was->size()), all.end()))}));
        }
        if (!splices.empty()) changes.push_back({{"list", name}, {"splices", std::move(splices)}});
    };
    // In the state's own order, so a part new to the file lands where it stands here.
    for (const auto& [name, now] : root_.get_ref<const base::Value::object_t&>()) {
        if (reachedAll_ || reached_.count(name)) {
            compare(name, now);
        } else if (reachedRecords_.count(name) || appended_.count(name)) {
            compareReached(name, now);
        }
    }
    for (const auto& [name, was] : saved_.get_ref<const base::Value::object_t&>()) {
        if ((reachedAll_ || reached_.count(name)) && !root_.contains(name)) changes.push_back({{"drop", name}});
    }
    return changes;
}

bool State::save() {
    if (!options_.file) {
        forgetReached();
        return true;
    }
    auto changes = changedSinceSaved();
    if (changes.empty()) {
        forgetReached();
        return true;
    }
    const auto line = journalLine(changes);
    // Once the journal would outgrow the file, the whole state is written instead.
    constexpr std::size_t kJournalFloor = 64u << 10;
    if (journalBytes_ + line.size() > std::max(fileBytes_, kJournalFloor)) return compact();
    if (!appendToJournal(line)) return false;
    apply(saved_, std::move(changes));
    forgetReached();
    return true;
}

void State::forgetReached() {
    if (follower_) follower_->settle();
    reached_.clear();
    reachedAll_ = false;
    reachedRecords_.clear();
    appended_.clear();
}

bool State::appendToJournal(const std::string& line) {
    const auto path = journalOf(*options_.file);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A new journal names the file it follows; an old one loses whatever lies
    // past its last whole entry (a write cut short) before the next.
    const std::string bytes = journalBytes_ == 0 ? journalLine(journalHeader(fileDigest_)) + line : line;
    bool written = ::ftruncate(fd, static_cast<off_t>(journalBytes_)) == 0 &&
                   ::lseek(fd, static_cast<off_t>(journalBytes_), SEEK_SET) >= 0 && writeAll(fd, bytes);
    written = ::close(fd) == 0 && written;
    if (written) journalBytes_ += bytes.size();
    return written;
}

bool State::compact() {
    if (!options_.file) return true;
    // A file with an empty journal and nothing changed since is whole already
    // (all of it compared: a change nobody said was one is written too).
    if (fileBytes_ > 0 && journalBytes_ == 0 && saved_ == root_) {
        forgetReached();
        return true;
    }
    const auto bytes = fileText(root_);
    if (!writeAtomically(*options_.file, bytes)) return false;
    saved_ = root_;
    fileDigest_ = sha256(bytes);
    fileBytes_ = bytes.size();
    journalBytes_ = 0;
    forgetReached();
    // The journal follows the file that was there before: it is never read
    // again, and the next change starts a new one.
    std::error_code ec;
    std::filesystem::remove(journalOf(*options_.file), ec);
    return true;
}

bool State::revertToSaved() {
    if (!options_.file) return false;
    if (reachedAll_) {
        root_ = saved_;
        keepTopLevelInPlace();
        tellPart("");
    } else {
        std::set<std::string> names = reached_;
        for (const auto& [name, places] : reachedRecords_) names.insert(name);
        names.insert(appended_.begin(), appended_.end());
        for (const auto& name : names) {
            tellPart(name);
            if (auto was = saved_.find(name); was != saved_.end()) {
                root_[name] = *was;
            } else {
                root_.erase(name);
            }
        }
    }
    forgetReached();
    return true;
}

namespace {

// The texts under `value` longer than `limit` bytes.
void overlongTexts(base::Value& value, std::size_t limit, std::vector<std::string*>& found) {
    if (value.is_string()) {
        if (auto& text = value.get_ref<std::string&>(); text.size() > limit) found.push_back(&text);
    } else if (value.is_array() || value.is_object()) {
        for (auto& element : value) overlongTexts(element, limit, found);
    }
}

}  // namespace

std::string State::cutOverlongTexts() {
    std::vector<std::string*> found;
    overlongTexts(root_, kLongestStoredText, found);
    if (found.empty()) return {};
    std::string kept;
    if (options_.file) {
        // The file as it was, never written over: a later cut keeps its own.
        auto aside = *options_.file;
        aside += ".uncut";
        for (int n = 2; std::filesystem::exists(aside) && n < 1000; ++n) {
            aside = *options_.file;
            aside += ".uncut." + std::to_string(n);
        }
        std::error_code ec;
        std::filesystem::copy_file(*options_.file, aside, ec);
        if (!ec && std::filesystem::exists(journalOf(*options_.file))) {
            std::filesystem::copy_file(journalOf(*options_.file), journalOf(aside), ec);
        }
        if (ec) {
            return "stored texts longer than " + std::to_string(kLongestStoredText) +
                   " bytes are kept as they are: cannot copy " + options_.file->string() + " to " + aside.string();
        }
        kept = "; the file as it was is " + aside.string();
    }
    for (auto* text : found) {
        // At a character's first byte: the text stays UTF-8.
        std::size_t end = kLongestStoredText;
        while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
        text->resize(end);
    }
    reachedAll_ = true;
    const bool written = compact();
    return std::to_string(found.size()) + " stored text(s) longer than " + std::to_string(kLongestStoredText) +
           " bytes cut to it" + kept + (written ? "" : " (the cut state could not be written yet)");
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
    reachedAll_ = true;
    root_ = std::move(root);
    memoryBlobs_.clear();
    keepTopLevelInPlace();
    tellPart("");
}

base::Value& State::list(const std::string& name) {
    reach(name);
    auto& value = root_[name];
    if (!value.is_array()) value = base::Value::array();
    return value;
}

base::Value& State::append(const std::string& name, base::Value record) {
    auto& value = root_[name];
    if (!value.is_array()) {
        reach(name);
        value = base::Value::array();
    } else if (options_.file) {
        appended_.insert(name);
    }
    value.push_back(std::move(record));
    if (follower_) follower_->recordReached(name, value.size() - 1);
    return value.back();
}

base::Value& State::object(const std::string& name) {
    reach(name);
    auto& value = root_[name];
    if (!value.is_object()) value = base::Value::object();
    return value;
}

base::Value* State::find(const std::string& listName, const std::string& field, const std::string& value) {
    if (value.empty()) return nullptr;
    const auto list = root_.find(listName);
    if (list == root_.end() || !list->is_array()) return nullptr;
    auto& records = list->get_ref<base::Value::array_t&>();
    // Lists grow with what people do and are scanned on every request: one
    // look-up of the field a record, and its text compared where it lies.
    for (std::size_t place = 0; place < records.size(); ++place) {
        auto& element = records[place];
        if (!element.is_object()) continue;
        const auto it = element.find(field);
        if (it == element.end()) continue;
        if (it->is_string() ? it->get_ref<const std::string&>() == value : text(*it) == value) {
            if (options_.file) reachedRecords_[listName].insert(place);
            if (follower_) follower_->recordReached(listName, place);
            return &element;
        }
    }
    return nullptr;
}

base::Value* State::memberWithKey(const std::string& key) {
    if (key.empty()) return nullptr;
    const auto sessions = root_.find("sessions");
    if (sessions == root_.end() || !sessions->is_object()) return nullptr;
    const auto session = sessions->find(key);
    if (session == sessions->end()) return nullptr;
    return find("members", "member_id", text(*session));
}

base::Value* State::memberByLogin(const std::string& login) {
    for (const char* field : {"member_name", "member_mobile", "member_email"}) {
        if (auto* member = find("members", field, login)) return member;
    }
    // Mail addresses are kept folded: one typed in another case or width is the same address.
    if (const auto folded = base::text::foldedForMatching(login); folded != login) {
        return find("members", "member_email", folded);
    }
    return nullptr;
}

std::string State::signIn(const base::Value& member) {
    std::string key = randomHex(16);
    const auto id = text(member.value("member_id", base::Value("")));
    auto& sessions = object("sessions");
    // Past a member's few sessions the oldest ends: signing in again and
    // again never adds up to more.
    std::size_t held = 0;
    for (const auto& session : sessions) held += text(session) == id;
    for (auto it = sessions.begin(); held >= kSessionsPerMember && it != sessions.end();) {
        if (text(*it) == id) {
            it = sessions.erase(it);
            --held;
        } else {
            ++it;
        }
    }
    sessions[key] = id;
    return key;
}

void State::setPassword(base::Value& member, const std::string& password) {
    std::string salt = randomHex(16);
    member["password"] = {{"pbkdf2_sha256_iterations", kIterations}, {"salt", salt},
                          {"hash", pbkdf2(password, salt, kIterations)}};
}

bool State::checkPassword(const base::Value& member, const std::string& password) const {
    const bool hasStored = member.is_object() && member.contains("password") && member["password"].is_object();
    const base::Value* stored = hasStored ? &member["password"] : nullptr;
    const int iterations =
        stored ? static_cast<int>(number(stored->value("pbkdf2_sha256_iterations", base::Value(0)))) : 0;
    if (iterations <= 0) {
        // The hash is worked out all the same: an answer that came sooner
        // would tell a name nobody has from a member's.
        pbkdf2(password, std::string(), kIterations);
        return false;
    }
    std::string expected = text(stored->value("hash", base::Value("")));
    std::string actual = pbkdf2(password, text(stored->value("salt", base::Value(""))), iterations);
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string State::chatPassword(const std::string& user) {
    auto& known = object("chat_passwords");
    if (!known.contains(user)) known[user] = randomHex(8);
    return text(known[user]);
}

long long State::nextNumber(const std::string& counter, long long floor) {
    auto& counters = object("counters");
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

long long State::nowMillis() const {
    if (options_.deterministic) return kFixedNow * 1000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace sandbox
