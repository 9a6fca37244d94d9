#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/errors.hpp"

namespace Lumenfox::Csv {

// The errors of the table's maps, worded as the platform's dictionary words them.
[[noreturn]] inline void ThrowDuplicateKey(std::string_view key) {
    throw engine::DuplicateKeyError("An item with the same key has already been added. Key: " + std::string(key));
}
[[noreturn]] inline void ThrowKeyNotFound(std::string_view key) {
    throw engine::KeyNotFoundError("The given key '" + std::string(key) + "' was not present in the dictionary.");
}

// A map from text keys to values that iterates in insertion order (the table's header order) and
// holds each key once. Lookups scan the entries: a table has a handful of columns, and a flat list
// keeps a row small and cheap to build.
template <class Value>
class OrderedDict {
public:
    using Entry = std::pair<std::string, Value>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedDict() = default;
    // Adds the entries in order; a repeated key raises engine::DuplicateKeyError.
    OrderedDict(std::initializer_list<Entry> entries) {
        entries_.reserve(entries.size());
        for (const Entry& e : entries) Add(e.first, e.second);
    }

    // Appends an entry, building it in place; raises engine::DuplicateKeyError when the key is
    // already present.
    template <class Key = std::string, class V = Value>
    void Add(Key&& key, V&& value) {
        if (Find(key) != nullptr) ThrowDuplicateKey(key);
        entries_.emplace_back(std::forward<Key>(key), std::forward<V>(value));
    }

    // The value under key, or nullptr.
    const Value* Find(std::string_view key) const {
        for (const Entry& e : entries_) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    Value* Find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }

    // The value under key; raises engine::KeyNotFoundError when it is absent.
    const Value& At(std::string_view key) const {
        if (const Value* v = Find(key)) return *v;
        ThrowKeyNotFound(key);
    }
    Value& At(std::string_view key) { return const_cast<Value&>(std::as_const(*this).At(key)); }

    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t count) { entries_.reserve(count); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedDict&, const OrderedDict&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Lumenfox::Csv
