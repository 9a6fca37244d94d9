// The tuning table: read, loaded and reviewed as the game and `tuning check` do, and a failure
// explained as `tuning check` explains it.
#include <exception>

#include "engine/core/text_asset.hpp"
#include "fuzz/fuzz_target.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zcfuzz::Quiet();
    const std::string text = zcfuzz::Text(data, size);
    Lumenfox::Csv::CsvReaderWriter reader(engine::TextAsset(std::string(Zephyrcraft::TuningLoader::kResourceName), text));
    Zephyrcraft::Tuning_Values record;
    // The reader and the loader refuse with several kinds of error (missing value, key not
    // found, a cell that is not a number...), each a std::exception.
    try {
        reader.Read();
        Zephyrcraft::TuningLoader::Load(reader, record);
        Zephyrcraft::TuningLoader::Review(reader, record);
        for (std::size_t k = 0; k < Zephyrcraft::TuningLoader::kFields.size(); ++k) Zephyrcraft::TuningLoader::Label(reader, k);
    } catch (const std::exception& e) {
        Zephyrcraft::TuningLoader::Explain(reader, text, e);
    }
    return 0;
}
