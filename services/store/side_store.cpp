#include "services/store/side_store.hpp"

#include <sys/statvfs.h>

#include <algorithm>
#include <system_error>

#include "engine/core/sqlite_db.hpp"

namespace Zephyrcraft {

namespace {

bool InMemory(const std::filesystem::path& path) { return path.empty() || path == ":memory:"; }

// Why the file cannot be the service's store, or empty when it can.
std::string Misfit(const std::filesystem::path& path, const SideStoreShape& shape) {
    // Read-only: a file that turns out to be another program's is left exactly as it was.
    engine::SqliteDatabase db(path, engine::SqliteDatabase::Mode::ReadOnly);
    engine::SqliteStatement check = db.Prepare("PRAGMA quick_check");
    if (check.Step() && check.Text(0) != "ok") return "damaged: " + check.Text(0);
    engine::SqliteStatement tables = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (tables.Step()) {
        std::string name = tables.Text(0);
        auto ours = std::find_if(shape.tables.begin(), shape.tables.end(), [&](const auto& t) { return t.name == name; });
        if (ours == shape.tables.end()) return "it holds a table \"" + name + "\" that is not the game's";
        engine::SqliteStatement columns = db.Prepare("SELECT name FROM pragma_table_info(?)");
        columns.Bind(1, name);
        std::vector<std::string> present;
        while (columns.Step()) present.push_back(columns.Text(0));
        for (const std::string& column : ours->columns) {
            if (std::find(present.begin(), present.end(), column) == present.end())
                return "its table \"" + name + "\" has no column \"" + column + "\"";
        }
    }
    return {};
}

std::unique_ptr<engine::SqliteDatabase> Create(const std::filesystem::path& path, const SideStoreShape& shape) {
    auto db = std::make_unique<engine::SqliteDatabase>(path);
    // A side file's journal stays small: checkpointed every 1 MB and cut back to 1 MB after, so
    // that a game killed without its last close leaves no 4 MB journal beside it.
    db->Exec("PRAGMA wal_autocheckpoint=256; PRAGMA journal_size_limit=1048576");
    db->Exec(shape.schema);
    return db;
}

std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

}  // namespace

std::filesystem::path BesideSave(const std::filesystem::path& save, std::string_view service) {
    if (save.empty() || save == ":memory:") return ":memory:";
    std::filesystem::path beside = save;
    // Texts here are built by appending: GCC 12 misreports `"." + std::string` under -O3
    // (-Wrestrict) once these functions share a file.
    std::string extension = ".";
    extension += service;
    extension += ".db";
    beside.replace_extension(extension);
    return beside;
}

std::filesystem::path SetAsidePath(const std::filesystem::path& path, std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string suffix = ".damaged-";
    suffix += stamp;
    std::filesystem::path base = WithSuffix(path, suffix.c_str());
    std::filesystem::path candidate = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(candidate, ignored); ++n) {
        std::string number = "-";
        number += std::to_string(n);
        candidate = WithSuffix(base, number.c_str());
    }
    return candidate;
}

OpenedSideStore OpenSideStore(const std::filesystem::path& path, const SideStoreShape& shape, std::string_view what,
                              std::time_t now) {
    std::error_code ec;
    if (InMemory(path) || !std::filesystem::exists(path, ec)) return {Create(path, shape), {}};
    std::string why;
    try {
        why = Misfit(path, shape);
    } catch (const engine::StoreError& e) {
        // Locked, unreadable...: not the file's fault, so it stays where it is.
        if (!e.Damaged()) throw;
        why = e.Code() == engine::SqliteCode::kNotADatabase ? "not a database" : e.what();
    }
    if (why.empty()) return {Create(path, shape), {}};

    std::filesystem::path aside = SetAsidePath(path, now);
    std::filesystem::rename(path, aside, ec);
    if (ec) throw engine::StoreError(std::string(what) + " " + path.string() + " cannot be used (" + why + ") nor set aside: " + ec.message());
    for (const char* journal : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(WithSuffix(path, journal), ignored))
            std::filesystem::rename(WithSuffix(path, journal), WithSuffix(aside, journal), ignored);
    }
    std::string warning = std::string(what) + " " + path.string() + " cannot be used (" + why + "): set aside as " +
                          aside.string() + "; a new one is made";
    return {Create(path, shape), std::move(warning)};
}

std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& path) {
    std::filesystem::path where = path;
    std::error_code ec;
    // The file may not exist yet: its folder's file system is the one it will take room on.
    while (!where.empty() && !std::filesystem::exists(where, ec)) {
        if (where == where.parent_path()) break;
        where = where.parent_path();
    }
    if (where.empty()) where = ".";
    struct statvfs info {};
    if (statvfs(where.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

DiskReserve::DiskReserve(std::filesystem::path where, std::uint64_t reserveBytes, FreeSpace freeSpace,
                         std::chrono::milliseconds interval)
    : where_(std::move(where)),
      reserve_(InMemory(where_) ? 0 : reserveBytes),
      freeSpace_(freeSpace ? std::move(freeSpace) : FreeSpace(FreeBytes)),
      interval_(interval) {}

bool DiskReserve::Enough() {
    if (reserve_ == 0) return true;
    std::lock_guard lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    if (checked_ && now - *checked_ < interval_) return enough_;
    checked_ = now;
    std::optional<std::uint64_t> free = freeSpace_(where_);
    enough_ = !free || *free >= reserve_;
    return enough_;
}

}  // namespace Zephyrcraft
