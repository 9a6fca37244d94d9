#include "lumenfox/csv/csv_reader_writer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/errors.hpp"
#include "tests/lumenfox/csv/cell_expression.hpp"

namespace Lumenfox::Csv {

// Readable failure output for the table's value types.
void PrintTo(const RowData& row, std::ostream* out) {
    *out << "{";
    for (const auto& [key, cell] : row.dictData) {
        *out << " " << key << ":" << (cell ? "\"" + std::string(*cell) + "\"" : std::string("null"));
    }
    *out << " }";
}
void PrintTo(const ColumnData& column, std::ostream* out) {
    for (const auto& [key, cells] : column.dictData) {
        *out << key << ":[";
        for (const auto& cell : cells) *out << " " << (cell ? "\"" + std::string(*cell) + "\"" : std::string("null"));
        *out << " ]";
    }
}

}  // namespace Lumenfox::Csv

namespace {

namespace fs = std::filesystem;
using Lumenfox::Csv::ColumnData;
using Lumenfox::Csv::CsvReaderWriter;
using Lumenfox::Csv::Header;
using Lumenfox::Csv::RowData;
using Order = CsvReaderWriter::SortingOrder;
using Cell = Lumenfox::Csv::CellText;
using Cells = std::vector<Cell>;

RowData Row(std::initializer_list<std::pair<std::string, Cell>> entries) {
    RowData row;
    for (const auto& [key, value] : entries) row.dictData.Add(key, value);
    return row;
}

ColumnData Column(const std::string& key, Cells cells) {
    ColumnData column;
    column.dictData.Add(key, Lumenfox::Csv::ColumnCells(cells));
    return column;
}

struct Table {
    std::vector<std::string> keys;
    std::vector<RowData> rows;
    std::vector<ColumnData> columns;
};

void ExpectTable(const CsvReaderWriter& reader, const Table& expected, const std::string& text) {
    ASSERT_TRUE(reader.Header().has_value()) << text;
    EXPECT_EQ(reader.Header()->Keys, expected.keys) << text;
    EXPECT_EQ(reader.Rows(), expected.rows) << text;
    EXPECT_EQ(reader.Columns(), expected.columns) << text;
}

struct ReadCase {
    std::string text;
    Table table;
};

TEST(CsvReaderWriter, ReadsATextResourceByRowsAndColumns) {
    const ReadCase cases[] = {
        {"name,value\nA,1\nB,2\n",
         {{"name", "value"},
          {Row({{"name", "A"}, {"value", "1"}}), Row({{"name", "B"}, {"value", "2"}})},
          {Column("name", {"A", "B"}), Column("value", {"1", "2"})}}},
        // The last line without a line feed is the final piece: never a data line.
        {"k,v\na,1\nb,2", {{"k", "v"}, {Row({{"k", "a"}, {"v", "1"}})}, {Column("k", {"a"}), Column("v", {"1"})}}},
        // A header alone, or with one line feed: keys, no rows, an empty list per column.
        {"k,v", {{"k", "v"}, {}, {Column("k", {}), Column("v", {})}}},
        {"k,v\n", {{"k", "v"}, {}, {Column("k", {}), Column("v", {})}}},
        // A line with an empty (or absent) first cell makes no row but feeds every column.
        {"k,v\n,1\na,2\n\nb\n",
         {{"k", "v"},
          {Row({{"k", "a"}, {"v", "2"}}), Row({{"k", "b"}, {"v", std::nullopt}})},
          {Column("k", {"", "a", std::nullopt, "b"}), Column("v", {"1", "2", std::nullopt, std::nullopt})}}},
        // Doubled quotes read as one; a cell of exactly two quotes is one quote.
        {"k,v\n\"say \"\"hi\"\"\",\"\"\n",
         {{"k", "v"}, {Row({{"k", "say \"hi\""}, {"v", "\""}})}, {Column("k", {"say \"hi\""}), Column("v", {"\""})}}},
        {"k,v\n\"a,b\",\"\"\"\"\n", {{"k", "v"}, {Row({{"k", "a,b"}, {"v", "\""}})}, {Column("k", {"a,b"}), Column("v", {"\""})}}},
        // A trailing comma gives no empty cell (absent), a trailing carriage return gives one.
        {"k,v\na,\n", {{"k", "v"}, {Row({{"k", "a"}, {"v", std::nullopt}})}, {Column("k", {"a"}), Column("v", {std::nullopt})}}},
        {"k,v\r\na\r\nb,1\r\n",
         {{"k", "v"},
          {Row({{"k", "a"}, {"v", ""}}), Row({{"k", "b"}, {"v", "1"}})},
          {Column("k", {"a", "b"}), Column("v", {"", "1"})}}},
        // A row shorter than the header.
        {"a,b,c\n1\n",
         {{"a", "b", "c"},
          {Row({{"a", "1"}, {"b", std::nullopt}, {"c", std::nullopt}})},
          {Column("a", {"1"}), Column("b", {std::nullopt}), Column("c", {std::nullopt})}}},
        // An empty header cell shifts every later key one column to the left.
        {"a,,c\n1,2,3\n", {{"a", "c"}, {Row({{"a", "1"}, {"c", "2"}})}, {Column("a", {"1"}), Column("c", {"2"})}}},
        // A repeated key is fine as long as no row is built.
        {"k,k\n", {{"k", "k"}, {}, {Column("k", {}), Column("k", {})}}},
        {"k,k\n,2\n", {{"k", "k"}, {}, {Column("k", {""}), Column("k", {"2"})}}},
    };
    for (const ReadCase& c : cases) {
        CsvReaderWriter reader(engine::TextAsset("TuningValues", c.text));
        reader.Read();
        ExpectTable(reader, c.table, c.text);
    }
}

// The table built straight from the format's definition: the text split at every line feed, each
// piece into the expression's cells, doubled quotes replaced; header, rows and columns from that
// grid. `repeated` tells that a row would be built under a header that repeats a key.
struct Reference {
    Table table;
    bool repeated = false;
};

Reference BuildReference(const std::string& text) {
    static const std::regex doubledQuote("\"\"");
    std::vector<std::vector<std::string>> grid;
    for (std::size_t start = 0;;) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        const std::string piece = text.substr(start, feed - start);
        std::vector<std::string> cells;
        for (auto [offset, length] : csvtest::ScanWithRegex(piece)) {
            cells.push_back(std::regex_replace(piece.substr(offset, length), doubledQuote, "\""));
        }
        grid.push_back(std::move(cells));
        if (feed == text.size()) break;
        start = feed + 1;
    }
    const auto cell = [&](std::size_t c, std::size_t l) -> Cell {
        if (c < grid[l].size()) return grid[l][c];
        return std::nullopt;
    };
    Reference ref;
    for (const std::string& key : grid[0]) {
        if (!key.empty()) ref.table.keys.push_back(key);
    }
    const std::vector<std::string>& keys = ref.table.keys;
    const bool unique = std::set<std::string>(keys.begin(), keys.end()).size() == keys.size();
    for (std::size_t l = 1; l + 1 < grid.size(); ++l) {
        if (!cell(0, l) || cell(0, l)->empty()) continue;
        if (!unique) {
            ref.repeated = true;
            break;
        }
        RowData row;
        for (std::size_t j = 0; j < keys.size(); ++j) row.dictData.Add(keys[j], cell(j, l));
        ref.table.rows.push_back(row);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Cells cells;
        for (std::size_t l = 1; l + 1 < grid.size(); ++l) cells.push_back(cell(i, l));
        ref.table.columns.push_back(Column(keys[i], cells));
    }
    return ref;
}

// Random tables against the reference; the rows and columns are compared after their reader is
// gone, since they hold the table's text themselves.
TEST(CsvReaderWriter, ReadMatchesTheFormatsDefinitionOnRandomTables) {
    std::mt19937 random(4021);
    const std::string alphabets[] = {"ab,\"\r\n", "aab,,\n\n\"\"", "aaaaaaab,\n\"\r \xC3\xA9"};
    int withRows = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string& alphabet = alphabets[i % 3];
        std::uniform_int_distribution<std::size_t> length(1, 120);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string text = i % 2 ? "k,v,\"w\"\"\",x\n" : "";  // a header that rows can be built under
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        const Reference ref = BuildReference(text);

        std::vector<RowData> rows;
        std::vector<ColumnData> columns;
        std::optional<Header> header;
        {
            CsvReaderWriter reader(engine::TextAsset("t", text));
            if (ref.repeated) {
                EXPECT_THROW(reader.Read(), engine::DuplicateKeyError) << text;
            } else {
                reader.Read();
            }
            rows = reader.Rows();
            columns = reader.Columns();
            header = reader.Header();
        }
        ASSERT_TRUE(header.has_value());
        ASSERT_EQ(header->Keys, ref.table.keys) << text;
        if (ref.repeated) {
            EXPECT_TRUE(rows.empty() && columns.empty()) << text;
            continue;
        }
        ASSERT_EQ(rows, ref.table.rows) << text;
        ASSERT_EQ(columns, ref.table.columns) << text;
        withRows += rows.empty() ? 0 : 1;
    }
    EXPECT_GT(withRows, 300);  // the sweep is not all headers without rows
}

TEST(CsvReaderWriter, ARowBuiltOnACopyLeavesTheReadRowAlone) {
    std::vector<RowData> rows;
    std::vector<ColumnData> columns;
    {
        CsvReaderWriter reader(engine::TextAsset("t", "k,v\n\"a\"\"b\",1\nc,2\n"));
        reader.Read();
        rows = reader.Rows();
        columns = reader.Columns();
    }
    RowData copy = rows[0];
    copy.dictData.Add("w", "x");
    EXPECT_EQ(rows[0], Row({{"k", "a\"b"}, {"v", "1"}}));
    EXPECT_EQ(copy, Row({{"k", "a\"b"}, {"v", "1"}, {"w", "x"}}));
    EXPECT_EQ(copy.dictData.Get("q"), std::nullopt);
    EXPECT_THROW(copy.dictData.Add("k", "y"), engine::DuplicateKeyError);
    const Lumenfox::Csv::ColumnCells& values = columns[1].dictData.At("v");
    EXPECT_EQ(values.at(1), "2");
    EXPECT_THROW(values.at(2), std::out_of_range);
}

TEST(CsvReaderWriter, TellsWhichCellsBeyondTheHeaderAreDropped) {
    // Two keys (the empty header cell is none); the last piece is no data line and tells nothing.
    CsvReaderWriter reader(engine::TextAsset("t", "a,,b\n1,2,3,\"x\"\"y\"\n,5,6,7\n4\n8,9,10,11"));
    std::vector<CsvReaderWriter::DroppedCells> told;
    const engine::Subscription listen =
        reader.OnCellsDropped.Subscribe([&](const CsvReaderWriter::DroppedCells& d) { told.push_back(d); });
    reader.Read();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].line, 1u);
    EXPECT_EQ(told[0].firstCell, 2u);
    EXPECT_EQ(told[0].cells, (std::vector<std::string>{"3", "x\"y"}));
    EXPECT_EQ(told[1].line, 2u);
    EXPECT_EQ(told[1].cells, (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(reader.Columns()[1], Column("b", {"2", "5", std::nullopt}));
}

TEST(CsvReaderWriter, RowsIterateInHeaderOrder) {
    CsvReaderWriter reader(engine::TextAsset("t", "z,a,m\n1,2,3\n"));
    reader.Read();
    std::vector<std::string> keys;
    for (const auto& [key, value] : reader.Rows().at(0).dictData) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(reader.Rows()[0].dictData.At("a"), "2");
    EXPECT_THROW(reader.Rows()[0].dictData.At("q"), engine::KeyNotFoundError);
}

TEST(CsvReaderWriter, RepeatedHeaderKeyFailsOnceARowIsBuilt) {
    CsvReaderWriter reader(engine::TextAsset("t", "k,k\n1,2\n"));
    EXPECT_THROW(reader.Read(), engine::DuplicateKeyError);
    EXPECT_EQ(reader.Header(), (Header{{"k", "k"}}));
    EXPECT_TRUE(reader.Rows().empty());
    EXPECT_TRUE(reader.Columns().empty());
}

TEST(CsvReaderWriter, ReadingAgainReplacesTheKeysAndAppendsRowsAndColumns) {
    CsvReaderWriter reader(engine::TextAsset("t", "k\na\n"));
    EXPECT_FALSE(reader.Header().has_value());
    EXPECT_TRUE(reader.Rows().empty());
    reader.Read();
    reader.Read();
    EXPECT_EQ(reader.Header(), (Header{{"k"}}));
    EXPECT_EQ(reader.Rows(), (std::vector<RowData>{Row({{"k", "a"}}), Row({{"k", "a"}})}));
    EXPECT_EQ(reader.Columns(), (std::vector<ColumnData>{Column("k", {"a"}), Column("k", {"a"})}));

    reader.Rows({});
    reader.Header(Header{{"x"}});
    EXPECT_TRUE(reader.Rows().empty());
    EXPECT_EQ(reader.Header()->Keys, std::vector<std::string>{"x"});
}

TEST(CsvReaderWriter, ReadFailsWhenUnboundOrEmpty) {
    CsvReaderWriter unbound(std::string{});
    try {
        unbound.Read();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Initilaize the object : object.Initialize(csvpath/csvfile)");
    }
    CsvReaderWriter empty(engine::TextAsset("t", ""));
    try {
        empty.Read();
        FAIL();
    } catch (const engine::MissingValueError& e) {
        EXPECT_STREQ(e.what(), "CSV is Empty");
    }
}

// Files in a fresh folder; the reader's table is at Path(), possibly a symbolic link that a test
// points at a file that fails.
class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zc_csv_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        stderrWas_ = engine::Debug::StderrEnabled();
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::Debug::SetStderrEnabled(stderrWas_);
        fs::remove_all(dir_);
    }

    std::string Path(const std::string& name = "table.csv") const { return (dir_ / name).string(); }
    void Put(const std::string& text, const std::string& name = "table.csv") const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Get(const std::string& name = "table.csv") const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Makes Path() a symbolic link to target.
    void PointTo(const fs::path& target) const {
        fs::remove(Path());
        fs::create_symlink(target, Path());
    }

    fs::path dir_;
    bool stderrWas_ = true;
};

struct Recorder {
    explicit Recorder(CsvReaderWriter& reader)
        : fail(reader.OnReadWriteFail.Subscribe([this](const std::string& m) { failures.push_back(m); })),
          success(reader.OnReadWriteSuccess.Subscribe([this] { ++successes; })),
          log([this](const engine::LogEntry& e) {
              if (e.message == "REad3") ++reads;
          }) {}
    std::vector<std::string> failures;
    int successes = 0;
    int reads = 0;
    engine::Subscription fail;
    engine::Subscription success;
    engine::ScopedLogListener log;
};

TEST_F(CsvFileTest, ReadsAFileAndTellsListeners) {
    Put("\xEF\xBB\xBFk,v\na,1\n");  // a byte order mark is not part of the text
    CsvReaderWriter reader(Path());
    Recorder record(reader);
    reader.Read();
    EXPECT_EQ(reader.Rows(), (std::vector<RowData>{Row({{"k", "a"}, {"v", "1"}})}));
    EXPECT_EQ(record.reads, 1);
    EXPECT_EQ(record.successes, 1);
    EXPECT_TRUE(record.failures.empty());

    Put("");
    try {
        reader.Read();
        FAIL();
    } catch (const engine::MissingValueError& e) {
        EXPECT_STREQ(e.what(), "CSV is Empty");
    }
    EXPECT_EQ(record.successes, 2);  // the read itself succeeded
}

TEST_F(CsvFileTest, AbsentFileFailsWithoutCountingAsAnAttempt) {
    fs::create_directory(Path("folder"));
    for (const std::string& path : {Path("missing.csv"), Path("folder")}) {
        CsvReaderWriter reader(path);
        Recorder record(reader);
        for (int i = 0; i < CsvReaderWriter::MAX_ATTEMPT + 3; ++i) {
            try {
                reader.Read();
                FAIL();
            } catch (const engine::MissingValueError& e) {
                EXPECT_EQ(e.what(), "No CSV found at " + path);
            }
        }
        EXPECT_EQ(record.reads, CsvReaderWriter::MAX_ATTEMPT + 3);
        EXPECT_TRUE(record.failures.empty());
        EXPECT_THROW(reader.Write({"x"}), std::out_of_range);  // still not blocked
    }
}

TEST_F(CsvFileTest, WriteAppendsALineAfterCollapsingDoubleLineBreaks) {
    Put("k,v\n\na,1\n\n");
    CsvReaderWriter reader(Path());
    Recorder record(reader);
    reader.Read();
    reader.Write({"b", "2"});
    EXPECT_EQ(Get(), "k,v\na,1\nb,2\n");
    reader.Write({"c,d"});  // written as it is, without quoting
    EXPECT_EQ(Get(), "k,v\na,1\nb,2\nc,d\n");
    EXPECT_EQ(reader.Rows().size(), 1u);  // the loaded table is not changed
    EXPECT_EQ(record.reads, 3);
    EXPECT_EQ(record.successes, 5);  // the read, then a read and a write per Write

    // The joined text goes right after the file's last character.
    Put("k,v\na,1");
    reader.Write({"b", "2"});
    EXPECT_EQ(Get(), "k,v\na,1b,2\n");
}

TEST_F(CsvFileTest, WriteRejectsBadLines) {
    Put("k,v\n");
    CsvReaderWriter reader(Path());
    EXPECT_THROW(reader.Write({"x"}), std::out_of_range);  // no header before a read
    reader.Read();
    try {
        reader.Write({"1", "2", "3"});
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid number of parameter(s)");
    }
    for (const std::vector<std::string>& empty : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        try {
            reader.Write(empty);
            FAIL();
        } catch (const engine::MissingValueError& e) {
            EXPECT_STREQ(e.what(), "Can not write empty data");
        }
    }
    fs::remove(Path());
    try {
        reader.Write({"1"});
        FAIL();
    } catch (const engine::MissingValueError& e) {
        EXPECT_EQ(e.what(), "No CSV found at " + Path());
    }
    CsvReaderWriter resource(engine::TextAsset("t", "k\n"));
    resource.Read();
    EXPECT_THROW(resource.Write({"1"}), engine::MissingValueError);
}

TEST_F(CsvFileTest, FileWritesReplaceTheFileWhole) {
    Put("k,v\na,1\n", "real.csv");
    fs::permissions(Path("real.csv"), fs::perms(0640));
    PointTo(Path("real.csv"));
    CsvReaderWriter reader(Path());
    reader.Read();
    reader.Write({"b", "2"});
    EXPECT_EQ(Get("real.csv"), "k,v\na,1\nb,2\n");
    EXPECT_TRUE(fs::is_symlink(Path()));  // the link is kept, its target replaced
    EXPECT_EQ(fs::status(Path("real.csv")).permissions(), fs::perms(0640));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"real.csv", "table.csv"}));  // no temporary left
}

// A device is written in place, never replaced by a regular file. The node is a private copy of
// /dev/null, so that a regression cannot harm the real one.
TEST_F(CsvFileTest, DeviceIsWrittenInPlace) {
    if (::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "no mknod here";
    CsvReaderWriter reader(Path("null"));
    reader.Header(Header{{"k"}});
    reader.Write({"x"});
    EXPECT_TRUE(fs::is_character_file(Path("null")));
}

TEST_F(CsvFileTest, UpdateDuplicateRowReplacesARowAndRewritesTheFile) {
    Put("k,v\na,1\nb,2\n");
    CsvReaderWriter reader(Path());
    reader.Read();
    // The joined line is split as a table line is; the rewrite ends in a line break that the
    // file write adds another to (Write collapses the pair later).
    reader.UpdateDuplicateRow(0, {"c", "\"3,4\""});
    EXPECT_EQ(reader.Rows()[0], Row({{"k", "c"}, {"v", "3,4"}}));
    EXPECT_EQ(Get(), "k,v\nc,3,4\nb,2\n\n");

    reader.UpdateDuplicateRow(1, {"z"});  // fewer values: absent cells, written empty
    EXPECT_EQ(reader.Rows()[1], Row({{"k", "z"}, {"v", std::nullopt}}));
    EXPECT_EQ(Get(), "k,v\nc,3,4\nz,\n\n");

    reader.UpdateDuplicateRow(0, {"", "9"});  // an empty first cell: nothing happens
    EXPECT_EQ(Get(), "k,v\nc,3,4\nz,\n\n");
    EXPECT_THROW(reader.UpdateDuplicateRow(2, {"q", "1"}), std::out_of_range);
    EXPECT_THROW(reader.UpdateDuplicateRow(-1, {"q", "1"}), std::out_of_range);
}

TEST_F(CsvFileTest, RewriteDropsBlankLines) {
    Put("k\na\nb\n");
    CsvReaderWriter reader(Path());
    reader.Read();
    reader.UpdateDuplicateRow(0, {" "});
    EXPECT_EQ(reader.Rows()[0], Row({{"k", " "}}));
    EXPECT_EQ(Get(), "k\nb\n\n");
}

TEST_F(CsvFileTest, SortOrdersRowsStablyByTheSampleType) {
    struct Case {
        std::string kind;
        Order order;
        std::string file;
    };
    const std::string table = "name,score\na,10\nb,9\nc,100\nd,9\ne,-1.5\n";
    const Case cases[] = {
        {"float", Order::ASC, "name,score\ne,-1.5\nb,9\nd,9\na,10\nc,100\n\n"},
        {"float", Order::DSC, "name,score\nc,100\na,10\nb,9\nd,9\ne,-1.5\n\n"},
        {"text", Order::ASC, "name,score\ne,-1.5\na,10\nc,100\nb,9\nd,9\n\n"},
        {"text", Order::DSC, "name,score\nb,9\nd,9\nc,100\na,10\ne,-1.5\n\n"},
        {"double", Order::ASC, "name,score\ne,-1.5\na,10\nc,100\nb,9\nd,9\n\n"},  // not a float: text
    };
    for (const Case& c : cases) {
        Put(table);
        CsvReaderWriter reader(Path());
        reader.Read();
        if (c.kind == "float") reader.Sort("score", c.order, 0.0f);
        if (c.kind == "text") reader.Sort("score", c.order, std::string());
        if (c.kind == "double") reader.Sort("score", c.order, 0.0);
        EXPECT_EQ(Get(), c.file) << c.kind << static_cast<int>(c.order);
        EXPECT_EQ(reader.Rows().size(), 5u);
    }

    Put("name,score\na,10\nb,9\nc,100\nd,9\n");
    CsvReaderWriter reader(Path());
    reader.Read();
    reader.Sort("score", Order::ASC, 0);
    EXPECT_EQ(Get(), "name,score\nb,9\nd,9\na,10\nc,100\n\n");
    reader.Sort("score", Order::DSC, std::int32_t{7});
    EXPECT_EQ(Get(), "name,score\nc,100\na,10\nb,9\nd,9\n\n");
    EXPECT_EQ(reader.Columns()[0], Column("name", {"a", "b", "c", "d"}));  // as last read
}

TEST_F(CsvFileTest, SortFailuresLeaveTheRowsAlone) {
    const std::string table = "name,score\na,10\nb,x\nc,99999999999\nd,\n";
    Put(table);
    CsvReaderWriter reader(Path());
    reader.Read();
    const std::vector<RowData> before = reader.Rows();
    try {
        reader.Sort("rank", Order::ASC, 0);
        FAIL();
    } catch (const engine::KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "Sorting Key Not Found");
    }
    EXPECT_THROW(reader.Sort("score", Order::ASC, 0), engine::FormatError);
    EXPECT_THROW(reader.Sort("score", Order::DSC, 0.0f), engine::FormatError);
    EXPECT_EQ(reader.Rows(), before);
    EXPECT_EQ(Get(), table);

    reader.Rows({Row({{"name", "a"}, {"score", "10"}}), Row({{"name", "c"}, {"score", "99999999999"}})});
    EXPECT_THROW(reader.Sort("score", Order::ASC, 0), engine::OverflowError);
    reader.Rows({Row({{"name", "a"}, {"score", "10"}}), Row({{"name", "d"}, {"score", std::nullopt}})});
    EXPECT_THROW(reader.Sort("score", Order::ASC, 0), engine::FormatError);  // an absent cell
    EXPECT_EQ(Get(), table);
    reader.Sort("score", Order::ASC, std::string());  // absent sorts before any text
    EXPECT_EQ(Get(), "name,score\nd,\na,10\n\n");
}

// Real I/O failures, though tests run as root: reading /proc/self/mem at offset 0 fails with EIO
// (nothing is mapped there); /proc/self/status reads fine but no file can be created beside it,
// so replacing it fails. The table's path is a symbolic link that each test re-points.
TEST_F(CsvFileTest, ElevenFailuresInARowSilenceReadAndWrite) {
    Put("k,v\na,1\n", "good.csv");
    PointTo(Path("good.csv"));
    CsvReaderWriter reader(Path());
    Recorder record(reader);
    reader.Read();
    PointTo("/proc/self/mem");
    for (int i = 0; i <= CsvReaderWriter::MAX_ATTEMPT; ++i) {
        try {
            reader.Read();
            FAIL() << i;
        } catch (const engine::IoError& e) {
            EXPECT_STREQ(e.what(), "Input/output error");
        }
    }
    ASSERT_EQ(record.failures, std::vector<std::string>(11, "Input/output error"));
    PointTo(Path("good.csv"));
    const int reads = record.reads;
    reader.Read();
    reader.Write({"b", "2"});
    EXPECT_EQ(record.reads, reads);  // returned before the file read
    EXPECT_EQ(reader.Rows().size(), 1u);
    EXPECT_EQ(Get("good.csv"), "k,v\na,1\n");

    // Sort does not look at the count; its successful write resets it.
    reader.Sort("k", Order::ASC, std::string());
    reader.Read();
    EXPECT_EQ(reader.Rows().size(), 2u);
}

TEST_F(CsvFileTest, ASuccessResetsTheCount) {
    Put("k,v\na,1\n", "good.csv");
    CsvReaderWriter reader(Path());
    for (int round = 0; round < 2; ++round) {
        PointTo("/proc/self/mem");
        for (int i = 0; i < CsvReaderWriter::MAX_ATTEMPT; ++i) EXPECT_THROW(reader.Read(), engine::IoError);
        PointTo(Path("good.csv"));
        reader.Read();
    }
    EXPECT_EQ(reader.Rows().size(), 2u);

    // A Write's own read counts: the eleventh failure, then nothing.
    PointTo("/proc/self/mem");
    for (int i = 0; i < CsvReaderWriter::MAX_ATTEMPT; ++i) EXPECT_THROW(reader.Read(), engine::IoError);
    EXPECT_THROW(reader.Write({"b"}), engine::IoError);
    EXPECT_NO_THROW(reader.Write({"b"}));
    EXPECT_NO_THROW(reader.Read());
}

TEST_F(CsvFileTest, AbsentFileBetweenFailuresDoesNotCount) {
    Put("k\na\n", "good.csv");
    CsvReaderWriter reader(Path());
    PointTo("/proc/self/mem");
    for (int i = 0; i < CsvReaderWriter::MAX_ATTEMPT; ++i) EXPECT_THROW(reader.Read(), engine::IoError);
    PointTo(Path("absent.csv"));
    EXPECT_THROW(reader.Read(), engine::MissingValueError);
    PointTo(Path("good.csv"));
    reader.Read();
    EXPECT_EQ(reader.Rows().size(), 1u);
}

TEST_F(CsvFileTest, FailedWriteTellsTheMessageAndRaisesIt) {
    Put("k,v\n", "good.csv");
    PointTo(Path("good.csv"));
    CsvReaderWriter reader(Path());
    reader.Read();
    PointTo("/proc/self/status");
    Recorder record(reader);
    try {
        reader.Write({"b", "2"});
        FAIL();
    } catch (const engine::IoError& e) {
        ASSERT_EQ(record.failures.size(), 1u);
        EXPECT_EQ(record.failures[0], e.what());
        EXPECT_FALSE(record.failures[0].empty());
    }
    EXPECT_EQ(record.successes, 1);  // its read succeeded
}

}  // namespace
