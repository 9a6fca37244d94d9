// `zephyrcraft csv show FILE`: a table as the reader sees it, as JSON.
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/debug.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace zephyrcraft_app {

namespace {

nlohmann::ordered_json Cell(const std::optional<std::string>& cell) {
    return cell ? nlohmann::ordered_json(*cell) : nlohmann::ordered_json(nullptr);
}

int Show(const std::string& path, bool summary) {
    Lumenfox::Csv::CsvReaderWriter reader(path);
    try {
        reader.Read();
    } catch (const std::exception& e) {
        std::cerr << "csv show: " << e.what() << '\n';
        return 1;
    }
    const auto keys = reader.Header() ? reader.Header()->Keys : std::vector<std::string>{};
    if (summary) {
        std::cout << "header: " << keys.size() << " key(s)\n"
                  << "rows: " << reader.Rows().size() << '\n'
                  << "columns: " << reader.Columns().size() << '\n';
        return 0;
    }
    nlohmann::ordered_json out;
    out["header"] = keys;
    out["rows"] = nlohmann::ordered_json::array();
    for (const auto& row : reader.Rows()) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, cell] : row.dictData) object[key] = Cell(cell);
        out["rows"].push_back(std::move(object));
    }
    out["columns"] = nlohmann::ordered_json::array();
    for (const auto& column : reader.Columns()) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, cells] : column.dictData) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& cell : cells) list.push_back(Cell(cell));
            object[key] = std::move(list);
        }
        out["columns"].push_back(std::move(object));
    }
    // Replace rather than throw on bytes that are not UTF-8: a support tool must show any file.
    std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return 0;
}

}  // namespace

void AddCsvCommand(CLI::App& app) {
    auto* csv = app.add_subcommand("csv", "Inspect comma-separated tables");
    csv->require_subcommand(1);
    auto* show = csv->add_subcommand("show", "Print a table's header, rows and columns as JSON");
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
