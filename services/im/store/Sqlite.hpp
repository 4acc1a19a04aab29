#pragma once
// Small owning wrappers over SQLite: a move-only connection and a prepared
// statement that binds values (never pastes them into SQL) and resets itself at
// the end of each use.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Error.hpp"

namespace im::sql {

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

class Statement;

class Db {
public:
    Db() = default;
    // Opens or creates the file, owner-only.
    static base::Result<Db> open(const std::filesystem::path& path);

    base::Status exec(std::string_view sql);
    base::Result<Statement> prepare(std::string_view sql);
    std::int64_t lastInsertRowId() const;
    int changes() const;
    sqlite3* handle() const { return db_.get(); }
    bool isOpen() const { return db_ != nullptr; }

private:
    std::unique_ptr<sqlite3, DbDeleter> db_;
};

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}

    // Resets and clears the bindings when the scope of one use ends.
    class Use {
    public:
        explicit Use(Statement& s) : s_(s) {}
        ~Use() { s_.reset(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Statement& s_;
    };
    [[nodiscard]] Use use() { return Use(*this); }

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bindNull(int index);

    // True while a row is available; false when done. Errors are logged and end the rows.
    bool step();
    // Runs a statement that returns no rows.
    base::Status run();

    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The text without a copy; valid until the next step or reset.
    std::string_view view(int column) const;
    bool isNull(int column) const;

    void reset();

private:
    std::unique_ptr<sqlite3_stmt, StmtDeleter> stmt_;
};

// Begins a transaction; rolls it back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    base::Status commit();

private:
    Db& db_;
    bool open_ = false;
};

base::Error sqliteError(sqlite3* db, std::string_view what);

}  // namespace im::sql
