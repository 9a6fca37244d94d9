#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace Lumenfox::Csv {

// Walks the positions of a table view (a row's entries, a column's cells), making each element as
// it is read with the view's Entry(position). Valid while the view it came from is.
template <class View>
class IndexIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = decltype(std::declval<const View&>().Entry(std::size_t{}));
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    using pointer = void;

    IndexIterator() = default;
    IndexIterator(const View* view, std::size_t index) : view_(view), index_(index) {}

    value_type operator*() const { return view_->Entry(index_); }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator was = *this;
        ++index_;
        return was;
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) { return a.index_ == b.index_; }

private:
    const View* view_ = nullptr;
    std::size_t index_ = 0;
};

}  // namespace Lumenfox::Csv
