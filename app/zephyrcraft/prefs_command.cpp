// `zephyrcraft prefs list|get|set`: inspect and edit a save file.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/number_parse.hpp"
#include "engine/core/preferences.hpp"
#include "game/foundation/constant.hpp"

namespace zephyrcraft_app {

namespace {

// Lets a user read and change a save's entries from the command line. Registration binds the three
// subcommands to one shared options object, and the parsed subcommand's callback passes it to Run,
// which opens the store and hands it to the chosen action. The action's return value becomes the
// exit code, while exceptions are caught in Run and reported as failures. Results go to standard
// output, and errors and warnings to standard error.
struct PrefsOptions {
    std::string save;
    std::string key;
    std::string value;
    std::string type;  // empty: the key's own type, text for a new key
};

// Every key the game reads from a save.
std::vector<std::string> KnownKeys() {
    using Zephyrcraft::Constant;
    // Set warns about a key missing from this list, and ClosestKnownKey picks its suggestion here,
    // so the list must never be empty.
    return {Constant::COLLECTED_GEAR,   Constant::CURRENT_GEAR,     Constant::COLLECTED_JETPACK,
            Constant::CURRENT_JETPACK,  Constant::JETPACK_VALUE,    Constant::LAUNCH_ANGLE,
            Constant::BONUS_PER_DISTANCE, Constant::RAMP_UPDATE,    Constant::BOOST_UPDATE,
            Constant::BONUS_UPDATE,     Constant::TARGET_Z_VALUE,   Constant::LAST_PLAY_TIME,
            Constant::BEST_SCORE,       Constant::TOTAL_COIN,       Constant::IS_SOUND_ON,
            Constant::IS_VIBRATION_ON,  Constant::GAME_OPEN_COUNT,  Constant::IS_SHOWN_PERSONALIZED_AD_POPUP};
}

// The edit distance between two keys, ignoring case.
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit-distance table is enough: after pass i, row[j] is the cost of turning
    // the first i characters of a into the first j of b. For "ab" and "b" the row goes from 0,1 to
    // 1,1 and then 2,1, giving 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the next line and the inner loop would
        // otherwise overwrite before it is used.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cast matters because std::tolower is undefined for negative char values, which
            // non-ASCII bytes can produce.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string ClosestKnownKey(const std::string& key) {
    const std::vector<std::string> known = KnownKeys();
    // On a tie min_element keeps the first key, so the order of KnownKeys decides.
    return *std::min_element(known.begin(), known.end(), [&](const std::string& a, const std::string& b) {
        return Distance(key, a) < Distance(key, b);
    });
}

std::string Show(const engine::Preferences::Value& value) {
    if (const float* f = std::get_if<float>(&value)) {
        char buffer[32];
        // to_chars writes no terminating zero, so the string has to end at result.ptr. The
        // shortest form prints 0.1f as 0.1 rather than 0.100000001.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);  // shortest exact form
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
        // Resolved inside the try, so a failure to work out the path is reported like a failure to
        // open it.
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
    // The help text is built while commands are being registered, so an exception escaping here
    // would disrupt even runs that never use prefs.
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

int Get(engine::Preferences& store, const std::string& key) {
    for (const auto& entry : store.Entries()) {
        // Keys match exactly, case included. A key holding empty text still prints a blank line
        // and returns 0, which tells it apart from a missing key.
        if (entry.key != key) continue;
        std::cout << Show(entry.value) << '\n';
        return 0;
    }
    std::cerr << "prefs: no key \"" << key << "\" in " << store.Path().string() << '\n';
    return 1;
}

int Set(engine::Preferences& store, const PrefsOptions& options) {
    // Without --type a key keeps the type it has: the game reads an int key as an int, and text
    // there would read as 0.
    std::string type = options.type;
    // An explicit --type skips this block; a value that does not parse then throws at the store
    // step below and Run reports it.
    if (type.empty()) {
        type = "text";
        for (const auto& entry : store.Entries()) {
            if (entry.key == options.key) type = engine::Preferences::ToString(entry.type());
        }
        // The parsed results are discarded: this only tests the value before anything is stored,
        // so a refusal leaves the entry as it was. Putting "abc" under an int key ends here with
        // 1.
        try {
            if (type == "int")
                engine::ParseInt32(options.value);
            else if (type == "float")
                engine::ParseFloat(options.value);
        } catch (const std::exception& e) {
            std::cerr << "prefs: " << options.key << " holds " << (type == "int" ? "an int" : "a float") << ", and \""
                      << options.value << "\" is not one (" << e.what() << "); --type text stores it as text\n";
            return 1;
        }
    }
    const std::vector<std::string> known = KnownKeys();
    // An unknown key only earns a warning; the value is still stored.
    if (std::find(known.begin(), known.end(), options.key) == known.end()) {
        std::cerr << "prefs: warning: the game never reads \"" << options.key << "\"; the closest key it reads is \""
                  << ClosestKnownKey(options.key) << "\"\n";
    }
    if (type == "int")
        store.SetInt(options.key, engine::ParseInt32(options.value));
    else if (type == "float")
        store.SetFloat(options.key, engine::ParseFloat(options.value));
    else
        store.SetString(options.key, options.value);
    // Returning from a setter does not prove the value reached the file, so success is reported
    // only when nothing is left unsaved.
    if (store.UnsavedCount() != 0) {
        std::cerr << "prefs: the value could not be written to " << store.Path().string() << '\n';
        return 1;
    }
    // Reads the entry back so the message shows the value as held, not as typed: 1.50 stored as a
    // float shows as 1.5.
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
    // The options must outlive this function, because parsing fills them and the callbacks read
    // them later. Each callback holds its own shared pointer to keep them alive.
    auto options = std::make_shared<PrefsOptions>();
    const std::string saveHelp = "The save file (default: " + DefaultSaveText() + ")";
    prefs->add_option("--save", options->save, saveHelp)->check(SaveOptionCheck());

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
    set->add_option("--type", options->type,
                    "The stored type (default: the type the key has; text for a new key). Without it, a value "
                    "that is not of the key's type is refused")
        ->check(CLI::IsMember({"int", "float", "text"}));
    // Set is the one action passing true, so it alone gets a writable store. The inner lambda may
    // capture by reference because Run calls it before returning.
    set->callback([options] { Run(*options, true, [&](engine::Preferences& s) { return Set(s, *options); }); });
    // --save is accepted after the action too: `prefs set K V --type int --save PATH`.
    for (auto* sub : {list, get, set}) sub->add_option("--save", options->save, saveHelp)->check(SaveOptionCheck());
}

}  // namespace zephyrcraft_app
