/*
 * Runs SQL on SQLite files and turns SQLite's failures into StoreError, which carries the result
 * code and SQLite's reason. A database opens its handle in one of three modes and lends it to the
 * statements it prepares. A statement is bound, stepped, read while a row is there, and reset
 * before it is bound again. A read-only connection also notes at opening whether the journal files
 * were there, and its destructor uses that note to decide on tidying up.
 */
#include "engine/core/sqlite_db.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <system_error>
#include <utility>

namespace engine {

// The header repeats SQLite's numbers so that callers need not include sqlite3.h; a number that
// differs stops the build here. The moved-file code, for example, is 8 | (4 << 8) = 1032.
static_assert(SqliteCode::kOk == SQLITE_OK && SqliteCode::kReadOnly == SQLITE_READONLY &&
              SqliteCode::kCorrupt == SQLITE_CORRUPT && SqliteCode::kFull == SQLITE_FULL &&
              SqliteCode::kCantOpen == SQLITE_CANTOPEN && SqliteCode::kNotADatabase == SQLITE_NOTADB &&
              SqliteCode::kReadOnlyDbMoved == SQLITE_READONLY_DBMOVED);

namespace fs = std::filesystem;

namespace {

// Appends to the file name itself, with no separator: "save.db" and "-wal" give "save.db-wal",
// where operator/ would name an entry inside a folder.
fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// A path that cannot be checked counts as absent instead of raising, which matters in the
// destructor.
bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// Both spellings are opened as ":memory:"; SQLite itself would take an empty name for a temporary
// database on disk.
bool InMemory(const fs::path& path) { return path.empty() || path == ":memory:"; }

// A URI naming the file read as unchanging; every character that could end the path or start a
// query is escaped.
std::string ImmutableUri(const fs::path& path) {
    std::string uri = "file:";
    // The bytes are read as unsigned because isalnum is undefined for negative values. A space
    // becomes %20 and a question mark %3F.
    for (unsigned char c : path.native()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

// A writable connection that reads the file once and closes: SQLite's last close removes the
// -wal and -shm files, and keeps them while another connection (a running game) has the file.
void RemoveJournalIfUnused(const fs::path& path) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file deleted in the meantime is not made again.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        // Opening alone does not read the file; this query does, so that the close below counts as
        // a close of the log. Its result is ignored, since tidying up may fail without harm to the
        // caller.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // A failed open can still hand back a handle, so the close runs either way; closing null does
    // nothing.
    sqlite3_close(db);
}

}  // namespace

// The length is passed, so sql need not end in a zero. Only its first statement is compiled. When
// preparing fails SQLite leaves stmt_ null, so raising from the constructor leaks nothing.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, bool persistent) : db_(db) {
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "cannot prepare \"" + std::string(sql) + "\"", sqlite3_errmsg(db_));
}

// Finalizing null does nothing, which is what makes a moved-from statement harmless to destroy.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this check a self-move would finalize the statement and then keep the dead handle.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void SqliteStatement::Fail(int code, std::string_view what, std::string reason) const {
    // The message is made before the reason moves into the error: arguments have no order.
    std::string message = std::string(what) + ": " + reason;
    throw StoreError(message, code, std::move(reason));
}

// Binding needs a new or reset statement: after a Step without a Reset SQLite refuses it, and the
// refusal is raised like an index out of range.
SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) Fail(rc, "cannot bind", sqlite3_errstr(rc));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) Fail(rc, "cannot bind", sqlite3_errstr(rc));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // A bind that fails (a text beyond SQLite's length limit) leaves its parameter NULL.
    if (int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        Fail(rc, "cannot bind", sqlite3_errstr(rc));
    return *this;
}

SqliteStatement& SqliteStatement::BindView(int index, std::string_view value) {
    if (int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        rc != SQLITE_OK)
        Fail(rc, "cannot bind", sqlite3_errstr(rc));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) Fail(rc, "cannot bind", sqlite3_errstr(rc));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Fail never returns, so no return value is needed here. A lock that outlasts the busy timeout
    // also ends up here.
    Fail(rc, "query failed", sqlite3_errmsg(db_));
}

// Any rows are discarded. If Step raises, the Reset is not reached, so a caller that keeps the
// statement must reset it before binding again.
void SqliteStatement::Run() {
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset() {
    // This returns the last step's error once more; it is ignored because Step has already raised
    // it.
    sqlite3_reset(stmt_);
    // Rewinding alone keeps the bound values; clearing them also drops the pointers BindView left
    // with SQLite.
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the size
    // must be that of the converted text. NULL gives a null pointer, returned as an empty string.
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

// Ask this before reading the column as another type: after a conversion SQLite no longer defines
// the type it reports.
bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

SqliteType SqliteStatement::Type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER: return SqliteType::Integer;
        case SQLITE_FLOAT: return SqliteType::Float;
        case SQLITE_TEXT: return SqliteType::Text;
        case SQLITE_BLOB: return SqliteType::Blob;
        default: return SqliteType::Null;
    }
}

SqliteDatabase::SqliteDatabase(const fs::path& path, Mode mode) : SqliteDatabase(path, Options{mode}) {}

SqliteDatabase::SqliteDatabase(const fs::path& path, const Options& options) : path_(path) {
    const bool memory = InMemory(path);
    std::string name = memory ? std::string(":memory:") : path.string();
    // Extended result codes, so that a caller can tell a moved file from another read-only one.
    int flags = SQLITE_OPEN_EXRESCODE | (options.singleThread ? SQLITE_OPEN_NOMUTEX : 0);
    switch (options.mode) {
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            if (!memory && path.has_parent_path()) {
                // A failure here is left to the open below, which then raises an error naming the
                // path.
                std::error_code ignored;
                fs::create_directories(path.parent_path(), ignored);
            }
            break;
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            // Must be checked before the open, since reading a WAL file creates both. If either is
            // already there, it belongs to someone else and is left alone at closing.
            if (!memory) tidyOnClose_ = !Exists(WithSuffix(path, "-wal")) && !Exists(WithSuffix(path, "-shm"));
            break;
        case Mode::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            if (!memory) name = ImmutableUri(path);
            break;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and that handle holds the
        // detailed reason; it is null only when memory for it ran out.
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        // Uses the plain path, because name may be the escaped URI.
        std::string message = "cannot open " + (memory ? name : path.string()) + ": " + reason;
        throw StoreError(message, code, std::move(reason));
    }
    if (options.busyTimeoutMs > 0) sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    if (!memory && options.mode == Mode::ReadWrite && options.wal) {
        try {
            Exec("PRAGMA journal_mode=WAL");
            // The WAL mode is stored in the file, but the syncing level belongs to the connection
            // and has to be set at each open.
            Exec("PRAGMA synchronous=NORMAL");
        } catch (const StoreError&) {
            // A file that is not a database fails here; the destructor will not run.
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw;
        }
    }
}

SqliteDatabase::~SqliteDatabase() {
    // Closed first, or this connection would itself keep the journal files in use. A statement not
    // yet finalized keeps the handle alive past this call.
    sqlite3_close_v2(db_);
    if (tidyOnClose_ && (Exists(WithSuffix(path_, "-wal")) || Exists(WithSuffix(path_, "-shm"))))
        RemoveJournalIfUnused(path_);
}

void SqliteDatabase::Exec(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs text ending in a zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free below releases SQLite's buffer. Statements ahead of the failing
        // one have already run.
        std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        std::string message = path_.string() + ": " + reason;
        throw StoreError(message, sqlite3_extended_errcode(db_), std::move(reason));
    }
}

// A NULL in the column also reads as 0, so the result cannot tell a missing row from a zero.
std::int64_t SqliteDatabase::QueryInt(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteDatabase::QueryText(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    return statement.Step() ? statement.Text(0) : std::string();
}

// SQLite turns autocommit off at BEGIN and on again when the transaction ends, so 0 means one is
// open.
bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::RollbackIfOpen() noexcept {
    // Some failures make SQLite roll back by itself, so the state is checked first; a second
    // ROLLBACK would be an error.
    if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDatabase::HasMoved() const {
    int moved = 0;
    // If SQLite cannot answer the question, the file counts as not moved.
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

std::string SqliteDatabase::Describe(int code) { return sqlite3_errstr(code); }

}  // namespace engine
