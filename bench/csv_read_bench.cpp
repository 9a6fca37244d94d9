// Throughput of the table reader on a generated ~50 MB table: the hand-written cell scanner, the
// same split done by std::regex with the table format's expression, and a full
// CsvReaderWriter::Read (header, rows and columns) from a resource and from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/text_asset.hpp"
#include "lumenfox/csv/csv_grid_reader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace {

// Ten columns of the kinds shipped tables hold: numbers, words, flags, some empty cells and some
// quoted cells with commas and doubled quotes. Fixed seed: every run reads the same bytes.
std::string MakeTable(std::size_t targetBytes) {
    static const char* const words[] = {"alpha", "bravo", "charlie", "delta", "echo",  "foxtrot", "golf",
                                        "hotel", "india", "juliet",  "kilo",  "lima",  "mike",    "november",
                                        "oscar", "papa",  "quebec",  "romeo", "sierra", "tango"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(0, 19);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> number(0, 99999);
    std::string text = "ID,NAME,PRICE,QTY,CATEGORY,NOTE,ACTIVE,RATIO,CODE,CITY\n";
    text.reserve(targetBytes + 256);
    for (int id = 1; text.size() < targetBytes; ++id) {
        text += std::to_string(id) + ',';
        text += words[word(random)];
        text += ',' + std::to_string(number(random) / 100) + '.' + std::to_string(number(random) % 100) + ',';
        text += std::to_string(number(random) % 500) + ',';
        if (percent(random) >= 10) text += words[word(random)];  // some empty cells
        text += ',';
        const int kind = percent(random);
        if (kind < 15) {
            text += std::string("\"") + words[word(random)] + ", " + words[word(random)] + "\"";
        } else if (kind < 20) {
            text += std::string("\"the \"\"") + words[word(random)] + "\"\" one\"";
        } else if (kind < 85) {
            text += std::string(words[word(random)]) + ' ' + words[word(random)];
        }
        text += percent(random) < 50 ? ",True," : ",False,";
        if (percent(random) >= 20) text += "0." + std::to_string(number(random));
        text += ",X" + std::to_string(number(random)) + ',';
        text += percent(random) < 10 ? std::string("\"Springfield, IL\"") : std::string(words[word(random)]);
        text += '\n';
    }
    return text;
}

const std::string& Table() {
    static const std::string table = MakeTable(50u << 20);
    return table;
}

// Both scanners do what Read does with a text: walk it piece by piece and take each piece's cells
// as views, into a buffer reused from line to line.
void BM_HandScanner(benchmark::State& state) {
    const std::string& text = Table();
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = 0;
        Lumenfox::Csv::CsvGridReader grid(text);
        while (grid.Next()) cells += grid.CellCount();
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["cells"] = static_cast<double>(cells);
}

// The same split with the expression run by std::regex (ECMAScript has no named groups: x is
// whichever of groups 1-3 took part).
void BM_RegexScanner(benchmark::State& state) {
    const std::string& text = Table();
    const std::regex expression(R"re((?:((?=[,\r\n]+))|"((?:[^"]|"")+)"|([^,\r\n]+)),?)re");
    std::vector<std::string_view> line;
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = 0;
        const char* pos = text.data();
        const char* const end = text.data() + text.size();
        for (;;) {
            const char* feed = static_cast<const char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
            const char* pieceEnd = feed ? feed : end;
            line.clear();
            for (std::cregex_iterator it(pos, pieceEnd, expression), last; it != last; ++it) {
                const std::cmatch& m = *it;
                const int group = m[1].matched ? 1 : m[2].matched ? 2 : 3;
                line.emplace_back(m[group].first, static_cast<std::size_t>(m[group].length()));
            }
            cells += line.size();
            if (!feed) break;
            pos = feed + 1;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_CsvReaderWriterRead(benchmark::State& state) {
    const engine::TextAsset asset("Bench", Table());
    std::size_t rows = 0;
    for (auto _ : state) {
        // Copying the resource into the reader and freeing the table are not part of reading.
        state.PauseTiming();
        auto reader = std::make_unique<Lumenfox::Csv::CsvReaderWriter>(asset);
        state.ResumeTiming();
        reader->Read();
        state.PauseTiming();
        rows = reader->Rows().size();
        reader.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset.Text().size()));
    state.counters["rows"] = static_cast<double>(rows);
}

// The path `csv show` takes: the file's text read (from the page cache after the first pass) and
// kept by the table.
void BM_CsvReaderWriterReadFile(benchmark::State& state) {
    const std::string path = "/tmp/zc_csv_read_bench_" + std::to_string(::getpid()) + ".csv";
    std::ofstream(path, std::ios::binary) << Table();
    const bool logWas = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);  // the reader's debug line at every read
    std::size_t rows = 0;
    for (auto _ : state) {
        auto reader = std::make_unique<Lumenfox::Csv::CsvReaderWriter>(path);
        reader->Read();
        state.PauseTiming();
        rows = reader->Rows().size();
        reader.reset();
        state.ResumeTiming();
    }
    engine::Debug::SetStderrEnabled(logWas);
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_HandScanner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexScanner)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvReaderWriterRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReaderWriterReadFile)->Unit(benchmark::kMillisecond);
