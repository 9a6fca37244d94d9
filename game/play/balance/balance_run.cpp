/*
 * Turns a BalanceRun into one line of comma-separated text and back. WorkerLine puts three more
 * cells after RunsCsvLine's 16, and ParseWorkerLine reads them by position, so a column moved in
 * one must move in the other and in kRunsCsvHeader. Names go out unquoted: a comma inside one
 * would add a cell and shift the rest.
 */
#include "game/play/balance/balance_run.hpp"

#include <charconv>
#include <cstdio>

namespace Zephyrcraft {

namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Keeps empty cells so that positions hold: "a,,b" gives three cells, "a," two and an empty line
// one. The views point into the line's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        cells.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) return cells;
        from = comma + 1;
    }
}

// The whole cell must be the number: "12x", an empty cell, or "3.5" read into an integer all give
// false.
template <class T> bool Number(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string RunsCsvLine(const BalanceRun& r) {
    return std::to_string(r.player) + ',' + r.profile + ',' + std::to_string(r.session) + ',' + std::to_string(r.run) + ',' +
           Fixed(r.playTimeSeconds, 3) + ',' + r.launchType + ',' + std::to_string(r.distance) + ',' +
           std::to_string(r.reward) + ',' + r.collect + ',' + std::to_string(r.coins) + ',' + std::to_string(r.rampLevel) +
           ',' + std::to_string(r.boostLevel) + ',' + std::to_string(r.bonusLevel) + ',' + std::to_string(r.gears) + ',' +
           std::to_string(r.jetpacks) + ',' + std::to_string(r.ads);
}

std::string WorkerLine(const BalanceRun& r) {
    return RunsCsvLine(r) + ',' + std::to_string(r.upgrades) + ',' + std::to_string(r.cheapestPrice) + ',' +
           Fixed(r.idleSeconds, 3);
}

bool ParseWorkerLine(std::string_view line, BalanceRun& r) {
    const std::vector<std::string_view> c = Split(line);
    if (c.size() != 19) return false;
    // The names are stored before any number is checked, so a false return can leave r partly
    // filled.
    r.profile = std::string(c[1]);
    r.launchType = std::string(c[5]);
    r.collect = std::string(c[8]);
    return Number(c[0], r.player) && Number(c[2], r.session) && Number(c[3], r.run) && Number(c[4], r.playTimeSeconds) &&
           Number(c[6], r.distance) && Number(c[7], r.reward) && Number(c[9], r.coins) && Number(c[10], r.rampLevel) &&
           Number(c[11], r.boostLevel) && Number(c[12], r.bonusLevel) && Number(c[13], r.gears) &&
           Number(c[14], r.jetpacks) && Number(c[15], r.ads) && Number(c[16], r.upgrades) &&
           Number(c[17], r.cheapestPrice) && Number(c[18], r.idleSeconds);
}

}  // namespace Zephyrcraft
