// `zephyrcraft prefs list|get|set`: inspect and edit a save file.
#include <charconv>
#include <iostream>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/number_parse.hpp"
#include "engine/core/preferences.hpp"

namespace zephyrcraft_app {

namespace {

// Registers the `prefs` subcommands and carries out the chosen one against a save file. The parser
// fills one shared options object, then the callback of the chosen action hands it to Run, which
// opens the store, calls List, Get or Set on it and records the returned number as the exit code.
// Results go to standard output and errors to standard error.
struct PrefsOptions {
    std::string save;
    std::string key;
    std::string value;
    std::string type = "text";
};

// Turns a stored value into text by testing the variant for float, then int32, and taking a string
// as the last case. A further alternative in the variant would need its own branch here, or
// std::get throws.
std::string Show(const engine::Preferences::Value& value) {
    if (const float* f = std::get_if<float>(&value)) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);  // shortest exact form
        // to_chars writes no terminating null, so the end of the text comes from result.ptr: 0.5f
        // fills three characters, "0.5".
        return std::string(buffer, result.ptr);
    }
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

// Runs one prefs action and turns its errors into a message and exit code 1. Reading actions
// open the save read-only: they never create one and work on a save they may not write.
template <class Action>
void Run(const PrefsOptions& options, bool writes, Action action) {
    try {
        // Resolved inside the try, so an exception from finding the path is reported like one from
        // opening the store.
        const std::filesystem::path path = SavePath(options.save);
        auto store = writes ? engine::Preferences::Open(path) : engine::Preferences::OpenReadOnly(path);
        ExitCode() = action(*store);
    } catch (const std::exception& e) {
        std::cerr << "prefs: " << e.what() << '\n';
        ExitCode() = 1;
    }
}

// The default save as help shows it: the user's actual path when there is a home to put it in.
std::string DefaultSaveText() {
    // This runs while the commands are being registered, whichever one the user typed, so an
    // exception must not escape; the help then shows the pattern instead of a path.
    try {
        return engine::Preferences::DefaultPath().string();
    } catch (const std::exception&) {
        return "$XDG_DATA_HOME/zephyrcraft/save.db";
    }
}

int List(engine::Preferences& store) {
    for (const auto& entry : store.Entries()) {
        std::cout << entry.key << '\t' << engine::Preferences::ToString(entry.type()) << '\t' << Show(entry.value)
                  << '\n';
    }
    return 0;
}

// Searches the entries rather than asking for a typed value, since the caller gives no type and
// each entry carries its own. A missing key prints nothing to standard output and returns 1.
int Get(engine::Preferences& store, const std::string& key) {
    for (const auto& entry : store.Entries()) {
        if (entry.key != key) continue;
        std::cout << Show(entry.value) << '\n';
        return 0;
    }
    std::cerr << "prefs: no key \"" << key << "\" in " << store.Path().string() << '\n';
    return 1;
}

int Set(engine::Preferences& store, const PrefsOptions& options) {
    // The text is parsed before the setter is called, so a parse that throws leaves the store
    // unchanged and ends in Run's handler.
    if (options.type == "int")
        store.SetInt(options.key, engine::ParseInt32(options.value));
    else if (options.type == "float")
        store.SetFloat(options.key, engine::ParseFloat(options.value));
    else
        store.SetString(options.key, options.value);
    // A setter returning is not proof of a write: a nonzero unsaved count means failure here, and
    // exit code 1.
    if (store.UnsavedCount() != 0) {
        std::cerr << "prefs: the value could not be written to " << store.Path().string() << '\n';
        return 1;
    }
    // Reads the entry back, so the message shows the value and type the store holds, not the text
    // typed.
    for (const auto& entry : store.Entries()) {
        if (entry.key != options.key) continue;
        std::cout << "prefs: stored " << entry.key << " = " << Show(entry.value) << " ("
                  << engine::Preferences::ToString(entry.type()) << ") in " << store.Path().string() << '\n';
    }
    return 0;
}

}  // namespace

void AddPrefsCommand(CLI::App& app) {
    auto* prefs = app.add_subcommand("prefs", "Inspect and edit a save file");
    prefs->require_subcommand(1);
    // The options are bound to these fields by reference and the callbacks run after this function
    // returns, so each callback holds a shared_ptr copy to keep them alive.
    auto options = std::make_shared<PrefsOptions>();
    const std::string saveHelp = "The save file (default: " + DefaultSaveText() + ")";
    prefs->add_option("--save", options->save, saveHelp);

    auto* list = prefs->add_subcommand("list", "Print every key with its type and value");
    list->callback([options] { Run(*options, false, [](engine::Preferences& s) { return List(s); }); });

    auto* get = prefs->add_subcommand("get", "Print the value of one key");
    get->add_option("KEY", options->key, "The key")->required();
    get->callback([options] { Run(*options, false, [&](engine::Preferences& s) { return Get(s, options->key); }); });

    auto* set = prefs->add_subcommand("set", "Store a value under a key (creates the save when there is none)");
    set->add_option("KEY", options->key, "The key")->required();
    set->add_option("VALUE", options->value,
                    "The value. One that starts with '-' and is not a number goes after --, behind the "
                    "options: prefs set --type text KEY -- -value")
        ->required();
    set->add_option("--type", options->type, "The stored type")
        ->check(CLI::IsMember({"int", "float", "text"}))
        ->capture_default_str();
    set->callback([options] { Run(*options, true, [&](engine::Preferences& s) { return Set(s, *options); }); });
    // --save is accepted after the action too: `prefs set K V --type int --save PATH`.
    for (auto* sub : {list, get, set}) sub->add_option("--save", options->save, saveHelp);
}

}  // namespace zephyrcraft_app
