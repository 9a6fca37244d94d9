// Start-up cost of the tuning load as the game performs it: find and read the resource, read the
// table, parse the twelve values and copy them into the constants.
#include <benchmark/benchmark.h>

#include "engine/core/debug.hpp"
#include "engine/core/resources.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace {

void BM_TuningLoadFromResource(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    for (auto _ : state) {
        auto text = engine::Resources::LoadText(Zephyrcraft::TuningLoader::kResourceName);
        Lumenfox::Csv::CsvReaderWriter reader(*text);
        reader.Read();
        Zephyrcraft::Tuning_Values record;
        Zephyrcraft::TuningLoader::Load(reader, record);
        benchmark::DoNotOptimize(record);
    }
    state.SetLabel("resource lookup + read + parse + copy");
}
BENCHMARK(BM_TuningLoadFromResource)->Unit(benchmark::kMicrosecond);

void BM_TuningParseOnly(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    auto text = engine::Resources::LoadText(Zephyrcraft::TuningLoader::kResourceName);
    for (auto _ : state) {
        Lumenfox::Csv::CsvReaderWriter reader(*text);
        reader.Read();
        Zephyrcraft::Tuning_Values record;
        Zephyrcraft::TuningLoader::Load(reader, record);
        benchmark::DoNotOptimize(record);
    }
    state.SetLabel("read + parse + copy, text in memory");
}
BENCHMARK(BM_TuningParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
