// The zephyrcraft executable: the game (`play`) and the tools for designers and support.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <system_error>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/log_file.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"

namespace zephyrcraft_app {
int& ExitCode() {
    static int code = 0;
    return code;
}

std::filesystem::path SavePath(const std::string& save) {
    return save.empty() ? engine::Preferences::DefaultPath() : std::filesystem::path(save);
}

CLI::Validator SaveOptionCheck() {
    return CLI::Validator(
        [](std::string& path) {
            return path.empty() ? std::string("an empty path is no save file (leave --save out for the player's own save)")
                                : std::string();
        },
        "PATH");
}
namespace {

// Whether the whole text is a number of some kind (1.5, 1e3), to tell "not whole" from "not a number".
bool IsNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return end == text.data() + text.size() && !text.empty() && error != std::errc::invalid_argument;
}

std::string NotANumber(const std::string& text) { return "\"" + text + "\" is not a number"; }

}  // namespace

CLI::Validator WholeNumberCheck(int least) {
    return CLI::Validator(
        [least](std::string& text) {
            long long value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool whole = !text.empty() && end == text.data() + text.size();
            if (whole && error == std::errc() && value >= least && value <= std::numeric_limits<int>::max())
                return std::string();
            if (!whole && !IsNumber(text)) return NotANumber(text);
            if (whole && (error == std::errc::result_out_of_range || value > std::numeric_limits<int>::max()))
                return "must be a whole number from " + std::to_string(least) + " to " +
                       std::to_string(std::numeric_limits<int>::max()) + ", not " + text;
            return "must be a whole number of at least " + std::to_string(least) + ", not " + text;
        },
        "INT");
}

CLI::Validator SeedCheck() {
    return CLI::Validator(
        [](std::string& text) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool whole = !text.empty() && end == text.data() + text.size();
            if (whole && error == std::errc()) return std::string();
            if (!whole && !IsNumber(text)) return NotANumber(text);
            return "must be a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                   ", not " + text;
        },
        "SEED");
}

}  // namespace zephyrcraft_app

namespace {

// The deepest command the parse reached: the one whose subcommand is missing or misspelt.
CLI::App& Deepest(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands()) return Deepest(*sub);
    return app;
}

// A command that needs one of its subcommands got none, or a word that names none: says which,
// and what there is to choose from.
void ReportMissingCommand(CLI::App& app) {
    CLI::App& parent = Deepest(app);
    std::string names;
    for (const CLI::App* sub : parent.get_subcommands([](CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    std::string path;
    for (const CLI::App* at = &parent; at != &app; at = at->get_parent()) path = " " + at->get_name() + path;
    // A word the command does not know falls through to the program's options (for -v), so it
    // may be left over there.
    std::vector<std::string> left = parent.remaining();
    if (left.empty()) left = app.remaining();
    std::cerr << "zephyrcraft" << path << ": ";
    if (left.empty())
        std::cerr << "a command is needed";
    else
        std::cerr << "unknown " << (left.front().rfind('-', 0) == 0 ? "option" : "command") << " \"" << left.front() << "\"";
    std::cerr << "; the commands are: " << names << "\nRun with --help for more information.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Named, so that every usage line says "zephyrcraft" whatever path started it.
    CLI::App app{"Zephyrcraft: a one-button jetpack game, and its tools for designers and support", "zephyrcraft"};
    app.require_subcommand(1);
    // Options of the program (-v) may also follow a command's name: zephyrcraft play -v. Set
    // before the commands are added, which take it over.
    app.fallthrough();
    zephyrcraft_app::AddPlayCommand(app);
    zephyrcraft_app::AddTuningCommand(app);
    zephyrcraft_app::AddCsvCommand(app);
    zephyrcraft_app::AddPrefsCommand(app);
    zephyrcraft_app::AddRenderDemoCommand(app);
    zephyrcraft_app::AddPhysicsDemoCommand(app);
    zephyrcraft_app::AddUiDemoCommand(app);
    zephyrcraft_app::AddScreensDemoCommand(app);
    zephyrcraft_app::AddRunDemoCommand(app);
    zephyrcraft_app::AddAdsDemoCommand(app);
    zephyrcraft_app::AddNetDemoCommand(app);
    zephyrcraft_app::AddAnalyticsCommand(app);
    zephyrcraft_app::AddReportCommand(app);
    zephyrcraft_app::AddMessageCommand(app);
    zephyrcraft_app::AddGesturesDemoCommand(app);
    zephyrcraft_app::AddBalanceCommand(app);
    // The game's debug log goes to its file, so that stderr carries each command's own lines,
    // warnings and errors; -v shows it on stderr as well (and then writes no file).
    bool logToStderr = false;
    app.add_flag("-v,--log-to-stderr", logToStderr,
                 "Print the debug log on stderr instead of keeping it in the log file (see below)");
    app.footer("The debug log (every line the game and its tools log) is kept in "
               "$XDG_STATE_HOME/zephyrcraft/zephyrcraft.log, by default ~/.local/state/zephyrcraft/zephyrcraft.log; "
               "each session that logs moves the earlier ones up to zephyrcraft.log.1, .2 and .3. Warnings and errors "
               "are also printed on stderr.");
    std::unique_ptr<engine::LogFile> logFile;
    // Without its assets no command can do its work: say where they were looked for, before any
    // command starts (--help, handled while parsing, still works).
    app.parse_complete_callback([&logToStderr, &logFile] {
        if (const std::string error = engine::Resources::MissingFolderError(); !error.empty()) {
            std::cerr << "zephyrcraft: " << error << "\n";
            std::exit(1);
        }
        if (logToStderr) return;
        if (const std::filesystem::path folder = engine::LogFile::StateFolder("zephyrcraft"); !folder.empty()) {
            engine::Debug::SetStderrInfo(false);
            logFile = std::make_unique<engine::LogFile>(folder / "zephyrcraft.log");
        }
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // Only the missing subcommand is worded here; other required things keep CLI11's message.
        if (Deepest(app).get_require_subcommand_min() == 0 || !Deepest(app).get_subcommands().empty()) return app.exit(e);
        ReportMissingCommand(app);
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // Output that did not reach stdout (a full disk, a closed pipe) is a failed command, not exit 0.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::cerr << "zephyrcraft: the output could not be written: " << std::strerror(error) << '\n';
        return 1;
    }
    return zephyrcraft_app::ExitCode();
}
