#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace Lumenfox::Extended {

// A stack kept in one list, bottom first, that can also drop an item from anywhere.
template <class T>
class CStack {
public:
    // Number of items.
    std::size_t Count() const { return items.size(); }
    // Whether the item is in the stack.
    bool Contains(const T& a_Item) const { return std::find(items.begin(), items.end(), a_Item) != items.end(); }
    // Puts the item on top.
    void Push(const T& a_Item) { items.push_back(a_Item); }
    // Takes the top item off; none when the stack is empty.
    std::optional<T> Pop() {
        if (items.empty()) return std::nullopt;
        T top = std::move(items.back());
        items.pop_back();
        return top;
    }
    // Removes the first occurrence of the item, wherever it is.
    void Remove(const T& a_Item) {
        if (auto it = std::find(items.begin(), items.end(), a_Item); it != items.end()) items.erase(it);
    }
    // The live list, bottom first.
    std::vector<T>& GetAllItems() { return items; }
    const std::vector<T>& GetAllItems() const { return items; }
    // Empties the stack.
    void Clear() { items.clear(); }

private:
    std::vector<T> items;
};

}  // namespace Lumenfox::Extended
