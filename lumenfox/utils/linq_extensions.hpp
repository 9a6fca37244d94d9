#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Lumenfox::Utils {

// A lazy sequence of the items of a source whose key has not been seen before, in source order.
// Each walk starts afresh; the source must outlive the sequence. A view by its view_base (Clang 14
// cannot instantiate libstdc++ 12's view_interface over a class still being defined).
template <class Range, class KeySelector, class Hash, class KeyEqual>
class DistinctByView : public std::ranges::view_base {
    using Base = std::ranges::iterator_t<const Range>;
    using Key = std::remove_cvref_t<std::invoke_result_t<const KeySelector&, std::ranges::range_reference_t<const Range>>>;

public:
    // A view of source; nothing is read until the walk.
    DistinctByView(const Range& source, KeySelector keySelector, Hash hash, KeyEqual equal)
        : source_(&source), keySelector_(std::move(keySelector)), hash_(std::move(hash)), equal_(std::move(equal)) {}

    // Walks the source once; copies of an iterator share the keys seen so far.
    class iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = std::ranges::range_value_t<const Range>;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const DistinctByView* view, Base it)
            : view_(view), it_(std::move(it)), end_(std::ranges::end(*view->source_)), seen_(std::make_shared<std::unordered_set<Key, Hash, KeyEqual>>(0, view->hash_, view->equal_)) {
            Settle();
        }
        decltype(auto) operator*() const { return *it_; }
        iterator& operator++() {
            ++it_;
            Settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& a, std::default_sentinel_t) { return a.it_ == a.end_; }

    private:
        // Moves to the first item whose key is new, and records the key.
        void Settle() {
            for (; it_ != end_; ++it_) {
                if (seen_->insert(std::invoke(view_->keySelector_, *it_)).second) return;
            }
        }
        const DistinctByView* view_ = nullptr;
        Base it_{};
        Base end_{};
        std::shared_ptr<std::unordered_set<Key, Hash, KeyEqual>> seen_;
    };

    // A new walk from the first item, with no keys seen.
    iterator begin() const { return iterator(this, std::ranges::begin(*source_)); }
    // The end of any walk.
    std::default_sentinel_t end() const { return {}; }

private:
    const Range* source_;
    KeySelector keySelector_;
    Hash hash_;
    KeyEqual equal_;
};

namespace detail {
template <class F>
bool IsMissing(const F& f) {
    if constexpr (requires { static_cast<bool>(f); } && !std::is_class_v<F>) return !f;  // a function pointer
    else if constexpr (requires { f == nullptr; }) return f == nullptr;                   // std::function
    else return false;
}
}  // namespace detail

// Sequence queries on containers.
class LinqExtensions {
public:
    // The items whose key has not been seen before, lazily, in source order. A null source or an
    // empty key selector raises std::invalid_argument naming "source" or "keySelector". The
    // comparer is a hash and an equality of keys.
    template <class Range, class KeySelector, class Hash = std::hash<std::remove_cvref_t<std::invoke_result_t<
                                                  const KeySelector&, std::ranges::range_reference_t<const Range>>>>,
              class KeyEqual = std::equal_to<>>
    static auto DistinctBy(const Range* source, KeySelector keySelector, Hash hash = {}, KeyEqual equal = {}) {
        if (source == nullptr) throw std::invalid_argument("source");
        if (detail::IsMissing(keySelector)) throw std::invalid_argument("keySelector");
        return DistinctByView<Range, KeySelector, Hash, KeyEqual>(*source, std::move(keySelector), std::move(hash), std::move(equal));
    }

    // Whether comparer(item) equals valueToMatch for some item.
    template <class Range, class Comparer, class Value>
    static bool Contains(const Range& lstObject, Comparer comparer, const Value& valueToMatch) {
        return std::ranges::any_of(lstObject, [&](const auto& item) { return std::invoke(comparer, item) == valueToMatch; });
    }

    // Adds objectToAdd unless an item with the same selector value is there; true when added.
    template <class T, class Selector>
    static bool Add(std::vector<T>& lstObject, Selector selector, T objectToAdd) {
        if (Contains(lstObject, selector, std::invoke(selector, objectToAdd))) return false;
        lstObject.push_back(std::move(objectToAdd));
        return true;
    }

    // Null for null; the object as a T when it is one; std::bad_cast otherwise.
    template <class T, class U>
        requires std::is_polymorphic_v<U>
    static T* Cast(U* a_Obj) {
        if (a_Obj == nullptr) return nullptr;
        if (T* typed = dynamic_cast<T*>(a_Obj)) return typed;
        throw std::bad_cast();
    }
};

}  // namespace Lumenfox::Utils

namespace Lumenfox {

// The sequence helpers of the library's root namespace.
class GenericExtensions {
public:
    // The items whose key has not been seen before, lazily, in source order (no comparer).
    template <class Range, class KeySelector>
    static auto DistinctBy(const Range& source, KeySelector keySelector) {
        using Key = std::remove_cvref_t<std::invoke_result_t<const KeySelector&, std::ranges::range_reference_t<const Range>>>;
        return Utils::DistinctByView<Range, KeySelector, std::hash<Key>, std::equal_to<>>(source, std::move(keySelector), {}, {});
    }
};

}  // namespace Lumenfox
