#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>  // ahead of event.hpp, which uses std::exchange without including it
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/text_asset.hpp"
#include "lumenfox/csv/column_data.hpp"
#include "lumenfox/csv/header.hpp"
#include "lumenfox/csv/row_data.hpp"

namespace Lumenfox::Csv {

// A comma-separated table loaded from a text resource or a file and viewed both by rows and by
// columns under the keys of its header line. A file-bound reader can also append a line, replace
// a row, sort the rows and rewrite its file.
//
// Errors: std::runtime_error when nothing is bound; engine::MissingValueError for an empty text,
// an absent file or an empty line to append; std::out_of_range for too many values or a bad row
// index; engine::KeyNotFoundError for an unknown sort key; engine::FormatError / OverflowError for
// a sort cell that is not a number; engine::DuplicateKeyError for a header that repeats a key
// (raised once a row is built); engine::IoError for a failed file read or write, after
// OnReadWriteFail. Eleven I/O failures in a row make Read and Write do nothing until a file
// operation succeeds. Not copyable or movable (it owns events); hold it in place or by pointer.
//
// A read keeps the table's text once and its rows and columns are views into it (see CellStore):
// copying a RowData or ColumnData copies a reference, and the cells stay valid as long as any row
// or column of that read is held, whatever becomes of the reader.
class CsvReaderWriter final {
public:
    enum class SortingOrder { ASC = 0, DSC = 1 };

    // Beyond this many consecutive I/O failures Read and Write return at once.
    static constexpr std::int32_t MAX_ATTEMPT = 10;

    // Binds the reader to a file; an empty path binds nothing.
    explicit CsvReaderWriter(std::string csvFilePath);
    // Binds the reader to a text resource.
    explicit CsvReaderWriter(engine::TextAsset csvFile);

    // Loads the bound source: replaces the header keys, appends its rows and columns.
    void Read();
    // Appends one line, the values joined by ',' as they are (no quoting), to the bound file.
    void Write(const std::vector<std::string>& _dataToWrite);
    // Replaces row duplicateRowIndex by the values (one per header key) and rewrites the file.
    void UpdateDuplicateRow(int duplicateRowIndex, const std::vector<std::string>& _dataToWrite);
    // Orders the rows stably by the cell under sortingKey and rewrites the file. The sample value
    // picks the key: a std::int32_t sorts as 32-bit integers, a float as 32-bit floats, anything
    // else as text (byte order, absent cells first).
    template <class T>
    void Sort(std::string_view sortingKey, SortingOrder _sortingOrder, const T& type) {
        (void)type;
        using Sample = std::remove_cvref_t<T>;
        SortRows(sortingKey, _sortingOrder,
                 std::is_same_v<Sample, std::int32_t> ? SortKey::Int32
                 : std::is_same_v<Sample, float>      ? SortKey::Float
                                                      : SortKey::Text);
    }

    // A data line of a read that holds more cells than the header has keys: the cells from
    // firstCell on are in no row and no column.
    struct DroppedCells {
        std::size_t line = 0;       // the line's number in the text, from 0 (the header line)
        std::size_t firstCell = 0;  // the number of header keys
        std::vector<std::string> cells;
    };

    // One entry per accepted data line, in file order.
    const std::vector<RowData>& Rows() const { return _rowline; }
    void Rows(std::vector<RowData> value) { _rowline = std::move(value); }
    // One entry per header key, in header order.
    const std::vector<ColumnData>& Columns() const { return _columnLine; }
    void Columns(std::vector<ColumnData> value) { _columnLine = std::move(value); }
    // The header keys; absent until the first read.
    const std::optional<Csv::Header>& Header() const { return _header; }
    void Header(std::optional<Csv::Header> value) { _header = std::move(value); }

    // Told the message when a file read or write fails with an I/O error.
    engine::Event<const std::string&> OnReadWriteFail;
    // Told when a file read or write succeeds.
    engine::Event<> OnReadWriteSuccess;
    // Told during a read of each data line whose cells beyond the header are dropped.
    engine::Event<const DroppedCells&> OnCellsDropped;

private:
    enum class SortKey { Int32, Float, Text };

    void SortRows(std::string_view sortingKey, SortingOrder order, SortKey key);
    void BuildTable(std::shared_ptr<const std::string> text);
    const std::vector<std::string>& Keys() const;
    std::string ReadCsvFile();
    void WriteCsvFile(std::string_view text);
    void CountFileOperation(const std::function<void()>& operation);
    void RewriteFile();

    std::vector<RowData> _rowline;
    std::vector<ColumnData> _columnLine;
    std::optional<Csv::Header> _header;
    std::string _csvFilePath;
    // Shared with the tables read from it, which view its text.
    std::shared_ptr<const engine::TextAsset> _csvFile;
    std::int32_t _attemptCount = 0;
};

}  // namespace Lumenfox::Csv
