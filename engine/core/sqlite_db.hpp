#pragma once

// The one wrapper of SQLite in the code base: a connection (`SqliteDatabase`), its prepared
// statements (`SqliteStatement`) and the error every failure raises (`StoreError`). The save and the
// services' side stores go through it; no other file of the layers includes SQLite's header.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The result codes callers tell apart (SQLite's own numbers).
namespace SqliteCode {
inline constexpr int kOk = 0;
inline constexpr int kReadOnly = 8;
inline constexpr int kCorrupt = 11;
inline constexpr int kFull = 13;
inline constexpr int kCantOpen = 14;
inline constexpr int kNotADatabase = 26;
// The file was removed or renamed while it was open.
inline constexpr int kReadOnlyDbMoved = kReadOnly | (4 << 8);
}  // namespace SqliteCode

// A store's call failed. what() names what was done (and the file where it matters) with
// SQLite's reason; Reason() is SQLite's reason alone.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, int extendedCode = 0, std::string reason = {})
        : std::runtime_error(what), code_(extendedCode), reason_(std::move(reason)) {}
    // SQLite's primary result code; 0 when the failure was not SQLite's.
    int Code() const { return code_ & 0xff; }
    // SQLite's extended result code; 0 when the failure was not SQLite's.
    int ExtendedCode() const { return code_; }
    const std::string& Reason() const { return reason_; }
    // The file is not a SQLite database or is damaged (as opposed to missing, locked or unwritable).
    bool Damaged() const { return Code() == SqliteCode::kNotADatabase || Code() == SqliteCode::kCorrupt; }

private:
    int code_ = 0;
    std::string reason_;
};

// The kind of value a column holds in the current row.
enum class SqliteType { Integer, Float, Text, Blob, Null };

// One prepared statement: bind by position (from 1), step, read columns (from 0). Every failure
// raises StoreError.
class SqliteStatement {
public:
    // persistent: kept for the connection's life and run many times.
    SqliteStatement(sqlite3* db, std::string_view sql, bool persistent = false);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, double value);
    // The text is copied.
    SqliteStatement& Bind(int index, std::string_view value);
    // The text is not copied: it must stay as it is until the statement is reset.
    SqliteStatement& BindView(int index, std::string_view value);
    SqliteStatement& BindNull(int index);
    // Steps once: true while a row is there.
    bool Step();
    // Steps to the end (for statements without rows) and rewinds for the next use.
    void Run();
    // Rewinds and clears the bindings.
    void Reset();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    SqliteType Type(int column) const;

private:
    [[noreturn]] void Fail(int code, std::string_view what, std::string reason) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A connection to a SQLite file. ":memory:" (or an empty path) gives a database that lives in
// memory.
// - ReadWrite creates the file (and its folder) when missing; with `wal` it turns on write-ahead
//   logging with normal syncing, so a tool in another process can write while the game reads.
// - ReadOnly changes nothing and leaves the folder as it found it: SQLite makes the -wal and -shm
//   files even to read a WAL file, and a read-only connection cannot remove them, so when they
//   were not there before, closing lets a writable connection remove them if no one else has the
//   file open (a running game keeps them, as it must).
// - Immutable reads the file as it stands, without locks or its write-ahead log: for a file no
//   one has open, or one in a folder that cannot take a shared-memory file.
class SqliteDatabase {
public:
    enum class Mode { ReadWrite, ReadOnly, Immutable };

    struct Options {
        Mode mode = Mode::ReadWrite;
        // ReadWrite on a file: write-ahead logging at open.
        bool wal = true;
        // How long a call waits for another connection's lock; 0 does not wait.
        int busyTimeoutMs = 2000;
        // The connection is used by one thread at a time, so SQLite keeps no mutex for it.
        bool singleThread = true;
    };

    explicit SqliteDatabase(const std::filesystem::path& path, Mode mode = Mode::ReadWrite);
    SqliteDatabase(const std::filesystem::path& path, const Options& options);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs one or more statements without results.
    void Exec(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql, bool persistent = false) { return {db_, sql, persistent}; }
    // The first column of the first row (0 or empty without one).
    std::int64_t QueryInt(std::string_view sql);
    std::string QueryText(std::string_view sql);

    // Whether a transaction is open (BEGIN without its COMMIT or ROLLBACK yet).
    bool InTransaction() const;
    // Rolls an open transaction back, never raising: for the way out of a failure.
    void RollbackIfOpen() noexcept;
    // Whether the file was removed or renamed since it was opened (writes would vanish with it).
    bool HasMoved() const;

    const std::filesystem::path& Path() const { return path_; }

    // SQLite's words for a result code ("database or disk is full").
    static std::string Describe(int code);

private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool tidyOnClose_ = false;
};

}  // namespace engine
