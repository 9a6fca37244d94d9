// `zephyrcraft tuning check FILE`: loads a tuning table exactly as the game does at start-up (by
// line position), and reads what the game does not, the labels, to catch lines that are out of
// place.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/number_parse.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text_asset.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace zephyrcraft_app {

namespace {

namespace fs = std::filesystem;
using Zephyrcraft::TuningLoader;

// The line of the file that holds data line k: the header is line 1, and the reader splits the
// text at every line feed.
std::size_t FileLine(std::size_t k) { return TuningLoader::FileLine(k); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The table's text, or nullopt after saying on stderr why there is none.
std::optional<std::string> ReadTable(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        std::cerr << "tuning check: there is no file " << path << '\n';
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        std::cerr << "tuning check: " << path << " is a directory, not a tuning table\n";
        return std::nullopt;
    }
    // The game refuses a table past the bound of a text resource before reading it; so does the check.
    if (const std::uintmax_t size = fs::file_size(path, error); !error && size > engine::Resources::kMaxTextBytes) {
        std::cerr << "tuning check: " << path << ": the file is " << size << " bytes, more than the "
                  << engine::Resources::kMaxTextBytes << " a text resource may hold\n";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::cerr << "tuning check: cannot read " << path << '\n';
        return std::nullopt;
    }
    std::string table = std::move(text).str();
    // No text table holds a NUL byte; an image, archive or program nearly always does.
    if (table.find('\0') != std::string::npos) {
        std::cerr << "tuning check: " << path << " is a binary file, not a comma-separated tuning table\n";
        return std::nullopt;
    }
    return table;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether a label names the field: the name first (in any case), then nothing or a character
// that cannot continue a name, as in "LAUNCH_UPDATE_VALUE (degrees per ramp upgrade)".
bool LabelNames(std::string_view label, std::string_view name) {
    const std::size_t start = label.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    label.remove_prefix(start);
    if (label.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(label[i])) != name[i]) return false;
    }
    return label.size() == name.size() || !IsNameChar(label[name.size()]);
}

// Warns about every line whose label is not the field the game reads there; answers how many.
int CheckLabels(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t lines) {
    int mismatches = 0;
    for (std::size_t k = 0; k < std::min(lines, TuningLoader::kFields.size()); ++k) {
        const std::string_view expected = TuningLoader::kFields[k].name;
        const std::optional<std::string> label = TuningLoader::Label(reader, k);
        if (label && LabelNames(*label, expected)) continue;
        ++mismatches;
        std::cerr << "tuning check: warning: line " << FileLine(k) << ": ";
        if (!label || label->find_first_not_of(" \t") == std::string::npos) {
            std::cerr << "no label";
        } else {
            std::cerr << "the label " << Quoted(*label) << " is not " << expected;
            for (std::size_t other = 0; other < TuningLoader::kFields.size(); ++other) {
                if (other != k && LabelNames(*label, TuningLoader::kFields[other].name))
                    std::cerr << " (that label belongs to line " << FileLine(other) << ")";
            }
        }
        std::cerr << "; the game reads this line as " << expected << " by its position\n";
    }
    return mismatches;
}

// The cells of the "VALUE" column, or none when the table has no such column.
const Lumenfox::Csv::ColumnCells* ValueCells(const Lumenfox::Csv::CsvReaderWriter& reader) {
    const auto& columns = reader.Columns();
    if (columns.size() < 2) return nullptr;
    return columns[1].dictData.Find("VALUE");
}

void PrintValues(const Lumenfox::Csv::CsvReaderWriter& reader, std::ostream& out) {
    for (std::size_t k = 0; k < TuningLoader::kFields.size(); ++k) {
        const TuningLoader::Field& field = TuningLoader::kFields[k];
        out << field.constant << '=';
        if (field.intValue)
            out << *field.intValue;
        else
            out << *field.floatValue;
        out << "\tline " << FileLine(k) << ' ' << Quoted(TuningLoader::Label(reader, k).value_or("")) << '\n';
    }
}

int Check(const std::string& path) {
    const std::optional<std::string> text = ReadTable(path);
    if (!text) return 1;
    // Bound as a resource, like the shipped table, so that the load is the game's own.
    Lumenfox::Csv::CsvReaderWriter reader(engine::TextAsset(std::string(TuningLoader::kResourceName), *text));
    Zephyrcraft::Tuning_Values record;
    try {
        reader.Read();
    } catch (const std::exception& e) {
        std::cerr << "tuning check: " << path << ": " << e.what() << '\n'
                  << "tuning check: the load failed, so the tuned values stay zero\n";
        return 1;
    }
    const auto* cells = ValueCells(reader);
    const int mismatches = CheckLabels(reader, cells ? cells->size() : 0);
    try {
        TuningLoader::Load(reader, record);
    } catch (const std::exception& e) {
        std::cerr << "tuning check: " << path << ": " << TuningLoader::Explain(reader, *text, e) << '\n'
                  << "tuning check: the load failed, so the tuned values stay zero\n";
        return 1;
    }
    // The game refuses at start-up what is refused here; a warning is a value it takes but no player
    // would want.
    bool refused = false;
    for (const TuningLoader::Finding& finding : TuningLoader::Review(reader, record)) {
        std::cerr << "tuning check: " << (finding.refused ? "" : "warning: ") << finding.text << '\n';
        refused = refused || finding.refused;
    }
    if (refused) {
        std::cerr << "tuning check: the game refuses this table\n";
        return 1;
    }
    PrintValues(reader, std::cout);
    if (mismatches > 0) {
        std::cerr << "tuning check: " << mismatches << " line(s) labelled for another value: the values above are "
                  << "what the game loads, by line position\n";
    }
    return 0;
}

}  // namespace

void AddTuningCommand(CLI::App& app) {
    auto* tuning = app.add_subcommand("tuning", "Work with tuning tables");
    tuning->require_subcommand(1);
    auto* check = tuning->add_subcommand(
        "check",
        "Load a tuning table as the game does (by line position) and print the values it sets, each with the "
        "label of its line; warn about lines labelled for another value");
    auto file = std::make_shared<std::string>();
    check->add_option("FILE", *file, "The tuning table (comma-separated)")->required();
    check->callback([file] { ExitCode() = Check(*file); });
}

}  // namespace zephyrcraft_app
