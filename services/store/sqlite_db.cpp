/*
 * Wraps SQLite's C interface in owning objects and turns failed calls into StoreError carrying the
 * primary result code. Database owns the connection and Statement borrows it, so each Statement
 * must be destroyed before its Database: sqlite3_close refuses to close while statements remain. A
 * read-only Database also notes whether journal files existed, so that its destructor can remove
 * the ones its reading brought about.
 */
#include "services/store/sqlite_db.hpp"

#include <sqlite3.h>

namespace Zephyrcraft {

namespace {
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    // The low byte of an extended code is its primary code: 517 (a kind of busy) & 0xff gives 5,
    // SQLITE_BUSY. Damaged() relies on this.
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
                     db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path out = path;
    out += suffix;
    return out;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A writable connection that reads the file once and closes: SQLite's last close removes the
// -wal and -shm files, and keeps them while another connection (a running game) has the file.
void RemoveJournalIfUnused(const std::filesystem::path& path) {
    // Best effort: errors are dropped. Without the CREATE flag a file that has vanished is not
    // made anew, and the query is needed because opening alone does not read the file.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
}  // namespace

bool StoreError::Damaged() const { return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT; }

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    // Compiles only the first statement in sql; several at once go through Exec.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        Fail(db_, "cannot prepare \"" + std::string(sql) + "\"");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "cannot bind");
    return *this;
}
Statement& Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, "cannot bind");
    return *this;
}
Statement& Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so value need not outlive this call.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "cannot bind");
    return *this;
}
Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "cannot bind");
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "query failed");
}

void Statement::Run() {
    while (Step()) {
    }
    // Also clears the bindings, so every parameter must be bound again before the next Run.
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value. NULL comes
    // back as an empty string; IsNull tells them apart.
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}
bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(const std::filesystem::path& path, Mode mode) : path_(path) {
    bool memory = path.empty() || path == ":memory:";
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The connection has no mutex of its own, so threads must not use it at the same time.
    flags |= SQLITE_OPEN_NOMUTEX;
    if (!memory && mode == Mode::ReadWrite && path.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::string name = memory ? std::string(":memory:") : path.string();
    // Must be looked up before opening, as SQLite may create these files itself. If either exists
    // already, closing leaves both alone.
    if (!memory && mode == Mode::ReadOnly)
        tidyOnClose_ = !Exists(WithSuffix(path, "-wal")) && !Exists(WithSuffix(path, "-shm"));
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the reason and must be closed,
        // so both are read first.
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_NOMEM;
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + name + ": " + reason, code);
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!memory && mode == Mode::ReadWrite) {
        try {
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
        } catch (const StoreError&) {
            // A file that is not a database fails here; the destructor will not run.
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }
}

Database::~Database() {
    // Closed first, or this connection would itself count as a user and keep the journal files in
    // place.
    sqlite3_close(db_);
    if (tidyOnClose_ && (Exists(WithSuffix(path_, "-wal")) || Exists(WithSuffix(path_, "-shm"))))
        RemoveJournalIfUnused(path_);
}

void Database::Exec(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError(path_.string() + ": " + reason, sqlite3_errcode(db_) & 0xff);
    }
}

std::filesystem::path BesideSave(const std::filesystem::path& save, std::string_view service) {
    if (save.empty() || save == ":memory:") return ":memory:";
    std::filesystem::path beside = save;
    // Only the last extension is replaced: slot.1.db with "messaging" becomes slot.1.messaging.db.
    beside.replace_extension(std::string(".") + std::string(service) + ".db");
    return beside;
}

}  // namespace Zephyrcraft
