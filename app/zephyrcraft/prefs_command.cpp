// `zephyrcraft prefs list|get|set`: inspect and edit a save file.
#include <charconv>
#include <iostream>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/number_parse.hpp"
#include "engine/core/preferences.hpp"

namespace zephyrcraft_app {

namespace {

struct PrefsOptions {
    std::string save;
    std::string key;
    std::string value;
    std::string type = "text";
};

std::string Show(const engine::Preferences::Value& value) {
    if (const float* f = std::get_if<float>(&value)) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);  // shortest exact form
        return std::string(buffer, result.ptr);
    }
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

std::unique_ptr<engine::Preferences> OpenSave(const std::string& save) {
    return engine::Preferences::Open(save.empty() ? engine::Preferences::DefaultPath() : std::filesystem::path(save));
}

// Runs one prefs action and turns its errors into a message and exit code 1.
template <class Action>
void Run(const PrefsOptions& options, Action action) {
    try {
        auto store = OpenSave(options.save);
        ExitCode() = action(*store);
    } catch (const std::exception& e) {
        std::cerr << "prefs: " << e.what() << '\n';
        ExitCode() = 1;
    }
}

int List(engine::Preferences& store) {
    for (const auto& entry : store.Entries()) {
        std::cout << entry.key << '\t' << engine::Preferences::ToString(entry.type()) << '\t' << Show(entry.value)
                  << '\n';
    }
    return 0;
}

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
    if (options.type == "int")
        store.SetInt(options.key, engine::ParseInt32(options.value));
    else if (options.type == "float")
        store.SetFloat(options.key, engine::ParseFloat(options.value));
    else
        store.SetString(options.key, options.value);
    if (store.UnsavedCount() != 0) {
        std::cerr << "prefs: the value could not be written to " << store.Path().string() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

void AddPrefsCommand(CLI::App& app) {
    auto* prefs = app.add_subcommand("prefs", "Inspect and edit a save file");
    prefs->require_subcommand(1);
    auto options = std::make_shared<PrefsOptions>();
    prefs->add_option("--save", options->save, "The save file (default: the user's save)");

    auto* list = prefs->add_subcommand("list", "Print every key with its type and value");
    list->callback([options] { Run(*options, [](engine::Preferences& s) { return List(s); }); });

    auto* get = prefs->add_subcommand("get", "Print the value of one key");
    get->add_option("KEY", options->key, "The key")->required();
    get->callback([options] { Run(*options, [&](engine::Preferences& s) { return Get(s, options->key); }); });

    auto* set = prefs->add_subcommand("set", "Store a value under a key");
    set->add_option("KEY", options->key, "The key")->required();
    set->add_option("VALUE", options->value, "The value")->required();
    set->add_option("--type", options->type, "The stored type")->check(CLI::IsMember({"int", "float", "text"}));
    set->callback([options] { Run(*options, [&](engine::Preferences& s) { return Set(s, *options); }); });
    // --save is accepted after the action too: `prefs set K V --type int --save PATH`.
    for (auto* sub : {list, get, set}) sub->add_option("--save", options->save, "The save file");
}

}  // namespace zephyrcraft_app
