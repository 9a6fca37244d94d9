#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// The game's own key shapes: a long shared prefix, then the name.
std::vector<std::string> GameKeys() {
    // At 20 characters the prefix differs nowhere between keys, so a comparison of two keys must
    // pass all of it before reaching the part that tells them apart.
    const std::string prefix = "Zephyrcraft_v1.0.0_7";
    std::vector<std::string> keys;
    for (const char* suffix : {"Collected_Gear", "Current_Gear", "Collected_Jetpack", "Current_Jetpack", "JetpackValue",
                               "Launch_Angle", "Bonus_Per_Distance", "Ramp_Update", "Boost_Update", "Bonus_Update",
                               "Target_Z_Value", "Last_Play_Time", "Best_Score", "Total_Coin", "Is_Sound_On",
                               "Is_Vibration_On", "GameOpenCount", "IsShownPersonalizedAdPopup"})
        keys.push_back(prefix + suffix);
    return keys;
}

// A save file on disk in a fresh folder, removed with it.
class DiskStore {
public:
    DiskStore() {
        std::string pattern = (fs::temp_directory_path() / "zc_prefs_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        file_ = dir_ / "save.db";
        store_ = Preferences::Open(file_);
        for (const std::string& key : keys_) {
            store_->SetInt(key + ".i", 100);
            store_->SetFloat(key + ".f", 10.5f);
            store_->SetString(key + ".s", "True");
        }
    }
    ~DiskStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    Preferences& Store() { return *store_; }
    const fs::path& File() const { return file_; }
    // Closes the store, so that the file can be opened again.
    void Close() { store_.reset(); }
    std::shared_ptr<Preferences> Shared() { return store_; }
    const std::vector<std::string>& Keys() const { return keys_; }
    std::vector<std::string> KeysEndingWith(const std::string& ending) const {
        std::vector<std::string> keys;
        for (const std::string& key : keys_) keys.push_back(key + ending);
        return keys;
    }

private:
    fs::path dir_;
    fs::path file_;
    std::vector<std::string> keys_ = GameKeys();
    std::shared_ptr<Preferences> store_;
};

// Each write goes through to the file on disk before the call returns.
void BM_PreferencesWriteInt(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".i");
    std::int32_t value = 0;
    std::size_t i = 0;
    // The value grows on each call, so a key never gets the number it already holds: the first key
    // receives 1, then 19 after the 18 keys have gone round.
    for (auto _ : state) disk.Store().SetInt(keys[i++ % keys.size()], ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesWriteInt);

void BM_PreferencesWriteFloat(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".f");
    float value = 0.0f;
    std::size_t i = 0;
    // A step of 0.25 is exact in binary, so the first key gets 0.25 and then 4.75 one round later.
    for (auto _ : state) disk.Store().SetFloat(keys[i++ % keys.size()], value += 0.25f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesWriteFloat);

void BM_PreferencesWriteString(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".s");
    const std::string texts[] = {"True", "False", "638412345678901234"};
    std::size_t i = 0;
    for (auto _ : state) {
        disk.Store().SetString(keys[i % keys.size()], texts[i % 3]);
        // Advanced in a statement of its own because i selects both the key and the text in the
        // call above.
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesWriteString);

void BM_PreferencesReadInt(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".i");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(disk.Store().GetInt(keys[i++ % keys.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesReadInt);

void BM_PreferencesReadFloat(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".f");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(disk.Store().GetFloat(keys[i++ % keys.size()], 1.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesReadFloat);

// Short texts, as the game stores its flags: the copy handed back fits the small-string buffer.
void BM_PreferencesReadString(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".s");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(disk.Store().GetString(keys[i++ % keys.size()], "True"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesReadString);

void BM_PreferencesReadMissingKey(benchmark::State& state) {
    DiskStore disk;
    // The constructor writes nothing under this ending, so these lookups take the not-found path,
    // with 7 as the fallback.
    const std::vector<std::string> keys = disk.KeysEndingWith(".absent");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(disk.Store().GetInt(keys[i++ % keys.size()], 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesReadMissingKey);

// Opening a save as the game does at start: the lock, the full integrity check, every row read,
// the connection that writes. The save holds the game's keys in each type (54 rows).
void BM_PreferencesOpen(benchmark::State& state) {
    DiskStore disk;
    disk.Close();
    for (auto _ : state) benchmark::DoNotOptimize(Preferences::Open(disk.File()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesOpen)->Unit(benchmark::kMicrosecond);

// The same for a tool that only reads (no lock, no writing connection).
void BM_PreferencesOpenReadOnly(benchmark::State& state) {
    DiskStore disk;
    disk.Close();
    for (auto _ : state) benchmark::DoNotOptimize(Preferences::OpenReadOnly(disk.File()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesOpenReadOnly)->Unit(benchmark::kMicrosecond);

// An upgrade's four keys written as one group: one transaction instead of four.
void BM_PreferencesWriteGroupOfFour(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = disk.KeysEndingWith(".i");
    std::int32_t value = 0;
    for (auto _ : state) {
        Preferences::Batch group(disk.Store());
        for (std::size_t i = 0; i < 4; ++i) disk.Store().SetInt(keys[i], ++value);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_PreferencesWriteGroupOfFour);

// The way the game reads: through the static facade.
void BM_PlayerPrefsReadInt(benchmark::State& state) {
    DiskStore disk;
    engine::PlayerPrefs::Use(disk.Shared());
    const std::vector<std::string> keys = disk.KeysEndingWith(".i");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt(keys[i++ % keys.size()]));
    state.SetItemsProcessed(state.iterations());
    // Must come before disk is destroyed: its destructor releases only its own reference, and one
    // held elsewhere would outlive the folder.
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_PlayerPrefsReadInt);

}  // namespace
