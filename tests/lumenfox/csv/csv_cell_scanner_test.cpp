#include "lumenfox/csv/csv_cell_scanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lumenfox/csv/csv_grid_reader.hpp"
#include "tests/lumenfox/csv/cell_expression.hpp"

namespace {

using Lumenfox::Csv::CsvCell;
using Lumenfox::Csv::ScanCells;

using csvtest::ScanWithRegex;
using csvtest::Span;

std::vector<Span> Scan(const std::string& piece) {
    std::vector<CsvCell> cells;
    ScanCells(piece, cells);
    std::vector<Span> spans;
    for (const CsvCell& c : cells) {
        EXPECT_EQ(c.hasQuote != 0, c.In(piece).find('"') != std::string_view::npos) << piece;
        spans.emplace_back(c.offset, c.size);
    }
    return spans;
}

std::vector<std::string> Texts(const std::string& piece) {
    std::vector<std::string> texts;
    for (auto [offset, length] : Scan(piece)) texts.push_back(piece.substr(offset, length));
    return texts;
}

std::string Show(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return "[" + out + "]";
}

struct PieceCase {
    std::string piece;
    std::vector<std::string> cells;  // raw captures, doubled quotes not yet replaced
};

// Worked out by hand from the expression's backtracking (see MatchQuoted in the scanner).
TEST(CsvCellScanner, YieldsTheCapturesOfTheCellExpression) {
    const PieceCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,", {"a"}},                 // a trailing comma is consumed: no empty last cell
        {",a", {"", "a"}},
        {",", {""}},
        {",,", {"", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a\r", {"a", ""}},            // a trailing carriage return gives one empty cell
        {"a,\r", {"a", ""}},
        {"\r", {""}},
        {"\r\r", {"", ""}},
        {"a\rb", {"a", "", "b"}},
        {"a\n", {"a", ""}},            // a line feed (never in a piece of Read) acts as '\r'
        {" a , b ", {" a ", " b "}},
        {"\"a,b\"", {"a,b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a\"\"b\"", {"a\"\"b"}},
        {"\"\"", {"\"\""}},            // "+" needs a token: unquoted
        {"\"\"\"", {"\"\"\""}},        // one "" token then the end: nothing to give back
        {"\"\"\"\"", {"\"\""}},        // "" token, then a lone closing quote
        {"\"a\"\"", {"a", "\""}},      // run ends at the end; giving back "" closes after a
        {"\"a\"\",b", {"a", "\"", "b"}},
        {"\"a\"\"b,c", {"a", "\"b", "c"}},
        {"\"x\"\"y\"\"z", {"x\"\"y", "\"z"}},  // closes at the last "" with a token before it
        {"\"\"\"a\"", {"\"\"a"}},
        {"\"\"a", {"\"\"a"}},
        {"\"\",a", {"\"\"", "a"}},
        {"a\"b", {"a\"b"}},
        {"a\"\"b", {"a\"\"b"}},
        {"\"a\"b", {"a", "b"}},
        {"\"a", {"\"a"}},
        {"\"a,b", {"\"a", "b"}},
        {"\"\r\"", {"\r"}},            // a quoted cell may hold a carriage return
        {"\"a\r", {"\"a", ""}},
        {"\"a\"\r", {"a", ""}},
        {"\" \"", {" "}},
        {"a,\"b\"", {"a", "b"}},
        {"\"", {"\""}},
    };
    for (const PieceCase& c : cases) {
        EXPECT_EQ(Texts(c.piece), c.cells) << Show(c.piece);
        EXPECT_EQ(Scan(c.piece), ScanWithRegex(c.piece)) << Show(c.piece);
    }
}

TEST(CsvCellScanner, GridReplacesDoubledQuotesAndKeepsAbsentCellsApart) {
    Lumenfox::Csv::CsvGridReader grid("\"\"\"\",\"\",\"a\"\"b\",\"\"\"\n\nx,\r");
    ASSERT_EQ(grid.LineCount(), 3u);
    ASSERT_TRUE(grid.Next());
    EXPECT_EQ(grid.Line(), 0u);
    EXPECT_EQ(grid.CellCount(), 4u);
    EXPECT_EQ(grid.Text(0), "\"");
    EXPECT_EQ(grid.Text(1), "\"");
    EXPECT_EQ(grid.Text(2), "a\"b");
    EXPECT_EQ(grid.View(2), "a\"\"b");  // the view keeps the doubled quote
    EXPECT_EQ(grid.Text(3), "\"\"");
    EXPECT_EQ(grid.Text(4), std::nullopt);
    ASSERT_TRUE(grid.Next());
    EXPECT_EQ(grid.Text(0), std::nullopt);  // an empty piece has no cells
    ASSERT_TRUE(grid.Next());
    EXPECT_EQ(grid.Text(0), "x");
    EXPECT_EQ(grid.Text(1), "");
    EXPECT_EQ(grid.Text(2), std::nullopt);
    EXPECT_FALSE(grid.Next());
}

// Every piece up to length 6 over the characters that steer the expression.
TEST(CsvCellScanner, MatchesTheRegexOnEveryShortPiece) {
    const std::string alphabet = "a,\"\r";
    std::vector<std::string> level = {""};
    for (int length = 0; length <= 6; ++length) {
        std::vector<std::string> next;
        for (const std::string& piece : level) {
            ASSERT_EQ(Scan(piece), ScanWithRegex(piece)) << Show(piece);
            for (char c : alphabet) next.push_back(piece + c);
        }
        level = std::move(next);
    }
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    return text;
}

TEST(CsvCellScanner, MatchesTheRegexOnRandomPieces) {
    std::mt19937 random(20240611);
    // Quotes weigh more so that quoted cells and their backtracking come up often; the longer,
    // sparser pieces send cells across the 16-byte steps of the vector search.
    for (int i = 0; i < 4000; ++i) {
        const std::string piece = i % 4 == 3 ? RandomText(random, "aaaaaaaab,\"\r \n", 80)
                                             : RandomText(random, "ab,\"\r \"\"", 30);
        ASSERT_EQ(Scan(piece), ScanWithRegex(piece)) << Show(piece);
    }
}

// The grid scans a whole text line by line (looking ahead across line ends); each line's cells
// must still be the regex's cells of that piece alone.
TEST(CsvCellScanner, GridMatchesTheRegexPieceByPiece) {
    std::mt19937 random(977);
    for (int i = 0; i < 800; ++i) {
        const std::string text = RandomText(random, i % 2 ? "ab,\"\r\n\"" : "aaaaab,\"\n", 90);
        Lumenfox::Csv::CsvGridReader grid(text);
        ASSERT_EQ(grid.LineCount(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
        std::size_t start = 0;
        for (std::size_t line = 0; line < grid.LineCount(); ++line) {
            ASSERT_TRUE(grid.Next());
            const std::size_t feed = std::min(text.find('\n', start), text.size());
            std::vector<Span> spans;
            for (std::size_t c = 0; c < grid.CellCount(); ++c) {
                const std::string_view view = *grid.View(c);
                spans.emplace_back(static_cast<std::size_t>(view.data() - text.data()) - start, view.size());
            }
            ASSERT_EQ(spans, ScanWithRegex(text.substr(start, feed - start))) << Show(text) << " line " << line;
            start = feed + 1;
        }
        ASSERT_FALSE(grid.Next());
    }
}

}  // namespace
