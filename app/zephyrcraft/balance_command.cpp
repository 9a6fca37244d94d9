// `zephyrcraft balance`: the balance studio. Simulated players play the real game headless, many
// hours each, one worker process a player (the game keeps process-wide state: the run journal,
// the singletons, the save in use), and the runs become runs.csv, summary.json and report.html.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/resources.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/play/balance/balance_player.hpp"
#include "game/play/balance/balance_profile.hpp"
#include "game/play/balance/balance_report.hpp"
#include "game/play/balance/balance_run.hpp"
#include "game/scenes/gameplay_scene.hpp"

// POSIX leaves the declaration of environ to the program. Spawn copies it for its workers.
extern char** environ;

namespace zephyrcraft_app {

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultPlayers = 100;
constexpr double kDefaultHours = 6.0;
constexpr const char* kDefaultOut = "balance-out";
// Used both to register the subcommand and to build a worker's command line, so the two cannot
// drift apart.
constexpr const char* kWorkerCommand = "balance-player";

int Cores() {
    // hardware_concurrency may return 0 when the count is unknown; one worker is then used.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

struct BalanceOptions {
    // Counted for each tuning file: 100 players and two tunings make 200 jobs.
    int players = kDefaultPlayers;
    double hours = kDefaultHours;
    std::vector<std::string> tunings;
    std::string gameplay;
    std::vector<std::string> profiles;
    std::uint64_t seed = 1;
    int jobs = 0;  // 0: the core count
    std::string out = kDefaultOut;
};

// The worker's side of the command line that Spawn writes. AddBalanceCommand makes every one of
// these flags required, so a default here never stands in for a missing flag.
struct WorkerOptions {
    std::string profile;
    int player = 1;
    std::uint64_t seed = 1;
    double hours = kDefaultHours;
    std::string save;
    std::string out;
};

// One player to play: a tuning, a profile and an index.
struct Job {
    std::size_t tuning = 0;
    std::string profile;
    int player = 1;
    // rows and save lie in the work folder, which is removed once the outputs are written; log
    // lies in the logs folder and is kept.
    fs::path rows, log, save;
};

// The labels the report gives the tuning files: their names, made unique by a letter when two
// share one.
std::vector<std::string> TuningLabels(const std::vector<fs::path>& files) {
    std::vector<std::string> labels;
    std::map<std::string, int> seen;
    for (const fs::path& f : files) ++seen[f.stem().string()];
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string stem = files[i].stem().string();
        // The letter is the file's place in the whole list, not among its namesakes: a/T.csv,
        // U.csv and b/T.csv become A-T, U and C-T.
        labels.push_back(seen[stem] > 1 ? std::string(1, static_cast<char>('A' + i)) + "-" + stem : stem);
    }
    return labels;
}

// Starts this executable again as a worker, its output and the game's log (on its stderr rather
// than in the user's log file, which every worker would share) to the job's log file, its assets
// looked up first in the overlay folder.
pid_t Spawn(const Job& job, const BalanceOptions& options, const fs::path& overlay) {
    // The flags after the subcommand must match what AddBalanceCommand registers for the worker.
    // --log-to-stderr stands before it because it belongs to the program itself, not to the
    // worker.
    std::vector<std::string> args = {
        "/proc/self/exe", "--log-to-stderr", kWorkerCommand, "--profile", job.profile, "--player", std::to_string(job.player),
        "--seed", std::to_string(options.seed), "--hours", std::to_string(options.hours), "--save", job.save.string(),
        "--out", job.rows.string()};
    std::vector<std::string> env;
    // The inherited entries for the two variables set below are left out, so that the environment
    // holds each just once and the worker cannot read the old value.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ZEPHYRCRAFT_ASSETS=", 0) == 0 || entry.rfind("TZ=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("ZEPHYRCRAFT_ASSETS=" + overlay.string());
    // The offline earnings read local time: every worker reads the same one.
    env.push_back("TZ=UTC");
    // posix_spawn wants arrays of char pointers ended by null. They point into the strings of args
    // and env, so neither vector may change from here until the spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order added: stdout must already be the log file when stderr is made
    // a copy of it. Sharing one open file keeps the two streams from overwriting each other.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and leaves pid unspecified on failure, so the
    // caller gets -1 instead, which no process has.
    const int error = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// An unreadable file and a malformed line both fill why, and a malformed line also throws away the
// rows read before it. An empty file is neither: it gives no rows and leaves why empty.
std::vector<Zephyrcraft::BalanceRun> ReadRows(const fs::path& file, std::string& why) {
    std::vector<Zephyrcraft::BalanceRun> rows;
    std::ifstream in(file);
    if (!in) {
        why = "no runs were written";
        return rows;
    }
    for (std::string line; std::getline(in, line);) {
        Zephyrcraft::BalanceRun run;
        if (!Zephyrcraft::ParseWorkerLine(line, run)) {
            why = "a line of " + file.string() + " is not a run: " + line;
            return {};
        }
        rows.push_back(std::move(run));
    }
    return rows;
}

// Checks an overlay's designer files as each of its workers will before its first frame, so that a
// malformed tuning or gameplay file is one refusal naming the file given, not a failure of every
// player. Empty when the game would start.
std::string CheckOverlay(const fs::path& overlay, const std::vector<std::pair<fs::path, fs::path>>& copies) {
    const char* before = std::getenv("ZEPHYRCRAFT_ASSETS");
    // The value is copied at once because setenv may invalidate the pointer getenv returned. An
    // unset variable is kept apart from an empty one, so that it can be unset again.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("ZEPHYRCRAFT_ASSETS", overlay.c_str(), 1);
    std::string why;
    try {
        Zephyrcraft::CheckGameplaySceneFiles();
        Zephyrcraft::TuningLoader::CheckResource();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (saved)
        setenv("ZEPHYRCRAFT_ASSETS", saved->c_str(), 1);
    else
        unsetenv("ZEPHYRCRAFT_ASSETS");
    // The refusal names the overlay's copy: name the file the designer gave instead.
    for (const auto& [copy, given] : copies) {
        const std::string name = copy.string();
        // Only a message that begins with the copy's path is rewritten, which is why Balance
        // passes absolute paths both for the overlay and for the copies.
        if (why.rfind(name, 0) == 0) why.replace(0, name.size(), given.string());
    }
    return why;
}

bool CopyFile(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) why = "cannot copy " + from.string() + " to " + to.string() + ": " + error.message();
    return !error;
}

// Runs in stages: check the arguments, build and check an overlay for each tuning, spread the
// players over worker processes, then gather their rows into the report. Refusals in the first two
// stages return 1 before a worker has started; a player that fails later does not stop the others.
int Balance(const BalanceOptions& options) {
    std::vector<std::string> profiles = options.profiles;
    if (profiles.empty()) profiles = {"casual", "keen"};
    for (const std::string& name : profiles) {
        if (Zephyrcraft::FindPlayerProfile(name)) continue;
        std::string names;
        for (const auto& p : Zephyrcraft::PlayerProfiles()) names += (names.empty() ? "" : ", ") + p.name;
        std::cerr << "balance: there is no profile \"" << name << "\"; the profiles are: " << names << '\n';
        return 1;
    }
    // With fewer players than profiles, playersOf would give some profile a share of 0.
    if (options.players < static_cast<int>(profiles.size())) {
        std::cerr << "balance: --players " << options.players << " cannot be shared out among " << profiles.size()
                  << " profiles: give at least one player a profile\n";
        return 1;
    }
    std::vector<fs::path> tunings;
    for (const std::string& t : options.tunings) tunings.emplace_back(t);
    if (tunings.empty()) {
        static constexpr std::string_view kCsv[] = {".csv"};
        const std::vector<fs::path> shipped = engine::Resources::FindFiles("TuningValues", kCsv);
        if (shipped.empty()) {
            std::cerr << "balance: the shipped tuning table TuningValues.csv is not among the assets\n";
            return 1;
        }
        tunings.push_back(shipped.front());
    }
    for (const fs::path& t : tunings) {
        if (!fs::is_regular_file(t)) {
            std::cerr << "balance: the tuning file " << t.string() << " is not a file\n";
            return 1;
        }
    }
    if (!options.gameplay.empty() && !fs::is_regular_file(options.gameplay)) {
        std::cerr << "balance: the gameplay file " << options.gameplay << " is not a file\n";
        return 1;
    }
    const std::vector<std::string> labels = TuningLabels(tunings);

    const fs::path out = options.out;
    const fs::path work = out / "work";
    const fs::path logs = out / "logs";
    std::error_code error;
    // Rows left by an earlier run could otherwise be read as this run's results, should a worker
    // write none.
    fs::remove_all(work, error);
    fs::remove_all(logs, error);
    fs::create_directories(work, error);
    fs::create_directories(logs, error);
    if (error || !fs::is_directory(work)) {
        std::cerr << "balance: cannot make the folder " << work.string() << '\n';
        return 1;
    }
    // Each tuning's overlay: the game looks there first and finds the rest of its assets as shipped.
    std::vector<fs::path> overlays;
    for (std::size_t t = 0; t < tunings.size(); ++t) {
        const fs::path overlay = work / ("assets-" + std::to_string(t + 1));
        fs::create_directories(overlay, error);
        std::string why;
        // The copies take the fixed names the game looks up, whatever the given files are called.
        // The gameplay file is copied only if one was given; without it the overlay has none and
        // the shipped one is found.
        if (!CopyFile(tunings[t], overlay / "TuningValues.csv", why) ||
            (!options.gameplay.empty() && !CopyFile(options.gameplay, overlay / "Gameplay.json", why))) {
            std::cerr << "balance: " << why << '\n';
            return 1;
        }
        std::vector<std::pair<fs::path, fs::path>> copies = {{fs::absolute(overlay / "TuningValues.csv"), tunings[t]}};
        if (!options.gameplay.empty()) copies.emplace_back(fs::absolute(overlay / "Gameplay.json"), options.gameplay);
        if (const std::string refused = CheckOverlay(fs::absolute(overlay), copies); !refused.empty()) {
            std::cerr << "balance: " << refused << '\n';
            return 1;
        }
        overlays.push_back(fs::absolute(overlay));
    }

    // The N players of a tuning are shared out among the profiles, the first profiles taking one
    // more when N does not divide evenly; every tuning gets the same players.
    const auto profileCount = static_cast<int>(profiles.size());
    // 100 players over 3 profiles give 100 / 3 = 33 each and a remainder of 1, so index 0 gets 34
    // and the others 33. The shares always add up to --players.
    const auto playersOf = [&](int index) {
        return options.players / profileCount + (index < options.players % profileCount ? 1 : 0);
    };
    std::vector<Job> jobs;
    for (std::size_t t = 0; t < tunings.size(); ++t)
        for (int index = 0; index < profileCount; ++index)
            for (int p = 1; p <= playersOf(index); ++p) {
                const std::string& profile = profiles[static_cast<std::size_t>(index)];
                Job job;
                job.tuning = t;
                job.profile = profile;
                job.player = p;
                // Work files carry the tuning's number and logs its label: player 3 of casual in
                // the first tuning gets 1-casual-3.csv and 1-casual-3.db, but
                // TuningValues-casual-3.log if the file is TuningValues.csv.
                const std::string name = std::to_string(t + 1) + "-" + profile + "-" + std::to_string(p);
                job.rows = work / (name + ".csv");
                job.save = work / (name + ".db");
                job.log = logs / (labels[t] + "-" + profile + "-" + std::to_string(p) + ".log");
                jobs.push_back(std::move(job));
            }

    const int parallel = std::max(1, options.jobs > 0 ? options.jobs : Cores());
    const bool bar = isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Maps each live worker to its place in jobs. A job raises done once, either when it cannot be
    // started or when its process is collected, and the loop below is finished when done reaches
    // the job count.
    std::map<pid_t, std::size_t> running;
    std::vector<std::string> failures;
    std::size_t next = 0, done = 0;
    if (bar) ShowProgress(0, jobs.size(), "players", 0.0);
    while (done < jobs.size()) {
        // Fills the free places first, then waits for a single worker to end; the next turn
        // refills the place it left.
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            const pid_t pid = Spawn(jobs[next], options, overlays[jobs[next].tuning]);
            if (pid < 0) {
                failures.push_back("cannot start a worker for " + jobs[next].log.stem().string());
                ++done;
            } else {
                running[pid] = next;
            }
            ++next;
        }
        // This happens when none of the starts in this turn succeeded. There is no child to wait
        // for, so the loop goes round to try the next jobs or to finish.
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto at = running.find(pid);
        if (at == running.end()) continue;
        const Job& job = jobs[at->second];
        // A worker ended by a signal has not exited in this sense and counts as failed too; its
        // exit status is read only when there is one.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back(job.log.stem().string() + " failed; see " + job.log.string());
        // The save is no longer needed, while the rows stay until they are read below.
        // replace_extension turns 1-casual-3.db into names such as 1-casual-3.analytics.db and
        // 1-casual-3.db-wal; a file that does not exist is no error.
        fs::remove(job.save, error);
        for (const char* beside : {".analytics.db", ".messaging.db", ".html", ".db-wal", ".db-shm", ".window.json"})
            fs::remove(fs::path(job.save).replace_extension(beside), error);
        running.erase(at);
        ++done;
        if (bar) ShowProgress(done, jobs.size(), "players", elapsed());
    }
    if (bar) std::cerr << '\n';

    // The runs in a fixed order (tuning, profile, player, run), whichever worker finished first.
    Zephyrcraft::BalanceData data;
    data.seed = options.seed;
    data.players = options.players;
    data.hours = options.hours;
    data.profiles = profiles;
    for (std::size_t t = 0; t < tunings.size(); ++t) {
        Zephyrcraft::BalanceTuning tuning;
        tuning.label = labels[t];
        tuning.file = tunings[t].string();
        // The first tuning keeps the plain name; with labels A-T and B-T the files are runs.csv
        // and runs.B-T.csv.
        tuning.runsCsv = t == 0 ? "runs.csv" : "runs." + labels[t] + ".csv";
        data.tunings.push_back(std::move(tuning));
    }
    for (const Job& job : jobs) {
        std::string why;
        std::vector<Zephyrcraft::BalanceRun> rows = ReadRows(job.rows, why);
        if (!why.empty() && std::find_if(failures.begin(), failures.end(), [&](const std::string& f) {
                                return f.rfind(job.log.stem().string(), 0) == 0;
                            }) == failures.end())
            failures.push_back(job.log.stem().string() + ": " + why);
        // Each job adds an entry, even an empty one, so jobs and players keep the same order. Rows
        // a failed worker wrote before it stopped are counted too, provided that every line
        // parses.
        auto& player = data.tunings[job.tuning].players[job.profile];
        player.push_back(std::move(rows));
    }
    std::string why;
    if (!Zephyrcraft::WriteBalanceOutputs(data, out, why)) {
        std::cerr << "balance: " << why << '\n';
        return 1;
    }
    // Reached only when the outputs were written; after a failure above the work folder is left in
    // place.
    fs::remove_all(work, error);
    for (const std::string& f : failures) std::cerr << "balance: " << f << '\n';
    std::cout << "balance: " << jobs.size() << " players (" << options.players << " a tuning) of "
              << options.hours << " h in " << FormatDuration(elapsed()) << " with " << parallel << " jobs; wrote "
              << (out / "report.html").string() << ", " << (out / "summary.json").string() << " and "
              << (out / "runs.csv").string() << '\n';
    return failures.empty() ? 0 : 1;
}

// The other end of Spawn: plays one player in this process and writes one line per run to the file
// that ReadRows parses.
int Worker(const WorkerOptions& options) {
    // The game's log goes to the worker's output, which the studio sends to the player's log file.
    const std::optional<Zephyrcraft::PlayerProfile> profile = Zephyrcraft::FindPlayerProfile(options.profile);
    if (!profile) {
        std::cerr << "balance-player: there is no profile \"" << options.profile << "\"\n";
        return 1;
    }
    std::ofstream rows(options.out, std::ios::binary | std::ios::trunc);
    if (!rows) {
        std::cerr << "balance-player: cannot write " << options.out << '\n';
        return 1;
    }
    std::error_code error;
    // A save left from before would carry its progress into the simulation, so the player starts
    // without one.
    fs::remove(options.save, error);
    Zephyrcraft::BalancePlayerOptions player;
    player.profile = *profile;
    player.player = options.player;
    player.seed = options.seed;
    player.hours = options.hours;
    player.save = options.save;
    std::string why;
    bool played = false;
    try {
        played = Zephyrcraft::PlayBalancePlayer(
            player, [&rows](const Zephyrcraft::BalanceRun& run) { rows << Zephyrcraft::WorkerLine(run) << '\n'; }, why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Buffered rows reach the file here, so a write error shows in the stream before the last line
    // turns it into the exit code.
    rows.flush();
    if (!played) {
        std::cerr << "balance-player: " << why << '\n';
        return 1;
    }
    return rows ? 0 : 1;
}

}  // namespace

void AddBalanceCommand(CLI::App& app) {
    auto* balance = app.add_subcommand(
        "balance",
        "The balance studio: simulated players play the real game headless for hours each; writes report.html, "
        "summary.json and runs.csv");
    // Shared with the callback because CLI11 fills the fields after this function has returned.
    auto options = std::make_shared<BalanceOptions>();
    balance->add_option("--players", options->players,
                        "Players of each tuning file, shared out among the profiles (default: " +
                            std::to_string(kDefaultPlayers) + ")")
        ->check(WholeNumberCheck(1));
    balance->add_option("--hours", options->hours, "Hours of play time for each player (default: 6)")
        ->check(CLI::PositiveNumber);
    balance->add_option("--tuning", options->tunings,
                        "A tuning table to play (give two or more to compare them side by side; default: the shipped "
                        "TuningValues.csv)")
        ->take_all();
    balance->add_option("--gameplay", options->gameplay, "A Gameplay.json to play instead of the shipped one");
    std::string profileNames;
    for (const auto& p : Zephyrcraft::PlayerProfiles()) profileNames += (profileNames.empty() ? "" : ", ") + p.name;
    balance->add_option("--profile", options->profiles,
                        "A player profile to simulate, again for more (" + profileNames + "; default: casual and keen)");
    balance->add_option("--seed", options->seed, "Seeds every player's chance: the same seed gives the same runs.csv (default: 1)")
        ->check(SeedCheck());
    balance->add_option("--jobs", options->jobs, "Players played at once (default: the core count, " + std::to_string(Cores()) + ")")
        ->check(WholeNumberCheck(1));
    balance->add_option("--out", options->out, std::string("The folder written (default: ") + kDefaultOut + ")");
    balance->callback([options] { ExitCode() = Balance(*options); });

    // One player, for the studio itself: not for a person to call.
    auto* worker = app.add_subcommand(kWorkerCommand, "");
    // An empty group keeps the subcommand out of CLI11's help.
    worker->group("");
    auto workerOptions = std::make_shared<WorkerOptions>();
    worker->add_option("--profile", workerOptions->profile)->required();
    worker->add_option("--player", workerOptions->player)->required();
    worker->add_option("--seed", workerOptions->seed)->required();
    worker->add_option("--hours", workerOptions->hours)->required();
    worker->add_option("--save", workerOptions->save)->required();
    worker->add_option("--out", workerOptions->out)->required();
    worker->callback([workerOptions] { ExitCode() = Worker(*workerOptions); });
}

}  // namespace zephyrcraft_app
