#pragma once

#include <CLI/CLI.hpp>

// Each subcommand of the zephyrcraft executable registers itself on the application.
namespace zephyrcraft_app {

// Where a failing command leaves its exit code (0 until one fails).
int& ExitCode();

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
void AddAnalyticsCommand(CLI::App& app);
void AddMessageCommand(CLI::App& app);
void AddAdsDemoCommand(CLI::App& app);
void AddGesturesDemoCommand(CLI::App& app);

}  // namespace zephyrcraft_app
