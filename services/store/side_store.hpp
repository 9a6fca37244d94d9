#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SqliteDatabase;
}  // namespace engine

namespace Zephyrcraft {

// The tables a side store's service reads and writes, each with the columns it needs.
struct SideStoreShape {
    struct Table {
        std::string name;
        std::vector<std::string> columns;
    };
    // Creates what is missing (CREATE TABLE IF NOT EXISTS ...).
    std::string schema;
    std::vector<Table> tables;
};

// An opened side store and, when the file that was there had to be set aside, the warning that
// says so (for the caller to log on its own thread).
struct OpenedSideStore {
    std::unique_ptr<engine::SqliteDatabase> db;
    std::string warning;
};

// Opens one of the player's side files beside the save (analytics, messaging): the game can do
// without them, so a file that is damaged, not a database or another program's (a table that is
// not the service's, or one of its tables without a column it needs) is not written into: it is
// set aside under SetAsidePath, with its -wal and -shm, and a new store is made. Raises
// engine::StoreError only when no store can be made at all (an unwritable folder).
// what names the store in the warning ("analytics store").
OpenedSideStore OpenSideStore(const std::filesystem::path& path, const SideStoreShape& shape, std::string_view what,
                              std::time_t now = std::time(nullptr));

// The file beside a save that holds one service's data: save.db -> save.<service>.db. An
// in-memory save gives an in-memory store.
std::filesystem::path BesideSave(const std::filesystem::path& save, std::string_view service);

// Where a side file is set aside: NAME.damaged-YYYYMMDDTHHMMSSZ (UTC), then -2, -3... when taken.
std::filesystem::path SetAsidePath(const std::filesystem::path& path, std::time_t now);

// Bytes the file system holding path (a file or a folder) has free for this user; nothing when
// it cannot say.
std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& path);

// The room a side file leaves for the save: a writer asks Enough() before each write and writes
// only while the file system keeps more than the reserve free. The file system is asked at most
// once an interval; in between the last answer stands. Safe to ask from several threads.
class DiskReserve {
public:
    using FreeSpace = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

    DiskReserve(std::filesystem::path where, std::uint64_t reserveBytes, FreeSpace freeSpace = {},
                std::chrono::milliseconds interval = std::chrono::seconds(1));

    // An in-memory store, a reserve of 0 or a file system that cannot say always has enough.
    bool Enough();
    std::uint64_t ReserveBytes() const { return reserve_; }

private:
    std::filesystem::path where_;
    std::uint64_t reserve_;
    FreeSpace freeSpace_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> checked_;
    bool enough_ = true;
};

}  // namespace Zephyrcraft
