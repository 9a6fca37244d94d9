#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <ostream>
#include <string>

namespace Zephyrcraft {
struct AnalyticsSummary;
}

// Each subcommand of the zephyrcraft executable registers itself on the application.
namespace zephyrcraft_app {

// Where a failing command leaves its exit code (0 until one fails).
int& ExitCode();

// The save file a --save option names, or the user's save when it is empty.
std::filesystem::path SavePath(const std::string& save);

// The check on every --save option: an empty path is refused, for it would mean the player's own
// save, which leaving the option out already means.
CLI::Validator SaveOptionCheck();

// The check on a count (--frames, --runs...): a whole number from least up to the int range,
// refused in words a player reads ("must be a whole number of at least 1", "is not a number").
CLI::Validator WholeNumberCheck(int least);

// The check on a seed: a whole number from 0 to the largest 64-bit one; a negative or larger one
// is refused rather than wrapped.
CLI::Validator SeedCheck();

// The shared "demo" command that each demo adds its own subcommand to.
CLI::App& DemoCommand(CLI::App& app);

void AddPlayCommand(CLI::App& app);
void AddTuningCommand(CLI::App& app);
void AddCsvCommand(CLI::App& app);
void AddPrefsCommand(CLI::App& app);
void AddRenderDemoCommand(CLI::App& app);
void AddPhysicsDemoCommand(CLI::App& app);
void AddUiDemoCommand(CLI::App& app);
void AddScreensDemoCommand(CLI::App& app);
void AddRunDemoCommand(CLI::App& app);
void AddAnalyticsCommand(CLI::App& app);
void AddReportCommand(CLI::App& app);

// The analytics summary as one JSON object (analytics summary --json, and the bug report's copy).
void WriteAnalyticsJson(const Zephyrcraft::AnalyticsSummary& summary, std::ostream& out);
void AddMessageCommand(CLI::App& app);
void AddAdsDemoCommand(CLI::App& app);
void AddGesturesDemoCommand(CLI::App& app);
void AddNetDemoCommand(CLI::App& app);
void AddBalanceCommand(CLI::App& app);

}  // namespace zephyrcraft_app
