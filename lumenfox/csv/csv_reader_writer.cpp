#include "lumenfox/csv/csv_reader_writer.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/number_parse.hpp"
#include "lumenfox/csv/csv_file.hpp"
#include "lumenfox/csv/csv_grid_reader.hpp"
#include "lumenfox/csv/csv_text.hpp"

namespace Lumenfox::Csv {

namespace {

using Cells = std::vector<std::optional<std::string>>;

// Row indices ordered stably by their keys; equal keys keep their order in either direction.
template <class Key, class Less>
std::vector<std::size_t> StableOrder(const std::vector<Key>& keys, bool descending, Less less) {
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? less(keys[b], keys[a]) : less(keys[a], keys[b]);
    });
    return order;
}

}  // namespace

CsvReaderWriter::CsvReaderWriter(std::string csvFilePath) : _csvFilePath(std::move(csvFilePath)) {}

CsvReaderWriter::CsvReaderWriter(engine::TextAsset csvFile) : _csvFile(std::move(csvFile)) {}

const std::vector<std::string>& CsvReaderWriter::Keys() const {
    // Before the first read there is no header; the write path then sees no keys.
    static const std::vector<std::string> none;
    return _header ? _header->Keys : none;
}

void CsvReaderWriter::Read() {
    if (_attemptCount > MAX_ATTEMPT) return;
    if (_csvFilePath.empty() && !_csvFile) {
        throw std::runtime_error("Initilaize the object : object.Initialize(csvpath/csvfile)");
    }
    if (_csvFile) {
        BuildTable(_csvFile->Text());
        return;
    }
    const std::string text = ReadCsvFile();
    BuildTable(text);
}

void CsvReaderWriter::BuildTable(std::string_view text) {
    if (text.empty()) throw engine::MissingValueError("CSV is Empty");
    CsvGridReader grid(text);
    const std::size_t lines = grid.LineCount();

    // The header: the non-empty cells of line 0 (the grid's width W never matters, since no step
    // looks past the cells a line has).
    grid.Next();
    Csv::Header header;
    for (std::size_t c = 0; c < grid.CellCount(); ++c) {
        if (!grid.View(c)->empty()) header.Keys.push_back(*grid.Text(c));
    }
    _header = std::move(header);
    const std::vector<std::string>& keys = _header->Keys;

    // Data lines are 1..L-2: the piece after the final line feed never is one. Rows and columns
    // are built aside and appended at the end, so a failure leaves both lists as they were.
    const std::size_t dataLines = lines >= 3 ? lines - 2 : 0;
    std::vector<RowData> rows;
    rows.reserve(dataLines);
    std::vector<Cells> columns(keys.size());
    for (Cells& column : columns) column.reserve(dataLines);
    for (std::size_t line = 1; line + 1 < lines; ++line) {
        grid.Next();
        const std::optional<std::string_view> lead = grid.View(0);
        if (lead && !lead->empty()) {
            // Keys take the cells by their position in the key list, not by their grid column.
            RowData row;
            row.dictData.reserve(keys.size());
            for (std::size_t j = 0; j < keys.size(); ++j) row.dictData.Add(keys[j], grid.Text(j));
            rows.push_back(std::move(row));
        }
        for (std::size_t i = 0; i < keys.size(); ++i) grid.TextInto(i, columns[i].emplace_back());
    }

    _rowline.reserve(_rowline.size() + rows.size());
    std::move(rows.begin(), rows.end(), std::back_inserter(_rowline));
    _columnLine.reserve(_columnLine.size() + keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ColumnData column;
        column.dictData.Add(keys[i], std::move(columns[i]));
        _columnLine.push_back(std::move(column));
    }
}

void CsvReaderWriter::Write(const std::vector<std::string>& _dataToWrite) {
    if (_attemptCount > MAX_ATTEMPT) return;
    if (_dataToWrite.size() > Keys().size()) throw std::out_of_range("Invalid number of parameter(s)");
    const std::string line = Join(_dataToWrite, ",");
    if (line.empty()) throw engine::MissingValueError("Can not write empty data");
    if (!FileExists(_csvFilePath)) throw engine::MissingValueError("No CSV found at " + _csvFilePath);
    std::string text = CollapseDoubleLineBreaks(ReadCsvFile());
    text += line;
    WriteCsvFile(text);
}

void CsvReaderWriter::UpdateDuplicateRow(int duplicateRowIndex, const std::vector<std::string>& _dataToWrite) {
    const std::string joined = Join(_dataToWrite, ",");
    CsvGridReader grid(joined);
    grid.Next();
    const std::optional<std::string_view> lead = grid.View(0);
    if (!lead || lead->empty()) return;
    const std::vector<std::string>& keys = Keys();
    RowData row;
    row.dictData.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) row.dictData.Add(keys[i], grid.Text(i));
    if (duplicateRowIndex < 0 || static_cast<std::size_t>(duplicateRowIndex) >= _rowline.size()) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    _rowline[static_cast<std::size_t>(duplicateRowIndex)] = std::move(row);
    RewriteFile();
}

void CsvReaderWriter::SortRows(std::string_view sortingKey, SortingOrder order, SortKey key) {
    const std::vector<std::string>& keys = Keys();
    if (std::find(keys.begin(), keys.end(), sortingKey) == keys.end()) {
        throw engine::KeyNotFoundError("Sorting Key Not Found");
    }
    const bool descending = order == SortingOrder::DSC;
    // All keys are parsed before anything moves, so a cell that does not parse leaves the rows
    // as they were. An absent cell parses as empty text, which is no number either.
    std::vector<std::size_t> sorted;
    if (key == SortKey::Int32 || key == SortKey::Float) {
        std::vector<float> floats;
        std::vector<std::int32_t> ints;
        for (const RowData& row : _rowline) {
            const std::optional<std::string>& cell = row.dictData.At(sortingKey);
            const std::string_view text = cell ? std::string_view(*cell) : std::string_view();
            if (key == SortKey::Int32) {
                ints.push_back(engine::ParseInt32(text));
            } else {
                floats.push_back(engine::ParseFloat(text));
            }
        }
        sorted = key == SortKey::Int32 ? StableOrder(ints, descending, std::less<>())
                                       : StableOrder(floats, descending, std::less<>());
    } else {
        std::vector<const std::optional<std::string>*> texts;
        for (const RowData& row : _rowline) texts.push_back(&row.dictData.At(sortingKey));
        sorted = StableOrder(texts, descending, [](const auto* a, const auto* b) { return *a < *b; });
    }
    std::vector<RowData> rows;
    rows.reserve(_rowline.size());
    for (std::size_t index : sorted) rows.push_back(std::move(_rowline[index]));
    _rowline = std::move(rows);
    RewriteFile();
}

void CsvReaderWriter::RewriteFile() {
    const std::vector<std::string>& keys = Keys();
    std::string text = Join(keys, ",");
    text += '\n';
    for (const RowData& row : _rowline) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) text += ',';
            const std::optional<std::string>* cell = row.dictData.Find(keys[i]);
            if (cell != nullptr && cell->has_value()) text += **cell;
        }
        text += '\n';
    }
    WriteCsvFile(RemoveBlankLines(text));
}

std::string CsvReaderWriter::ReadCsvFile() {
    engine::Debug::Log("REad3");
    if (!FileExists(_csvFilePath)) throw engine::MissingValueError("No CSV found at " + _csvFilePath);
    std::string text;
    try {
        text = ReadWholeFile(_csvFilePath);
    } catch (const engine::IoError& error) {
        ++_attemptCount;
        OnReadWriteFail.Invoke(error.what());
        throw;
    }
    _attemptCount = 0;
    OnReadWriteSuccess.Invoke();
    return text;
}

void CsvReaderWriter::WriteCsvFile(std::string_view text) {
    if (!FileExists(_csvFilePath)) throw engine::MissingValueError("No CSV found at " + _csvFilePath);
    std::string content(text);
    content += '\n';
    try {
        ReplaceWholeFile(_csvFilePath, content);
    } catch (const engine::IoError& error) {
        ++_attemptCount;
        OnReadWriteFail.Invoke(error.what());
        throw;
    }
    _attemptCount = 0;
    OnReadWriteSuccess.Invoke();
}

}  // namespace Lumenfox::Csv
