#include "engine/core/preferences.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/debug.hpp"
#include "engine/core/sqlite_db.hpp"
#include "engine/core/user_dirs.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, Preferences::Value, std::less<>>;

// The value column has no declared type, so SQLite keeps each value exactly as it was bound
// (a whole-numbered REAL stays REAL, -0.0 keeps its sign).
constexpr const char* kCreateTable =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
    " value"
    ") WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";

// Long enough for another process's single write to finish; short enough not to stall a frame
// for long when the file is stuck.
constexpr int kBusyTimeoutMs = 1000;

// Built by appending: GCC 12 misreports `"\"" + std::string` under -O3 (-Wrestrict).
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string QuotedPath(const fs::path& path) { return Quoted(std::string_view(path.native())); }

[[noreturn]] void Refuse(const fs::path& path, const std::string& reason) {
    throw PreferencesError("Cannot use " + QuotedPath(path) + " as the save file: it " + reason +
                           ". The file was left unchanged.");
}

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw PreferencesError("Cannot open the save file " + QuotedPath(path) + ": " + reason);
}

std::string Hex(std::int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08llX",
                  static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
    return buffer;
}

// The first findings of an integrity check as one short line.
std::string OneLine(std::string text) {
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (text.rfind(kHeading, 0) == 0) text.erase(0, kHeading.size());
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    constexpr std::size_t kLimit = 200;
    if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
    return text;
}

// Reads every row, refusing the file when a row is not one this store writes.
Values LoadValues(SqliteDatabase& db, const fs::path& path) {
    Values values;
    SqliteStatement row = db.Prepare("SELECT key, type, value FROM preferences");
    while (row.Step()) {
        if (row.Type(0) != SqliteType::Text) Refuse(path, "is damaged (a key that is not text)");
        std::string key = row.Text(0);
        std::string type = row.Text(1);
        const SqliteType valueType = row.Type(2);
        auto bad = [&] { Refuse(path, "is damaged (entry " + Quoted(key) + " does not hold a valid " + type + ")"); };
        if (type == "int") {
            std::int64_t value = row.Int(2);
            if (valueType != SqliteType::Integer || value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max())
                bad();
            values.emplace(std::move(key), static_cast<std::int32_t>(value));
        } else if (type == "float") {
            // SQLite turns a bound NaN into NULL, so NULL is how a NaN comes back.
            if (valueType == SqliteType::Null)
                values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            else if (valueType == SqliteType::Float || valueType == SqliteType::Integer)
                values.emplace(std::move(key), static_cast<float>(row.Real(2)));
            else
                bad();
        } else if (type == "text") {
            if (valueType != SqliteType::Text) bad();
            values.emplace(std::move(key), row.Text(2));
        } else {
            bad();
        }
    }
    return values;
}

// A read-only connection to path; `immutable` reads it without locks or its write-ahead log.
std::unique_ptr<SqliteDatabase> OpenForReading(const fs::path& path, bool immutable) {
    SqliteDatabase::Options options;
    options.mode = immutable ? SqliteDatabase::Mode::Immutable : SqliteDatabase::Mode::ReadOnly;
    options.busyTimeoutMs = 0;
    options.singleThread = false;
    try {
        return std::make_unique<SqliteDatabase>(path, options);
    } catch (const StoreError& failure) {
        Fail(path, failure.Reason());
    }
}

// The primary result code of the first read of the file (SqliteCode::kOk when it reads).
int QueryProbe(SqliteDatabase& db) {
    try {
        SqliteStatement statement = db.Prepare("SELECT count(*) FROM sqlite_schema");
        statement.Step();
        return SqliteCode::kOk;
    } catch (const StoreError& failure) {
        return failure.Code();
    }
}

enum class FileState { Fresh, Ours };

struct Inspection {
    FileState state = FileState::Fresh;
    Values values;
};

// Looks at an existing file through a read-only connection, so that nothing is written to a
// file before it is known to be ours (or empty).
Inspection Inspect(const fs::path& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) Fail(path, error.message());
    if (!fs::is_regular_file(status)) Refuse(path, "is not a regular file");

    // Without its write-ahead log beside it the file is closed (the log goes with the last
    // connection), so it is read as unchanging: a plain read-only connection would leave a log
    // and a shared-memory file behind, or fail in a folder it may not write to. With a log it
    // may be in use and is read live; when that fails for want of a shared-memory file in a
    // read-only folder, it is read as it stands. Other failures are answered below.
    std::error_code ignored;
    std::unique_ptr<SqliteDatabase> db = OpenForReading(path, !fs::exists(path.native() + "-wal", ignored));
    const int probe = QueryProbe(*db);
    if (probe == SqliteCode::kCantOpen || probe == SqliteCode::kReadOnly) {
        db.reset();
        db = OpenForReading(path, true);
    }

    try {
        std::int64_t applicationId = db->QueryInt("PRAGMA application_id");
        if (applicationId != 0 && applicationId != Preferences::kApplicationId)
            Refuse(path, "belongs to another program (application id " + Hex(applicationId) + ")");

        // The full check: the quick one misses rows out of key order, which then read as absent
        // and are written over. A save is a few pages, so it costs well under a millisecond.
        std::string verdict = db->QueryText("PRAGMA integrity_check");
        if (verdict != "ok") Refuse(path, "is damaged (" + OneLine(verdict) + ")");

        std::int64_t version = db->QueryInt("PRAGMA user_version");
        std::vector<std::string> tables;
        {
            SqliteStatement objects = db->Prepare("SELECT name FROM sqlite_schema ORDER BY name");
            while (objects.Step()) tables.push_back(objects.Text(0));
        }

        if (applicationId == 0) {
            // An empty database (or empty file) is free to take; anything else is someone's data.
            if (!tables.empty()) Refuse(path, "holds another program's data (table " + Quoted(tables.front()) + ")");
            if (version != 0) Refuse(path, "holds another program's data (user version " + std::to_string(version) + ")");
            return {};
        }

        if (version > Preferences::kSchemaVersion)
            Refuse(path, "was written by a newer version of the game (save format " + std::to_string(version) +
                             ", this build reads up to " + std::to_string(Preferences::kSchemaVersion) + ")");
        if (version < 1) Refuse(path, "is damaged (save format " + std::to_string(version) + ")");

        bool hasTable = false;
        for (const std::string& name : tables) {
            if (name.rfind("sqlite_", 0) == 0) continue;  // SQLite's own bookkeeping
            if (name != "preferences") Refuse(path, "holds tables that are not ours (" + Quoted(name) + ")");
            hasTable = true;
        }
        if (!hasTable) Refuse(path, "is damaged (its preferences table is missing)");
        if (db->QueryText("SELECT group_concat(name, ',') FROM "
                                "(SELECT name FROM pragma_table_info('preferences') ORDER BY cid)") !=
            "key,type,value")
            Refuse(path, "is damaged (its preferences table has unknown columns)");

        return {FileState::Ours, LoadValues(*db, path)};
    } catch (const StoreError& failure) {
        switch (failure.Code()) {
            case SqliteCode::kNotADatabase: Refuse(path, "is not a SQLite database");
            case SqliteCode::kCorrupt: Refuse(path, "is damaged (" + failure.Reason() + ")");
            default: Fail(path, failure.Reason());
        }
    }
}

}  // namespace

// The file side of a store: the read-write connection, its kept statements and the bookkeeping
// of writes that did not get through.
class Preferences::Backing {
public:
    // A consistent copy of the file as it stands, through the open connection.
    bool CopyTo(const fs::path& target) {
        SqliteStatement copy = db_->Prepare("VACUUM INTO ?1");
        copy.Bind(1, std::string_view(target.string()));
        return !copy.Step();
    }
    Backing(const fs::path& path, FileState state) : path_(path) {
        SqliteDatabase::Options options;
        options.wal = false;  // turned on below, once a new file has its table
        options.busyTimeoutMs = kBusyTimeoutMs;
        options.singleThread = false;
        try {
            db_ = std::make_unique<SqliteDatabase>(path, options);
        } catch (const StoreError& failure) {
            Fail(path, failure.Reason());
        }
        try {
            if (state == FileState::Fresh) Initialise();
            std::string mode = db_->QueryText("PRAGMA journal_mode = WAL");
            if (mode != "wal")
                Debug::LogWarning("The save file " + QuotedPath(path) + " cannot use write-ahead logging (journal mode " +
                                  mode + "); saving goes on, more slowly.");
            db_->Exec("PRAGMA synchronous = NORMAL");
            upsert_.emplace(db_->Prepare(kUpsert, true));
            delete_.emplace(db_->Prepare(kDelete, true));
        } catch (const StoreError& failure) {
            Fail(path, failure.Reason());
        }
    }

    // Writes the current state of keys (each key's value, or its absence) together with every
    // write still owed, all in one transaction: either all of them reach the file or none does,
    // and then all of them are owed to the next attempt. A value SQLite can never hold (a text
    // beyond its length limit) stays owed without holding the others back.
    void Write(const std::set<std::string, std::less<>>& keys, const Values& values) {
        std::set<std::string, std::less<>> all = unsaved_;
        all.insert(keys.begin(), keys.end());
        if (all.empty()) return;
        // A removed or renamed file still takes writes through the open handle, and they would
        // vanish with it; count that as a failed write.
        if (db_->HasMoved()) {
            Report(*all.begin(), SqliteCode::kReadOnlyDbMoved, "the file was removed or moved away");
            unsaved_ = std::move(all);
            return;
        }
        const bool grouped = all.size() > 1;
        if (grouped && !Run("BEGIN IMMEDIATE", *all.begin())) {
            unsaved_ = std::move(all);
            return;
        }
        std::set<std::string, std::less<>> unsaveable;
        for (const std::string& key : all) {
            const Outcome outcome = Save(key, values);
            if (outcome == Outcome::Unsaveable) {
                unsaveable.insert(key);
            } else if (outcome == Outcome::Failed) {
                if (grouped) Rollback();
                unsaved_ = std::move(all);
                return;
            }
        }
        if (grouped && !Run("COMMIT", *all.begin())) {
            Rollback();
            unsaved_ = std::move(all);
            return;
        }
        unsaved_ = std::move(unsaveable);
    }

    void SetFault(WriteFault fault) { fault_ = std::move(fault); }

    std::size_t UnsavedCount() const { return unsaved_.size(); }

private:
    void Initialise() {
        db_->Exec("BEGIN IMMEDIATE");
        try {
            // Checked again under the write lock: the file may have changed since it was inspected.
            if (db_->QueryInt("PRAGMA application_id") != 0 || db_->QueryInt("SELECT count(*) FROM sqlite_schema") != 0)
                throw PreferencesError("Cannot open the save file " + QuotedPath(path_) +
                                       ": another program changed it while it was being opened");
            db_->Exec(kCreateTable);
            db_->Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
            db_->Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
            db_->Exec("COMMIT");
        } catch (...) {
            db_->RollbackIfOpen();
            throw;
        }
    }

    enum class Outcome { Saved, Failed, Unsaveable };

    // Writes one key; on failure reports it.
    Outcome Save(std::string_view key, const Values& values) {
        if (fault_ && fault_(key)) {
            Report(key, SqliteCode::kFull, SqliteDatabase::Describe(SqliteCode::kFull));
            return Outcome::Failed;
        }
        auto found = values.find(key);
        SqliteStatement& statement = found == values.end() ? *delete_ : *upsert_;
        struct Rewind {
            SqliteStatement& statement;
            ~Rewind() { statement.Reset(); }
        } rewind{statement};
        // A bind that fails (a text beyond SQLite's length limit) leaves its parameter NULL; the
        // row must then not be written at all.
        try {
            statement.BindView(1, key);
            if (found != values.end()) BindValue(statement, found->second);
        } catch (const StoreError& failure) {
            Report(key, failure.ExtendedCode(), failure.Reason());
            return Outcome::Unsaveable;
        }
        try {
            statement.Step();
        } catch (const StoreError& failure) {
            Report(key, failure.ExtendedCode(), failure.Reason());
            return Outcome::Failed;
        }
        return Outcome::Saved;
    }

    // Runs a transaction statement; on failure reports it under key and answers false.
    bool Run(const char* sql, std::string_view key) {
        try {
            db_->Exec(sql);
            return true;
        } catch (const StoreError& failure) {
            Report(key, failure.ExtendedCode(), failure.Reason());
            return false;
        }
    }

    // Ends a transaction that failed, unless SQLite already rolled it back.
    void Rollback() { db_->RollbackIfOpen(); }

    // Binds the type and value parameters of the upsert.
    static void BindValue(SqliteStatement& statement, const Value& value) {
        statement.BindView(2, ToString(static_cast<Type>(value.index())));
        if (const auto* i = std::get_if<std::int32_t>(&value))
            statement.Bind(3, static_cast<std::int64_t>(*i));
        else if (const auto* f = std::get_if<float>(&value))
            statement.Bind(3, static_cast<double>(*f));
        else
            statement.BindView(3, std::get<std::string>(value));
    }

    // One line per kind of failure: a full disk would otherwise log on every write.
    void Report(std::string_view key, int code, const std::string& message) {
        if (!reported_.insert(code).second) return;
        Debug::LogError("Could not save " + Quoted(key) + " to " + QuotedPath(path_) + ": " + message +
                        ". The value is kept for this session and saved with the next write that gets through.");
    }

    fs::path path_;
    std::unique_ptr<SqliteDatabase> db_;
    std::optional<SqliteStatement> upsert_;
    std::optional<SqliteStatement> delete_;
    std::set<std::string, std::less<>> unsaved_;
    std::set<int> reported_;
    WriteFault fault_;
};

// The advisory lock beside a save: an exclusive flock on "<save>.lock", taken without waiting.
// The file is removed again while still locked when the store closes; a taker checks that the
// file it locked is still the one at the path, so a file removed under it is never trusted.
class Preferences::Lock {
public:
    static std::unique_ptr<Lock> Take(const fs::path& save) {
        const std::string path = save.native() + ".lock";
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Not inherited by the programs the game starts (an address opened in a browser).
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) Fail(save, "cannot create its lock file " + Quoted(path) + ": " + std::strerror(errno));
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                if (error == EWOULDBLOCK) {
                    const std::string holder = Holder(fd);
                    ::close(fd);
                    throw SaveInUseError("The save file " + QuotedPath(save) + " is in use by another game" +
                                         (holder.empty() ? std::string() : " (process " + holder + ")") +
                                         "; close that game first, or play on another save with --save");
                }
                ::close(fd);
                // A file system without locks (some network shares): play on, as before locks.
                Debug::LogWarning("The save file " + QuotedPath(save) + " cannot be locked (" + std::strerror(error) +
                                  "); another game on it would not be stopped.");
                return nullptr;
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                const std::string pid = std::to_string(::getpid()) + "\n";
                if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                    // The lock holds without the process number; it only names the holder.
                }
                return std::unique_ptr<Lock>(new Lock(path, fd));
            }
            ::close(fd);  // removed by its last holder after this open: take the new one
        }
        Fail(save, "its lock file " + Quoted(path) + " keeps being replaced");
    }

    ~Lock() {
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    Lock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

    // The process number the holder wrote into the lock file, or empty.
    static std::string Holder(int fd) {
        char buffer[24] = {};
        const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        std::string text = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
        while (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.back()))) text.pop_back();
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        return text;
    }

    std::string path_;
    int fd_;
};

Preferences::Preferences() = default;

Preferences::~Preferences() = default;

Preferences::Batch::Batch(Preferences& store) : store_(store) { ++store_.batchDepth_; }

Preferences::Batch::~Batch() { store_.EndBatch(); }

void Preferences::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::set<std::string, std::less<>> keys = std::move(batched_);
    batched_.clear();
    if (backing_) backing_->Write(keys, values_);
}

std::unique_ptr<Preferences> Preferences::InMemory() { return std::unique_ptr<Preferences>(new Preferences()); }

std::unique_ptr<Preferences> Preferences::Open(const fs::path& requested) {
    if (IsInMemoryPath(requested)) return InMemory();
    std::error_code error;
    // Absolute, so that SQLite never reads a name beginning with "file:" as a URI with options.
    fs::path path = fs::absolute(requested, error);
    if (error) Fail(requested, error.message());
    fs::create_directories(path.parent_path(), error);
    if (error) Fail(path, "cannot create its folder: " + error.message());

    // Asked first, so that a save we may not write is refused before SQLite leaves a log and a
    // shared-memory file beside it. The log needs the folder to be writable too.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        Fail(path, "the file is read-only");
    if (::access(path.parent_path().c_str(), W_OK) != 0)
        Fail(path, "its folder " + QuotedPath(path.parent_path()) + " is read-only");

    // Taken before the file is read, so that no other game writes it from here on.
    std::unique_ptr<Lock> lock = Lock::Take(path);
    Inspection inspection = Inspect(path);
    std::unique_ptr<Preferences> store(new Preferences());
    store->path_ = path;
    store->values_ = std::move(inspection.values);
    store->lock_ = std::move(lock);
    store->backing_ = std::make_unique<Backing>(path, inspection.state);
    return store;
}

std::unique_ptr<Preferences> Preferences::OpenReadOnly(const fs::path& requested) {
    std::error_code error;
    fs::path path = fs::absolute(requested, error);
    if (error) Fail(requested, error.message());
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) throw PreferencesError("There is no save file at " + QuotedPath(path));
    if (error) Fail(path, error.message());

    Inspection inspection = Inspect(path);
    std::unique_ptr<Preferences> store(new Preferences());
    store->path_ = path;
    store->values_ = std::move(inspection.values);
    store->readOnly_ = true;
    return store;
}

fs::path Preferences::DefaultPath() {
    const fs::path base = UserDir("XDG_DATA_HOME", fs::path(".local") / "share");
    if (base.empty())
        throw PreferencesError("No home directory to keep the save file in: neither XDG_DATA_HOME nor HOME is set");
    return base / "zephyrcraft" / "save.db";
}

bool Preferences::IsInMemoryPath(const fs::path& path) { return path.empty() || path == ":memory:"; }

std::string_view Preferences::ToString(Type type) {
    switch (type) {
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "text";
    }
    return "text";
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, std::int32_t value) { Put(key, Value(value)); }

void Preferences::SetFloat(std::string_view key, float value) { Put(key, Value(value)); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::in_place_type<std::string>, value));
}

void Preferences::Put(std::string_view key, Value value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    WriteThrough(key);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    WriteThrough(key);
    return true;
}

std::vector<Preferences::Entry> Preferences::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

bool Preferences::CopyTo(const fs::path& target) const {
    if (!backing_) return false;
    std::error_code ignored;
    fs::remove(target, ignored);
    try {
        return backing_->CopyTo(target);
    } catch (const std::exception&) {
        return false;
    }
}

std::size_t Preferences::UnsavedCount() const { return backing_ ? backing_->UnsavedCount() : 0; }

std::size_t Preferences::SaveUnsaved() {
    if (backing_) backing_->Write({}, values_);
    return UnsavedCount();
}

void Preferences::SetWriteFault(WriteFault fault) {
    if (backing_) backing_->SetFault(std::move(fault));
}

void Preferences::WriteThrough(std::string_view key) {
    if (!backing_) return;
    if (batchDepth_ > 0) {
        if (batched_.find(key) == batched_.end()) batched_.emplace(key);
        return;
    }
    backing_->Write({std::string(key)}, values_);
}

}  // namespace engine
