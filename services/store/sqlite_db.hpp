#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Zephyrcraft {

// A SQLite call failed; the message names the file and SQLite's own reason.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
    // SQLite's primary result code; 0 when the failure was not SQLite's.
    int Code() const { return code_; }
    // The file is not a SQLite database or is damaged (as opposed to missing, locked or unwritable).
    bool Damaged() const;

private:
    int code_ = 0;
};

// One prepared statement: bind by position (from 1), step, read columns (from 0).
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& BindNull(int index);
    // Steps once: true while a row is there.
    bool Step();
    // Steps to the end (for statements without rows) and rewinds for the next use.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A SQLite file opened in WAL mode with a busy timeout, so a tool in another process can write
// while the game reads. ":memory:" (or an empty path) gives a database that lives in memory.
// ReadOnly changes nothing and leaves the folder as it found it: SQLite makes the -wal and -shm
// files even to read a WAL file, and a read-only connection cannot remove them, so when they were
// not there before, closing lets a writable connection remove them if no one else has the file
// open (a running game keeps them, as it must).
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit Database(const std::filesystem::path& path, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(std::string_view sql);
    Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool tidyOnClose_ = false;
};

// The file beside a save that holds one service's data: save.db -> save.<service>.db. An
// in-memory save gives an in-memory store.
std::filesystem::path BesideSave(const std::filesystem::path& save, std::string_view service);

}  // namespace Zephyrcraft
