// `zephyrcraft csv show FILE`: a table as the reader sees it, as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/debug.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace zephyrcraft_app {

namespace {

using Lumenfox::Csv::CellText;

// Writes to a stream as it goes, so that memory does not grow with the output: a table's JSON
// holds every cell twice (rows and columns) and can be many times the table's size.
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kFlushAt + 4096); }

    void Raw(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushAt) Flush();
    }
    // A string as nlohmann::json writes it (UTF-8 kept, invalid bytes replaced by U+FFFD). Most
    // cells need no escaping and are copied; the rest go through the library itself.
    void String(std::string_view text) {
        bool plain = true;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte > 0x7F || c == '"' || c == '\\') {
                plain = false;
                break;
            }
        }
        if (plain) {
            buffer_ += '"';
            buffer_.append(text);
            buffer_ += '"';
        } else {
            buffer_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        if (buffer_.size() >= kFlushAt) Flush();
    }
    void Cell(const CellText& cell) {
        if (cell) {
            String(*cell);
        } else {
            Raw("null");
        }
    }
    // False when anything failed to reach the stream; errno tells why.
    bool Finish() {
        Flush();
        return !failed_ && std::fflush(file_) == 0;
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    void Flush() {
        if (!failed_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            failed_ = true;
        }
        buffer_.clear();
    }

    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
};

void WriteTable(const Lumenfox::Csv::CsvReaderWriter& reader, const std::vector<std::string>& keys, Output& out) {
    out.Raw("{\"header\":[");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out.Raw(",");
        out.String(keys[i]);
    }
    out.Raw("],\"rows\":[");
    bool firstRow = true;
    for (const auto& row : reader.Rows()) {
        out.Raw(firstRow ? "{" : ",{");
        firstRow = false;
        bool firstEntry = true;
        for (const auto& [key, cell] : row.dictData) {
            if (!firstEntry) out.Raw(",");
            firstEntry = false;
            out.String(key);
            out.Raw(":");
            out.Cell(cell);
        }
        out.Raw("}");
    }
    out.Raw("],\"columns\":[");
    bool firstColumn = true;
    for (const auto& column : reader.Columns()) {
        out.Raw(firstColumn ? "{" : ",{");
        firstColumn = false;
        for (const auto& [key, cells] : column.dictData) {
            out.String(key);
            out.Raw(":[");
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (k > 0) out.Raw(",");
                out.Cell(cells[k]);
            }
            out.Raw("]");
        }
        out.Raw("}");
    }
    out.Raw("]}\n");
}

// "csv show: line 4: 2 cell(s) beyond the header's 3 key(s) dropped: cell 4 "x", cell 5 "y"", the
// cells written as JSON strings so that any byte shows.
void ReportDropped(const Lumenfox::Csv::CsvReaderWriter::DroppedCells& dropped) {
    std::string line = "csv show: line " + std::to_string(dropped.line + 1) + ": " +
                       std::to_string(dropped.cells.size()) + " cell(s) beyond the header's " +
                       std::to_string(dropped.firstCell) + " key(s) dropped:";
    for (std::size_t i = 0; i < dropped.cells.size(); ++i) {
        line += (i > 0 ? ", cell " : " cell ") + std::to_string(dropped.firstCell + i + 1) + ' ' +
                nlohmann::json(dropped.cells[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

int Show(const std::string& path, bool summary) {
    Lumenfox::Csv::CsvReaderWriter reader(path);
    const engine::Subscription dropped = reader.OnCellsDropped.Subscribe(ReportDropped);
    try {
        reader.Read();
    } catch (const std::exception& e) {
        std::cerr << "csv show: " << e.what() << '\n';
        return 1;
    }
    const auto keys = reader.Header() ? reader.Header()->Keys : std::vector<std::string>{};
    Output out(stdout);
    if (summary) {
        out.Raw("header: " + std::to_string(keys.size()) + " key(s)\nrows: " + std::to_string(reader.Rows().size()) +
                "\ncolumns: " + std::to_string(reader.Columns().size()) + '\n');
    } else {
        WriteTable(reader, keys, out);
    }
    // A full disk or a closed pipe is a failure, not a shorter table.
    if (!out.Finish()) {
        std::cerr << "csv show: cannot write the output: " << std::strerror(errno) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

void AddCsvCommand(CLI::App& app) {
    auto* csv = app.add_subcommand("csv", "Inspect comma-separated tables");
    csv->require_subcommand(1);
    auto* show = csv->add_subcommand("show", "Print a table's header, rows and columns as JSON");
    show->footer(
        "A line feed always ends a record, inside quotes too: quoted line feeds are not joined,\n"
        "as the table format states. The text after the last line feed is no record. Cells beyond\n"
        "the header's keys are dropped, and each line that loses some is named on stderr.");
    auto file = std::make_shared<std::string>();
    auto summary = std::make_shared<bool>(false);
    show->add_option("FILE", *file, "The table to read")->required();
    show->add_flag("--summary", *summary, "Print only the counts");
    show->callback([file, summary] {
        // The reader's own debug line would break the JSON on stdout's neighbour; keep stderr clean.
        engine::Debug::SetStderrEnabled(false);
        ExitCode() = Show(*file, *summary);
    });
}

}  // namespace zephyrcraft_app
