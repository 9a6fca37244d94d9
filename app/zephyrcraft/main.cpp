// The zephyrcraft executable: the game (`play`) and the tools for designers and support.
#include <iostream>

#include "app/zephyrcraft/commands.hpp"

namespace zephyrcraft_app {
int& ExitCode() {
    static int code = 0;
    return code;
}
}  // namespace zephyrcraft_app

int main(int argc, char** argv) {
    CLI::App app{"Zephyrcraft: a one-button jetpack game, and its tools for designers and support"};
    app.require_subcommand(1);
    zephyrcraft_app::AddPlayCommand(app);
    zephyrcraft_app::AddTuningCommand(app);
    zephyrcraft_app::AddCsvCommand(app);
    zephyrcraft_app::AddPrefsCommand(app);
    zephyrcraft_app::AddRenderDemoCommand(app);
    zephyrcraft_app::AddPhysicsDemoCommand(app);
    zephyrcraft_app::AddUiDemoCommand(app);
    zephyrcraft_app::AddAdsDemoCommand(app);
    zephyrcraft_app::AddNetDemoCommand(app);
    zephyrcraft_app::AddAnalyticsCommand(app);
    zephyrcraft_app::AddMessageCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return zephyrcraft_app::ExitCode();
}
