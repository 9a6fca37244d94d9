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
    using std::runtime_error::runtime_error;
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
};

// The file beside a save that holds one service's data: save.db -> save.<service>.db. An
// in-memory save gives an in-memory store.
std::filesystem::path BesideSave(const std::filesystem::path& save, std::string_view service);

}  // namespace Zephyrcraft
