#include "services/im/store/ImStore.hpp"

#include <openssl/evp.h>

#include <chrono>
#include <system_error>

#include "platform/base/Log.hpp"
#include "services/im/ImCodes.hpp"

namespace im {

namespace {

// 2: a message of one text body keeps the text in `text_body`, its `bodies` empty.
constexpr int kSchemaVersion = 2;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS conversations (
  seq INTEGER PRIMARY KEY, chatter TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, ext TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS messages (
  seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, chatter TEXT NOT NULL, type INTEGER NOT NULL,
  sender TEXT NOT NULL, receiver TEXT NOT NULL, group_sender TEXT NOT NULL, ts INTEGER NOT NULL,
  outgoing INTEGER NOT NULL, delivery INTEGER NOT NULL, is_read INTEGER NOT NULL, read_acked INTEGER NOT NULL,
  offline INTEGER NOT NULL, encrypted INTEGER NOT NULL, bodies TEXT NOT NULL, ext TEXT NOT NULL,
  text_body TEXT);
CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, ts, seq);
CREATE INDEX IF NOT EXISTS messages_unread ON messages (chatter) WHERE is_read = 0 AND outgoing = 0;
CREATE TABLE IF NOT EXISTS groups (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, record TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS buddies (
  seq INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, follow INTEGER NOT NULL, pending INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS blocked (seq INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS robots (seq INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, nickname TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql";

base::Error storeError(std::string text) { return base::Error{std::move(text), ImErrorCode::StorageFailure}; }

std::string metaValue(sql::Db& db, const char* key) {
    auto stmt = db.prepare("SELECT value FROM meta WHERE key=?1");
    if (!stmt.ok()) return {};
    stmt.value().bind(1, std::string_view(key));
    return stmt.value().step() ? stmt.value().text(0) : std::string();
}

base::Status setMeta(sql::Db& db, const char* key, const std::string& value) {
    auto stmt = db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    KOVI_TRY(stmt);
    stmt.value().bind(1, std::string_view(key)).bind(2, value);
    return stmt.value().run();
}

bool hasColumn(sql::Db& db, const char* table, std::string_view column) {
    auto stmt = db.prepare(std::string("SELECT name FROM pragma_table_info('") + table + "')");
    if (!stmt.ok()) return false;
    while (stmt.value().step()) {
        if (stmt.value().view(0) == column) return true;
    }
    return false;
}

// Brings a store written by an earlier version up to this one, in one
// transaction. Messages stored before keep reading as they did; those of one
// plain text body move to the text's own column, as new ones are written.
base::Status migrate(sql::Db& db, int from) {
    if (from >= kSchemaVersion) return {};
    sql::Transaction tx(db);
    if (!hasColumn(db, "messages", "text_body")) {
        KOVI_TRY(db.exec("ALTER TABLE messages ADD COLUMN text_body TEXT"));
        // Only a list of exactly one body holding nothing but its kind (text)
        // and a string without a NUL; anything else stays as it is. Rows left
        // as they were read as before, so a failure here costs only speed.
        auto moved = db.exec(R"sql(
UPDATE messages SET text_body = json_extract(bodies, '$[0].text'), bodies = ''
WHERE json_valid(bodies) AND json_type(bodies) = 'array' AND json_array_length(bodies) = 1
  AND json_type(bodies, '$[0].kind') = 'integer' AND json_extract(bodies, '$[0].kind') = 1
  AND json_type(bodies, '$[0].text') = 'text' AND instr(bodies, '\u0000') = 0
  AND (SELECT COUNT(*) FROM json_each(bodies, '$[0]')) = 2)sql");
        if (!moved.ok()) base::logWarning("im store: texts left in their bodies: " + moved.error().domain);
    }
    KOVI_TRY(setMeta(db, "schema", std::to_string(kSchemaVersion)));
    return tx.commit();
}

}  // namespace

std::string hashName(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length && out.size() < 32; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::filesystem::path ImStore::fileFor(const std::filesystem::path& dir, const std::string& appKey,
                                       const std::string& user) {
    return dir / ("im-" + hashName(appKey + "\n" + user) + ".db");
}

ImStore::~ImStore() = default;

base::Result<std::unique_ptr<ImStore>> ImStore::tryOpen(const std::filesystem::path& path, const std::string& user) {
    std::unique_ptr<ImStore> store(new ImStore());
    store->user_ = user;
    store->path_ = path;
    auto db = sql::Db::open(path);
    KOVI_TRY(db);
    store->db_ = std::move(db).value();
    sql::Db& d = store->db_;
    // A file that is not a database fails here, on the first read.
    {
        auto check = d.prepare("PRAGMA quick_check");
        KOVI_TRY(check);
        if (!check.value().step() || check.value().text(0) != "ok") return storeError("damaged database");
    }
    KOVI_TRY(d.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
    KOVI_TRY(d.exec(kSchema));
    std::string owner = metaValue(d, "owner");
    if (owner.empty()) {
        KOVI_TRY(setMeta(d, "owner", user));
        KOVI_TRY(setMeta(d, "schema", std::to_string(kSchemaVersion)));
    } else if (owner != user) {
        return storeError("database of another user");
    } else {
        // An earlier version's store is brought up to this one; a later
        // version's is read as far as this one understands it.
        KOVI_TRY(migrate(d, std::atoi(metaValue(d, "schema").c_str())));
    }
    auto messages = MessageStore::create(d, store->mutex_, user);
    KOVI_TRY(messages);
    store->messages_ = std::move(messages).value();
    auto conversations = ConversationStore::create(d, store->mutex_);
    KOVI_TRY(conversations);
    store->conversations_ = std::move(conversations).value();
    auto groups = GroupStore::create(d, store->mutex_);
    KOVI_TRY(groups);
    store->groups_ = std::move(groups).value();
    auto contacts = ContactStore::create(d, store->mutex_);
    KOVI_TRY(contacts);
    store->contacts_ = std::move(contacts).value();
    auto settings = SettingStore::create(d, store->mutex_);
    KOVI_TRY(settings);
    store->settings_ = std::move(settings).value();
    return store;
}

base::Result<std::unique_ptr<ImStore>> ImStore::open(const std::filesystem::path& dir, const std::string& appKey,
                                                     const std::string& user) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto path = fileFor(dir, appKey, user);
    auto first = tryOpen(path, user);
    if (first.ok()) return first;
    // Keep the unusable file for inspection, out of the way, and start afresh.
    base::logWarning("im store: setting aside " + path.filename().string() + ": " + first.error().domain);
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    auto aside = path;
    aside += ".broken-" + std::to_string(stamp);
    std::filesystem::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        auto side = path;
        side += suffix;
        std::filesystem::remove(side, ec);
    }
    if (std::filesystem::exists(path)) std::filesystem::remove(path, ec);
    return tryOpen(path, user);
}

base::Status ImStore::transaction(const std::function<base::Status()>& fn) {
    std::lock_guard lock(mutex_);
    sql::Transaction tx(db_);
    KOVI_TRY(fn());
    return tx.commit();
}

}  // namespace im
