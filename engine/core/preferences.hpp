#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/errors.hpp"

namespace engine {

// A save file was refused (not ours, newer, damaged) or could not be opened. The message names
// the file; a refused file is never written to.
class PreferencesError : public IoError {
public:
    using IoError::IoError;
};

// The save file is in use by another game: one game at a time keeps a save, so that neither
// silently overwrites what the other wrote. The message names the file and the process.
class SaveInUseError : public PreferencesError {
public:
    using PreferencesError::PreferencesError;
};

// The key-value preference store: 32-bit ints, 32-bit floats and texts by key.
//
// All values are loaded when the store opens and every read is served from memory. Every write
// goes through to the SQLite file at once (WAL, synchronous=NORMAL): when the process crashes or
// is killed nothing already written is lost and the file is never corrupted; an operating-system
// crash or power loss may lose the last writes, but still never corrupts the file.
//
// A key holds one type at a time: writing another type replaces the value, and reading it as the
// wrong type answers the default. A write that cannot reach the file (disk full, file removed)
// keeps the value in memory so the session goes on, logs one error line per kind of failure and
// is written again with the next write that gets through: such writes stay owed (UnsavedCount),
// and SaveUnsaved tries them again. A group of writes (Batch) goes out in one transaction with any
// writes still owed, so a step of the game is saved whole or not at all: an upgrade, a run's
// unlock with its best distance, the offline collect with its moment.
//
// At open the full integrity check runs: the quick check misses rows out of key order.
//
// A store opened to write holds an advisory lock (flock on the file beside the save named like it
// with ".lock" appended) for its whole life: a second writer is refused with SaveInUseError naming
// the holder's process, while readers (OpenReadOnly, for tools) still read. The lock is taken
// without waiting, before the file is read, and the lock file removed again at close; a taker
// checks that the file it locked is still the one at the path (a closing holder may have removed
// it in between).
//
// Single-threaded: the game's main thread owns the store.
class Preferences {
public:
    // The type a key currently holds.
    enum class Type { Int, Float, String };
    // A stored value; the alternative's index is its Type.
    using Value = std::variant<std::int32_t, float, std::string>;

    // One stored entry as tools list it.
    struct Entry {
        std::string key;
        Value value;
        // The type the value holds.
        Type type() const { return static_cast<Type>(value.index()); }
    };

    // Marks a SQLite file as a save file of this game (SQLite's application_id header field).
    static constexpr std::int32_t kApplicationId = 0x5A455048;  // "ZEPH"
    // Version of the file's tables (SQLite's user_version); files of a newer version are refused.
    static constexpr std::int32_t kSchemaVersion = 1;

    // A store that lives only in memory: tests and headless runs that must not save.
    static std::unique_ptr<Preferences> InMemory();

    // Opens, or creates with its folder, the save file at path; an empty path or ":memory:"
    // gives an in-memory store. Raises PreferencesError naming the file when it is not a SQLite
    // database, belongs to another program, is of a newer version or is damaged; such a file is
    // left exactly as it was.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& path);

    // Groups the writes made while it lives: they reach the file together in one transaction when
    // the outermost group ends (a group inside another joins it), so a crash, a kill or a failed
    // write never leaves part of a step saved. Reads see every write at once, as outside a group.
    class Batch {
    public:
        explicit Batch(Preferences& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& store_;
    };

    // Called before each row is written, with its key; answering true fails that write as a full
    // disk does. Lets tests stand in for a full disk, or a kill between two writes.
    using WriteFault = std::function<bool(std::string_view key)>;

    // Opens an existing save file only to read it: creates nothing and writes nothing, so a file
    // that is read-only or in a read-only folder opens too. Raises PreferencesError naming the
    // file when there is none at path, and for every reason Open refuses a file. Writes to the
    // store it gives stay in memory (IsReadOnly).
    static std::unique_ptr<Preferences> OpenReadOnly(const std::filesystem::path& path);

    // $XDG_DATA_HOME/zephyrcraft/save.db, else $HOME/.local/share/zephyrcraft/save.db. Raises
    // PreferencesError when there is no home directory to put it in.
    static std::filesystem::path DefaultPath();

    // Whether Open(path) gives an in-memory store.
    static bool IsInMemoryPath(const std::filesystem::path& path);

    // Text form of a type: "int", "float", "text" (also the form kept in the file).
    static std::string_view ToString(Type type);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The int under key, or defaultValue when the key is absent or holds another type.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    // The float under key, or defaultValue when the key is absent or holds another type.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    // The text under key, or defaultValue when the key is absent or holds another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Stores an int under key, replacing any value of any type.
    void SetInt(std::string_view key, std::int32_t value);
    // Stores a float under key, replacing any value of any type.
    void SetFloat(std::string_view key, float value);
    // Stores a text under key, replacing any value of any type.
    void SetString(std::string_view key, std::string_view value);

    // Whether key holds a value of any type.
    bool HasKey(std::string_view key) const;
    // Removes key; answers whether it was there.
    bool DeleteKey(std::string_view key);
    // Every entry, in key order (byte order of the keys).
    std::vector<Entry> Entries() const;

    // The save file, empty for an in-memory store.
    const std::filesystem::path& Path() const { return path_; }
    // Whether the store keeps nothing on disk.
    // Writes a consistent copy of the save file to target (replacing it); false for a store
    // without a file or when the copy cannot be written.
    bool CopyTo(const std::filesystem::path& target) const;
    bool IsInMemory() const { return backing_ == nullptr && !readOnly_; }
    // Whether the store was read from a file it never writes to (OpenReadOnly).
    bool IsReadOnly() const { return readOnly_; }
    // How many keys hold a value that has not reached the file yet because writes failed.
    std::size_t UnsavedCount() const;
    // Writes again every value still owed to the file; answers how many are still unsaved.
    std::size_t SaveUnsaved();

    // Installs (or, with an empty function, removes) the write fault.
    void SetWriteFault(WriteFault fault);

private:
    class Backing;
    class Lock;

    Preferences();

    void Put(std::string_view key, Value value);
    void WriteThrough(std::string_view key);
    void EndBatch();

    std::filesystem::path path_;
    // std::less<> lets reads look up a std::string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values_;
    // Declared before the backing so that the file is closed before the lock goes.
    std::unique_ptr<Lock> lock_;
    std::unique_ptr<Backing> backing_;
    bool readOnly_ = false;
    // Open groups (Batch) and the keys written inside them, owed to the file when they end.
    int batchDepth_ = 0;
    std::set<std::string, std::less<>> batched_;
};

}  // namespace engine
