#include "lumenfox/csv/csv_reader_writer.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/number_parse.hpp"
#include "lumenfox/csv/cell_store.hpp"
#include "lumenfox/csv/csv_cell_scanner.hpp"
#include "lumenfox/csv/csv_file.hpp"
#include "lumenfox/csv/csv_grid_reader.hpp"
#include "lumenfox/csv/csv_text.hpp"
#include "lumenfox/csv/huge_pages.hpp"
#include "lumenfox/csv/ordered_dict.hpp"

namespace Lumenfox::Csv {

namespace {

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

// The header keys: the non-empty cells of the text's first line, doubled quotes replaced.
std::vector<std::string> HeaderKeys(std::string_view text) {
    std::vector<CsvCell> cells;
    ScanLine(text, 0, cells);
    std::vector<std::string> keys;
    for (const CsvCell& cell : cells) {
        if (cell.size == 0) continue;
        keys.push_back(cell.hasQuote ? ReplaceDoubledQuotes(cell.In(text)) : std::string(cell.In(text)));
    }
    return keys;
}

// Adds the grid's current line to the table's cells. A line whose first cell is there and not
// empty is a row too; keys take its cells by their position in the key list, not by their grid
// column, and a header that repeats a key can have no row.
void TakeLine(const std::shared_ptr<CellStore>& store, const CsvGridReader& grid, std::vector<RowData>& rows) {
    const bool isRow = grid.CellCount() > 0 && grid.Cells()[0].size > 0;
    store->TakeLine(grid);
    if (!isRow) return;
    if (const std::string* key = store->RepeatedKey()) ThrowDuplicateKey(*key);
    rows.push_back(RowData{RowCells(store, store->LineCount() - 1)});
}

template <class T>
void Append(std::vector<T>& to, std::vector<T>&& from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.reserve(to.size() + from.size());
    std::move(from.begin(), from.end(), std::back_inserter(to));
}

}  // namespace

CsvReaderWriter::CsvReaderWriter(std::string csvFilePath) : _csvFilePath(std::move(csvFilePath)) {}

CsvReaderWriter::CsvReaderWriter(engine::TextAsset csvFile)
    : _csvFile(std::make_shared<const engine::TextAsset>(std::move(csvFile))) {}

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
    // The table's cells are views into the text, which the table keeps alive.
    BuildTable(_csvFile ? std::shared_ptr<const std::string>(_csvFile, &_csvFile->Text())
                        : std::make_shared<const std::string>(ReadCsvFile()));
}

void CsvReaderWriter::BuildTable(std::shared_ptr<const std::string> text) {
    if (text->empty()) throw engine::MissingValueError("CSV is Empty");
    _header = Csv::Header{HeaderKeys(*text)};
    const std::size_t width = _header->Keys.size();
    auto store = std::make_shared<CellStore>(width, _header->Keys, std::move(text));
    CsvGridReader grid(store->Text());
    const std::size_t lines = grid.LineCount();

    // Data lines are 1..L-2: the piece after the final line feed never is one. Rows and columns
    // are built aside and appended at the end, so a failure leaves both lists as they were.
    const std::size_t dataLines = lines >= 3 ? lines - 2 : 0;
    store->Reserve(dataLines);
    std::vector<RowData> rows;
    rows.reserve(dataLines);
    AdviseHugePages(rows.data(), rows.capacity() * sizeof(RowData));
    grid.Next();  // the header line
    for (std::size_t line = 1; line + 1 < lines; ++line) {
        grid.Next();
        if (grid.CellCount() > width && OnCellsDropped.HandlerCount() > 0) {
            DroppedCells dropped{line, width, {}};
            for (std::size_t c = width; c < grid.CellCount(); ++c) dropped.cells.push_back(*grid.Text(c));
            OnCellsDropped.Invoke(dropped);
        }
        TakeLine(store, grid, rows);
    }

    Append(_rowline, std::move(rows));
    std::vector<ColumnData> columns(width);
    for (std::size_t i = 0; i < width; ++i) columns[i].dictData.Add(store->Keys()[i], ColumnCells(store, i));
    Append(_columnLine, std::move(columns));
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
    auto store = std::make_shared<CellStore>(Keys().size(), Keys(),
                                             std::make_shared<const std::string>(Join(_dataToWrite, ",")));
    CsvGridReader grid(store->Text());
    grid.Next();
    std::vector<RowData> row;
    TakeLine(store, grid, row);
    if (row.empty()) return;
    if (duplicateRowIndex < 0 || static_cast<std::size_t>(duplicateRowIndex) >= _rowline.size()) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    _rowline[static_cast<std::size_t>(duplicateRowIndex)] = std::move(row.front());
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
            const std::string_view text = row.dictData.At(sortingKey).value_or(std::string_view());
            if (key == SortKey::Int32) {
                ints.push_back(engine::ParseInt32(text));
            } else {
                floats.push_back(engine::ParseFloat(text));
            }
        }
        sorted = key == SortKey::Int32 ? StableOrder(ints, descending, std::less<>())
                                       : StableOrder(floats, descending, std::less<>());
    } else {
        std::vector<CellText> texts;
        texts.reserve(_rowline.size());
        for (const RowData& row : _rowline) texts.push_back(row.dictData.At(sortingKey));
        sorted = StableOrder(texts, descending, std::less<>());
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
            if (const CellText cell = row.dictData.Get(keys[i])) text += *cell;
        }
        text += '\n';
    }
    WriteCsvFile(RemoveBlankLines(text));
}

std::string CsvReaderWriter::ReadCsvFile() {
    engine::Debug::Log("REad3");
    std::string text;
    CountFileOperation([&] { text = ReadWholeFile(_csvFilePath); });
    return text;
}

void CsvReaderWriter::WriteCsvFile(std::string_view text) {
    std::string content(text);
    content += '\n';
    CountFileOperation([&] { ReplaceWholeFile(_csvFilePath, content); });
}

// An absent file is not an attempt; an I/O failure is one more in a row, a success ends the run.
void CsvReaderWriter::CountFileOperation(const std::function<void()>& operation) {
    if (!FileExists(_csvFilePath)) throw engine::MissingValueError("No CSV found at " + _csvFilePath);
    try {
        operation();
    } catch (const engine::IoError& error) {
        ++_attemptCount;
        OnReadWriteFail.Invoke(error.what());
        throw;
    }
    _attemptCount = 0;
    OnReadWriteSuccess.Invoke();
}

}  // namespace Lumenfox::Csv
