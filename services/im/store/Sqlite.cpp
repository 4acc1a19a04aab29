/*
 * Wraps SQLite's C calls for a connection, its prepared statements and nestable transactions. Db
 * opens the file and prepares; a Statement is then bound, stepped, read by column and reset for
 * its next use. Parameters count from 1 and columns from 0, as in SQLite.
 */
#include "services/im/store/Sqlite.hpp"

#include <sys/stat.h>

#include "platform/base/Log.hpp"
#include "services/im/ImCodes.hpp"

namespace im::sql {

base::Error sqliteError(sqlite3* db, std::string_view what) {
    std::string text(what);
    if (db) text += std::string(": ") + sqlite3_errmsg(db);
    return base::Error{text, ImErrorCode::StorageFailure};
}

base::Result<Db> Db::open(const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep two threads
    // from using it or its statements at once, as SettingStore does with its mutex.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Db db;
    // SQLite usually returns a handle even when opening fails. Owning it before the check closes
    // it on the error path, after its message has been read.
    db.db_.reset(raw);
    if (rc != SQLITE_OK) return sqliteError(raw, "open");
    // The store holds tokens and private messages.
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

base::Status Db::exec(std::string_view sql) {
    // sqlite3_exec needs a terminated string, which a view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string why = message ? message : "error";
        // SQLite allocated the message, so it is freed here once copied; freeing null does
        // nothing.
        sqlite3_free(message);
        return base::Error{"exec: " + why, ImErrorCode::StorageFailure};
    }
    return {};
}

base::Result<Statement> Db::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed, so the text needs no terminator. Only its first SQL statement is
    // compiled.
    int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return sqliteError(db_.get(), "prepare");
    }
    return Statement(stmt);
}

std::int64_t Db::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_.get()); }
int Db::changes() const { return sqlite3_changes(db_.get()); }

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary may be bound,
    // such as value.dump() in SettingStore::set.
    sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_.get(), index);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        base::logWarning(std::string("im store: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_.get())));
    }
    return false;
}

base::Status Statement::run() {
    int rc = sqlite3_step(stmt_.get());
    // One step is enough for a statement that changes data; a row it happens to yield counts as
    // success and is not read.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
    return sqliteError(sqlite3_db_handle(stmt_.get()), "step");
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_.get(), column); }

std::string Statement::text(int column) const { return std::string(view(column)); }

std::string_view Statement::view(int column) const {
    // The text is fetched before its size because fetching may convert the value, and the size
    // must be that of the result. SQL NULL gives an empty view, so only isNull() tells it from
    // empty text.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    if (!p) return {};
    return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }

void Statement::reset() {
    if (!stmt_) return;
    // Resetting keeps the bound values, hence the separate clearing.
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

// Savepoints nest, so a store operation that needs a transaction may run inside a bulk one.
Transaction::Transaction(Db& db) : db_(db) { open_ = db_.exec("SAVEPOINT im_tx").ok(); }

Transaction::~Transaction() {
    if (open_) {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE must
        // follow. Nested transactions share the name, and SQLite picks the innermost one.
        db_.exec("ROLLBACK TO im_tx").ignore();
        db_.exec("RELEASE im_tx").ignore();
    }
}

base::Status Transaction::commit() {
    // Reached when SAVEPOINT failed, and on a second commit.
    if (!open_) return base::Error{"no transaction", ImErrorCode::StorageFailure};
    open_ = false;
    return db_.exec("RELEASE im_tx");
}

}  // namespace im::sql
