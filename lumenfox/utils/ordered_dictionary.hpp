#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

namespace Lumenfox::Utils {

// A map that remembers when each key was entered, to give back the latest entries. Entries are
// ordered by a running count, not by the clock alone: two keys added in the same clock tick are
// both kept and keep their order, and a clock set back does not reorder them. Adding a key again
// replaces its value and makes it the latest entry.
template <class Key, class Value>
class OrderedDictionary {
public:
    // Sets the value for the key and records it as the latest entry, with the local time's ticks.
    void Add(const Key& key, Value val) {
        auto [it, inserted] = baseDictionary_.insert_or_assign(key, Slot{std::move(val), 0, 0});
        if (!inserted) entryOrder_.erase(it->second.order);
        it->second.order = nextOrder_++;
        it->second.ticks = NowTicks();
        entryOrder_.emplace(it->second.order, key);
    }
    // Whether there is any entry.
    bool Any() const { return !baseDictionary_.empty(); }
    // The number of entries.
    std::size_t Count() const { return baseDictionary_.size(); }
    // Whether the key has an entry.
    bool ContainsKey(const Key& key) const { return baseDictionary_.contains(key); }
    // The value of the key, or null.
    const Value* Find(const Key& key) const {
        auto it = baseDictionary_.find(key);
        return it == baseDictionary_.end() ? nullptr : &it->second.value;
    }
    // Local time in 100-nanosecond ticks when the key was last added; 0 for an absent key.
    std::int64_t EntryTicks(const Key& key) const {
        auto it = baseDictionary_.find(key);
        return it == baseDictionary_.end() ? 0 : it->second.ticks;
    }
    // Up to numberOfEntries of the most recently entered entries, the latest first.
    std::vector<std::pair<Key, Value>> GetLastEnteredItems(std::size_t numberOfEntries) const {
        std::vector<std::pair<Key, Value>> out;
        out.reserve(std::min(numberOfEntries, entryOrder_.size()));
        for (auto it = entryOrder_.rbegin(); it != entryOrder_.rend() && out.size() < numberOfEntries; ++it)
            out.emplace_back(it->second, baseDictionary_.at(it->second).value);
        return out;
    }

private:
    struct Slot {
        Value value;
        std::uint64_t order;
        std::int64_t ticks;
    };

    static std::int64_t NowTicks() {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&seconds, &local);
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            now.time_since_epoch());
        return sinceEpoch.count() + static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000;
    }

    std::map<Key, Slot> baseDictionary_;
    std::map<std::uint64_t, Key> entryOrder_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace Lumenfox::Utils
