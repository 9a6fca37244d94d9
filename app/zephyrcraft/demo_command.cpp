// The "demo" command: small scenes that show one part of the engine each. Every demo registers
// itself under it.
#include "app/zephyrcraft/commands.hpp"

namespace zephyrcraft_app {

CLI::App& DemoCommand(CLI::App& app) {
    auto found = app.get_subcommands([](CLI::App* sub) { return sub->get_name() == "demo"; });
    if (!found.empty()) return *found.front();
    CLI::App* demo = app.add_subcommand("demo", "Small demos of the engine's features");
    demo->require_subcommand(1);
    return *demo;
}

}  // namespace zephyrcraft_app
