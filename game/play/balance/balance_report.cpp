/*
 * Turns the simulated players' runs into a folder of results: CSV files, summary.json, gnuplot
 * scripts with their data, and report.html with the pictures embedded. WriteBalanceOutputs drives
 * it, pairing tunings with profiles into a list of series that the helpers cut into bins, stages
 * and percentiles. A series' place in that list is the key shared by figures, checks, launch
 * tables and data block numbers, so code that builds one of them must keep the list's order.
 * Scripts and data reach the disk before gnuplot starts, and the HTML comes last, once the
 * pictures are read back.
 */
#include "game/play/balance/balance_report.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/html_text.hpp"
#include "game/play/balance/balance_analysis.hpp"
#include "game/play/balance/balance_profile.hpp"

// POSIX leaves this declaration to the program. It hands gnuplot the environment of this process.
extern char** environ;

namespace Zephyrcraft {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Indexed by profile, wrapping round: a seventh profile would get the first colour again.
constexpr std::array<const char*, 6> kProfileColours{"#1f6fb4", "#d6452a", "#2e9e44", "#8a56c2", "#c98b12", "#4a4a4a"};
// Compared letter for letter with a run's launchType. The position of a name here is also its
// column in the launch tables and its colour in the list below, so the two lists must keep the
// same order and length.
constexpr std::array<const char*, 4> kLaunchTypes{"Totally_Epic", "Epic", "Awesome", "Ok"};
constexpr std::array<const char*, 4> kLaunchColours{"#c0262d", "#e8871e", "#3a8fd6", "#7a7a7a"};
// Bins across the whole play time, whatever its length: 6 hours give bins of 10 minutes, 36 hours
// give bins of an hour.
constexpr int kBins = 36;

// One line of every plot: a tuning's players of one profile.
struct Series {
    // Names the series in the plot legends and the table heads; it carries the tuning's label only
    // when several tunings are compared.
    std::string title;
    // This index and the next point into the tunings and profiles of the BalanceData being
    // written.
    std::size_t tuning = 0;
    std::size_t profile = 0;
    // Borrowed from the BalanceData, one inner list of runs per player. The data must outlive the
    // series.
    const std::vector<std::vector<BalanceRun>>* players = nullptr;
    // Colour tells profiles apart and the dash tells tunings apart, so the same profile keeps its
    // colour under different tunings.
    const char* colour() const { return kProfileColours[profile % kProfileColours.size()]; }
    // Gnuplot counts dash types from 1, which is the solid line; the sixth tuning starts over at
    // 1.
    int dash() const { return static_cast<int>(tuning % 5) + 1; }
};

// A gnuplot string: single quotes, each inner one doubled.
std::string Quote(const std::string& text) {
    // The text it's comes out as 'it''s', which gnuplot reads back as one quote.
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Fixed notation without an exponent, cut at 63 characters by the buffer.
std::string Number(double v, int decimals = 3) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Hours(const std::optional<double>& h) { return h ? Number(*h, 2) : "—"; }

double Percentile(std::vector<double>& values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    std::size_t k = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(n)));
    // Ranks count from 1, so a fraction of 0 still has to land on the first value.
    k = std::clamp<std::size_t>(k, 1, n);
    return values[k - 1];
}

bool WriteText(const fs::path& file, const std::string& text, std::string& why) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a full disk shows up as a failure here and
    // not after the result is returned.
    out.close();
    if (!out) why = "cannot write " + file.string();
    return static_cast<bool>(out);
}

// A file that cannot be opened reads as an empty string, which the report treats as a missing
// picture.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs gnuplot on a script; its messages go to a file beside it. False when it cannot run or fails.
bool RunGnuplot(const fs::path& script, const fs::path& messages) {
    // The argument list wants pointers to writable characters, so the words live in strings of
    // their own, which must last until the spawn call is done.
    std::string program = "gnuplot", path = script.string();
    // The closing null marks the end of the arguments.
    std::vector<char*> argv{program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: standard output is opened on the file first, then standard error is made a
    // copy of it, so both streams land in the one file.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // Looks gnuplot up on the PATH. The result is the error number itself, not -1 with errno. A
    // program that cannot be run may instead show up as a child that exits with 127, which the
    // status test below also turns into false.
    const int error = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    // A signal can interrupt the wait while gnuplot is still drawing, so EINTR waits again; other
    // errors give up.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child killed by a signal has no exit code, so it must have exited normally before its code
    // is compared with 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Values per play-time bin: p10, median and p90 of what each run in the bin gives.
template <class Get>
std::string BinnedBlock(const Series& s, double hours, Get get) {
    // Runs of different players are pooled, so a player with more runs in a bin weighs more in it.
    std::vector<std::vector<double>> bins(kBins);
    for (const auto& player : *s.players)
        for (const BalanceRun& run : player) {
            const double h = run.playTimeSeconds / 3600.0;
            // With 6 hours of play, a run at 1.25 hours falls in bin 1.25 / 6 * 36 = 7.5, cut to
            // 7. The clamp puts a run at or past the end of play in the last bin, since 6 / 6 * 36
            // = 36 would be one too far.
            const int b = std::clamp(static_cast<int>(h / hours * kBins), 0, kBins - 1);
            bins[static_cast<std::size_t>(b)].push_back(get(run));
        }
    std::ostringstream block;
    block << "# " << s.title << "\n";
    for (int b = 0; b < kBins; ++b) {
        std::vector<double>& v = bins[static_cast<std::size_t>(b)];
        // An empty bin writes no row, so the plotted line runs straight from the bin before to the
        // bin after. It also keeps Percentile from getting an empty list.
        if (v.empty()) continue;
        // The middle of the bin stands for its runs: bin 7 of 6 hours is drawn at 7.5 * 6 / 36 =
        // 1.25 hours.
        const double mid = (b + 0.5) * hours / kBins;
        const double p10 = Percentile(v, 0.1), p50 = Percentile(v, 0.5), p90 = Percentile(v, 0.9);
        // The columns are time, 10th percentile, median and 90th percentile; the plot commands
        // pick them by number, so a new column belongs at the end.
        block << Number(mid, 4) << ' ' << Number(p10) << ' ' << Number(p50) << ' ' << Number(p90) << '\n';
    }
    // Two blank lines end a data set in gnuplot, and the next block then gets the next index.
    return block.str() + "\n\n";
}

// The settings shared by the scripts. With noenhanced, an underscore in a title such as
// Totally_Epic is printed as it stands instead of making a subscript. NaN is declared as the mark
// for missing data, which the data writers below rely on.
std::string Terminal(int width, int height) {
    return "set terminal svg size " + std::to_string(width) + "," + std::to_string(height) +
           " dynamic noenhanced font 'sans,13' background '#ffffff'\n"
           "set datafile missing 'NaN'\nset key outside right top box opaque\nset grid lc rgb '#dddddd'\n"
           "set border lc rgb '#555555'\n";
}

// A median line with its 10th-90th percentile band, one per series, over play time.
std::string BandPlot(const std::vector<Series>& series, const std::string& data, const std::string& ylabel, bool logY) {
    std::string gp = "set xlabel 'play time (hours)'\nset ylabel " + Quote(ylabel) + "\n";
    if (logY) gp += "set logscale y\n";
    std::string plot = "plot ";
    // Block i of the data file must belong to series i, so the caller has to append the blocks in
    // this same order.
    for (std::size_t i = 0; i < series.size(); ++i) {
        const Series& s = series[i];
        // Columns 2 and 4 bound the band. It is drawn before its median line, so the line lies on
        // top, and it has no title, so each series has one legend entry.
        plot += Quote(data) + " index " + std::to_string(i) + " using 1:2:4 with filledcurves fc rgb '" + s.colour() +
                "' fs transparent solid 0.15 noborder notitle, ";
        plot += Quote(data) + " index " + std::to_string(i) + " using 1:3 with lines lw 2.5 lc rgb '" + s.colour() +
                "' dt " + std::to_string(s.dash()) + " title " + Quote(s.title + " median (10th-90th band)") +
                (i + 1 < series.size() ? ", " : "\n");
    }
    return gp + plot;
}

// A picture waiting to be drawn. The name becomes the stem of its files and the key by which the
// report finds it. Data may stay empty when the plot has written its files itself.
struct Plot {
    std::string name, title, caption, script, data;
};

// The stages at which the launch types are compared: the first 10 minutes, to 1 hour, to 3
// hours, then each doubling, to the end of play.
std::vector<std::pair<double, double>> Stages(double hours) {
    std::vector<double> edges{0.0};
    for (double e : {1.0 / 6.0, 1.0, 3.0, 6.0, 12.0, 24.0, 48.0})
        if (e < hours) edges.push_back(e);
    edges.push_back(hours);
    std::vector<std::pair<double, double>> stages;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) stages.emplace_back(edges[i], edges[i + 1]);
    return stages;
}

// 1/6 becomes "10 min", 3 becomes "3 h" and 1.5 becomes "1.5 h".
std::string HoursName(double h) {
    if (h < 1.0) return Number(h * 60.0, 0) + " min";
    return (std::fabs(h - std::round(h)) < 1e-9 ? Number(h, 0) : Number(h, 1)) + " h";
}

std::string StageName(const std::pair<double, double>& s) {
    return (s.first == 0.0 ? std::string("0") : HoursName(s.first)) + " to " + HoursName(s.second);
}

// Median distance by launch type in each stage: [stage][type] = (median, runs).
std::vector<std::array<std::pair<double, std::size_t>, 4>> LaunchTable(const Series& s,
                                                                        const std::vector<std::pair<double, double>>& stages) {
    std::vector<std::array<std::vector<double>, 4>> values(stages.size());
    for (const auto& player : *s.players)
        for (const BalanceRun& run : player) {
            const double h = run.playTimeSeconds / 3600.0;
            for (std::size_t k = 0; k < stages.size(); ++k) {
                const bool last = k + 1 == stages.size();
                // A stage takes its lower edge and leaves its upper edge to the next, so a run at
                // exactly 1 hour counts once, in the stage that starts there. The last stage has
                // no successor, so it keeps its upper edge, with a small margin for rounding.
                if (h < stages[k].first || (last ? h > stages[k].second + 1e-9 : h >= stages[k].second)) continue;
                // A launch type that is not in the list adds to no column.
                for (std::size_t t = 0; t < kLaunchTypes.size(); ++t)
                    if (run.launchType == kLaunchTypes[t]) values[k][t].push_back(run.distance);
            }
        }
    std::vector<std::array<std::pair<double, std::size_t>, 4>> table(stages.size());
    for (std::size_t k = 0; k < stages.size(); ++k)
        for (std::size_t t = 0; t < 4; ++t) {
            auto& v = values[k][t];
            // NaN marks a cell without runs; its count of 0 is what the HTML table tests, while
            // the plot tests for NaN.
            table[k][t] = {v.empty() ? std::nan("") : Percentile(v, 0.5), v.size()};
        }
    return table;
}

std::string Status(const std::string& status) {
    // A status other than "pass" and "fail" is shown as UNKNOWN.
    const char* colour = status == "pass" ? "#1d7a34" : status == "fail" ? "#b3261e" : "#8a6d00";
    std::string word = status == "pass" ? "PASS" : status == "fail" ? "FAIL" : "UNKNOWN";
    return std::string("<span class=\"badge\" style=\"background:") + colour + "\">" + word + "</span>";
}

std::string Value(const std::optional<double>& v) {
    if (!v) return "not reached";
    // Whole figures lose their decimals: 20 prints as "20", 2.5 as "2.50".
    return std::fabs(*v - std::round(*v)) < 1e-9 ? Number(*v, 0) : Number(*v, 2);
}

}  // namespace

// Rows follow the order of the profiles asked for, then players, then runs, not the order of the
// map they are stored in. A profile that this tuning has no players for is left out.
std::string RunsCsvText(const BalanceTuning& tuning, const std::vector<std::string>& profiles) {
    std::string text = std::string(kRunsCsvHeader) + "\n";
    for (const std::string& profile : profiles) {
        const auto at = tuning.players.find(profile);
        if (at == tuning.players.end()) continue;
        for (const auto& player : at->second)
            for (const BalanceRun& run : player) text += RunsCsvLine(run) + "\n";
    }
    return text;
}

// Returns false with why as soon as a file cannot be written, leaving the files already written in
// place. A failing gnuplot is no such failure: the result is still true, and why then holds a
// message, so a caller should look at why on success too.
bool WriteBalanceOutputs(const BalanceData& data, const fs::path& folder, std::string& why) {
    std::error_code error;
    // The error code is not looked at: if the folder cannot be made, the first write into it fails
    // and gives the reason.
    fs::create_directories(folder, error);
    for (const BalanceTuning& tuning : data.tunings)
        if (!WriteText(folder / tuning.runsCsv, RunsCsvText(tuning, data.profiles), why)) return false;

    // Goes through the profiles within each tuning. Two tunings A and B with casual and keen give
    // A casual, A keen, B casual, B keen, as indices 0 to 3.
    std::vector<Series> series;
    for (std::size_t t = 0; t < data.tunings.size(); ++t)
        for (std::size_t p = 0; p < data.profiles.size(); ++p) {
            const auto at = data.tunings[t].players.find(data.profiles[p]);
            // A missing pair makes no series, so an index here cannot be worked out from the
            // tuning and profile numbers; use the fields kept in the series.
            if (at == data.tunings[t].players.end()) continue;
            Series s;
            s.title = data.tunings.size() > 1 ? data.tunings[t].label + " " + data.profiles[p] : data.profiles[p];
            s.tuning = t;
            s.profile = p;
            s.players = &at->second;
            series.push_back(s);
        }

    // ---- summary.json
    ordered_json summary;
    summary["seed"] = data.seed;
    summary["players_per_tuning"] = data.players;
    summary["hours"] = data.hours;
    summary["profiles"] = ordered_json::array();
    for (const std::string& name : data.profiles) {
        const std::optional<PlayerProfile> p = FindPlayerProfile(name);
        ordered_json j;
        j["name"] = name;
        // A profile that is not in the shipped list keeps its name but has no habits to describe.
        if (p) {
            j["description"] = p->description;
            j["runs_per_session"] = p->runsPerSession;
            j["hours_between_sessions"] = p->gapHours;
        }
        summary["profiles"].push_back(j);
    }
    summary["tunings"] = ordered_json::array();
    for (const BalanceTuning& t : data.tunings)
        summary["tunings"].push_back({{"label", t.label}, {"file", t.file}, {"runs_csv", t.runsCsv}});
    summary["results"] = ordered_json::array();
    std::vector<std::vector<TargetCheck>> checks;
    // Kept beside the checks, one entry per series, for the unlock plot and the HTML tables
    // further down.
    std::vector<std::vector<PlayerFigures>> figures;
    for (const Series& s : series) {
        std::vector<PlayerFigures> f;
        std::size_t runs = 0;
        for (const auto& player : *s.players) {
            f.push_back(FiguresOf(player));
            runs += player.size();
        }
        std::vector<TargetCheck> c = CheckTargets(data.profiles[s.profile], f, data.hours);
        ordered_json result;
        result["tuning"] = data.tunings[s.tuning].label;
        result["profile"] = data.profiles[s.profile];
        result["players"] = s.players->size();
        result["runs"] = runs;
        result["median_player"] = MedianPlayer(f);
        result["targets"] = ordered_json::array();
        // An unknown status counts against the result, the same as a fail.
        bool all = true;
        for (const TargetCheck& check : c) {
            ordered_json j;
            j["name"] = check.name;
            j["target"] = check.wording;
            j["limit"] = check.limit;
            // A moment the median player did not reach is written as null, so a reader can tell it
            // from a time of 0.
            j["median_player"] = check.value ? ordered_json(*check.value) : ordered_json(nullptr);
            j["status"] = check.status;
            all = all && check.status == "pass";
            result["targets"].push_back(j);
        }
        result["all_targets_pass"] = all;
        summary["results"].push_back(result);
        // The lists are moved away here, so nothing below in this loop may read them.
        checks.push_back(std::move(c));
        figures.push_back(std::move(f));
    }
    // Written before the plotting starts, so the figures are there even when the drawing fails.
    if (!WriteText(folder / "summary.json", summary.dump(2) + "\n", why)) return false;

    // ---- the plots, drawn by gnuplot in a folder of their own and embedded
    const fs::path plots = folder / "plots";
    // Clears the pictures, scripts and messages of an earlier report, which could otherwise lie
    // among the new ones.
    fs::remove_all(plots, error);
    fs::create_directories(plots, error);
    std::vector<Plot> list;
    const double H = data.hours;
    {
        Plot p{"distance", "Distance per run against play time",
               "The median run's distance of each profile, with the band from the 10th to the 90th percentile of the "
               "runs played at that time.", "", ""};
        for (const Series& s : series)
            p.data += BinnedBlock(s, H, [](const BalanceRun& r) { return std::max(1.0, static_cast<double>(r.distance)); });
        p.script = BandPlot(series, (plots / "distance.dat").string(), "distance (m, log scale)", true);
        list.push_back(p);
    }
    {
        Plot p{"coins", "Coins held against the price of the cheapest next upgrade",
               "One point a run, after its spending. Points far above the line of 20 prices are coins piling up: the "
               "player has nothing worth buying.", "", ""};
        std::string gp = "set xlabel 'price of the cheapest next upgrade (coins, log)'\nset ylabel 'coins held (log)'\n"
                         "set logscale xy\nset key left top\n";
        std::string plot = "plot ";
        for (std::size_t i = 0; i < series.size(); ++i) {
            std::size_t total = 0;
            for (const auto& player : *series[i].players) total += player.size();
            // Thins the cloud to keep the picture small. 10000 runs give 10000 / 3000 = 3, so one
            // run in three is drawn, about 3333 points; fewer than 6000 runs are drawn in full.
            const std::size_t every = std::max<std::size_t>(1, total / 3000);
            std::size_t n = 0;
            p.data += "# " + series[i].title + "\n";
            for (const auto& player : *series[i].players)
                for (const BalanceRun& r : player)
                    if (r.cheapestPrice > 0 && n++ % every == 0)
                        p.data += std::to_string(r.cheapestPrice) + ' ' + std::to_string(std::max(1, r.coins)) + '\n';
            // A block without a point would shift the later blocks' indices.
            p.data += "NaN NaN\n\n\n";
            // Points have no dash, so their shape tells the tunings apart. The comma always
            // follows, because the two reference lines come after the last series.
            plot += Quote((plots / "coins.dat").string()) + " index " + std::to_string(i) + " using 1:2 with points pt " +
                    std::to_string(series[i].tuning % 2 == 0 ? 7 : 5) + " ps 0.4 lc rgb '" + series[i].colour() +
                    "' title " + Quote(series[i].title) + ", ";
        }
        plot += "x with lines lw 1.5 lc rgb '#333333' dt 2 title 'one price', 20*x with lines lw 2 lc rgb '#b3261e' "
                "title '20 prices'\n";
        p.script = gp + "set xrange [90:*]\nset yrange [1:*]\n" + plot;
        list.push_back(p);
    }
    {
        Plot p{"tracks", "Each track's level against play time",
               "The median level of the launch-angle (ramp), jetpack (boost) and bonus tracks at each play time, with "
               "the 10th-90th percentile band; the tracks end at level 250.", "", ""};
        std::string gp = "set multiplot layout 1,3\nset key off\nset xlabel 'play time (hours)'\nset yrange [0:260]\n";
        const std::array<const char*, 3> names{"ramp", "boost", "bonus"};
        for (std::size_t k = 0; k < 3; ++k) {
            const fs::path file = plots / ("tracks-" + std::string(names[k]) + ".dat");
            std::string d;
            for (const Series& s : series)
                d += BinnedBlock(s, H, [k](const BalanceRun& r) {
                    return static_cast<double>(k == 0 ? r.rampLevel : k == 1 ? r.boostLevel : r.bonusLevel);
                });
            // Three panels need three data files, so they are written here and the plot's own data
            // stays empty; the loop that draws the plots then writes no data file for this one.
            if (!WriteText(file, d, why)) return false;
            gp += "set title " + Quote(std::string(names[k]) + " level") + "\n";
            // The panels share their colours and dashes, so one legend, in the last panel, serves
            // the three.
            if (k == 2) gp += "set key inside right bottom box opaque\n";
            gp += "plot ";
            for (std::size_t i = 0; i < series.size(); ++i) {
                gp += Quote(file.string()) + " index " + std::to_string(i) + " using 1:2:4 with filledcurves fc rgb '" +
                      series[i].colour() + "' fs transparent solid 0.15 noborder notitle, ";
                gp += Quote(file.string()) + " index " + std::to_string(i) + " using 1:3 with lines lw 2.5 lc rgb '" +
                      series[i].colour() + "' dt " + std::to_string(series[i].dash()) + " title " + Quote(series[i].title) +
                      (i + 1 < series.size() ? ", " : "\n");
            }
        }
        p.script = gp + "unset multiplot\n";
        list.push_back(p);
    }
    {
        Plot p{"unlocks", "Time to each unlock",
               "The median player's play time to each gear, each jetpack, world complete and all three tracks maxed, "
               "with the 10th to 90th percentile of the players; a milestone missing from a line was not reached by "
               "the median player in the hours played.", "", ""};
        std::string xtics = "set xtics (";
        // Numbers the milestones from 1 along the axis: gears, jetpacks, world complete, maxed.
        // The data below counts up in the same order, so a new milestone has to go into both
        // places.
        int x = 0;
        for (int g = 1; g <= kGearUnlocks; ++g) xtics += "'G" + std::to_string(g) + "' " + std::to_string(++x) + ", ";
        for (int j = 1; j <= kJetpackUnlocks; ++j) xtics += "'J" + std::to_string(j) + "' " + std::to_string(++x) + ", ";
        const int world = ++x;
        const int maxed = ++x;
        xtics += "'world' " + std::to_string(world) + ", 'maxed' " + std::to_string(maxed) + ") rotate by -60\n";
        std::string plot = "plot ";
        for (std::size_t i = 0; i < series.size(); ++i) {
            const std::vector<PlayerFigures>& f = figures[i];
            p.data += "# " + series[i].title + "\n";
            const auto add = [&](int at, auto get) {
                std::vector<std::optional<double>> v;
                for (const PlayerFigures& one : f) v.push_back(get(one));
                const Spread sp = SpreadOf(v);
                // Spreads the series about the tick so that their bars do not cover each other:
                // three series sit at -0.12, 0 and +0.12.
                const double shift = (static_cast<double>(i) - (static_cast<double>(series.size()) - 1) / 2) * 0.12;
                // A missing median becomes NaN, so that point is not drawn. A missing 90th
                // percentile instead becomes the end of play, so the bar runs to the full hours:
                // the slower players had not got there yet.
                p.data += Number(at + shift, 3) + ' ' + (sp.median ? Number(*sp.median) : "NaN") + ' ' +
                          (sp.p10 ? Number(*sp.p10) : "NaN") + ' ' + (sp.p90 ? Number(*sp.p90) : Number(H)) + '\n';
            };
            int at = 0;
            // A blank line parts the gears' line from the jetpacks' and theirs from the last two.
            for (int g = 0; g < kGearUnlocks; ++g) add(++at, [g](const PlayerFigures& o) { return o.gearHours[g]; });
            // One blank line breaks the drawn line but stays in the same data block; the two blank
            // lines after the last milestone start the next one.
            p.data += "\n";
            for (int j = 0; j < kJetpackUnlocks; ++j) add(++at, [j](const PlayerFigures& o) { return o.jetpackHours[j]; });
            p.data += "\n";
            add(++at, [](const PlayerFigures& o) { return o.worldCompleteHours; });
            add(++at, [](const PlayerFigures& o) { return o.allTracksMaxedHours; });
            p.data += "\n\n";
            plot += Quote((plots / "unlocks.dat").string()) + " index " + std::to_string(i) +
                    " using 1:2:3:4 with yerrorlines lw 2 pt 7 ps 0.7 lc rgb '" + series[i].colour() + "' dt " +
                    std::to_string(series[i].dash()) + " title " + Quote(series[i].title) +
                    (i + 1 < series.size() ? ", " : "\n");
        }
        p.script = xtics + "set xrange [0:" + std::to_string(x + 1) + "]\nset yrange [0:" + Number(H * 1.05, 2) +
                   "]\nset ylabel 'play time (hours)'\nset key left top\n" + plot;
        list.push_back(p);
    }
    {
        Plot p{"idle", "Seconds of each run without input",
               "From the start button to the collect, the seconds the player's finger is off the screen (the slide, "
               "the flight without fuel, the slide-out, the count-ups): median and 10th-90th band.", "", ""};
        for (const Series& s : series) p.data += BinnedBlock(s, H, [](const BalanceRun& r) { return r.idleSeconds; });
        p.script = BandPlot(series, (plots / "idle.dat").string(), "seconds without input", false);
        list.push_back(p);
    }
    const std::vector<std::pair<double, double>> stages = Stages(H);
    // Read as [series][stage][type], by both the plot and the table at the end of the report.
    std::vector<std::vector<std::array<std::pair<double, std::size_t>, 4>>> launch;
    for (const Series& s : series) launch.push_back(LaunchTable(s, stages));
    {
        Plot p{"launch", "Distance by launch type at several stages",
               "The median distance of the runs of each launch quality in each stage of play, one panel a profile "
               "(tunings dashed apart). Lines far apart: the tap still matters.", "", ""};
        // The stages sit at 0, 1, 2 and so on, and the range leaves 0.3 free on either side: four
        // stages end at 4 - 0.7 = 3.3.
        std::string gp = "set multiplot layout 1," + std::to_string(data.profiles.size()) +
                         "\nset logscale y\nset ylabel 'median distance (m, log)'\nset xrange [-0.3:" +
                         Number(static_cast<double>(stages.size()) - 0.7, 1) + "]\nset key inside left top box opaque\n";
        std::string xtics = "set xtics (";
        for (std::size_t k = 0; k < stages.size(); ++k)
            xtics += Quote(StageName(stages[k])) + " " + std::to_string(k) + (k + 1 < stages.size() ? ", " : ")\n");
        gp += xtics;
        // Counts the blocks across the panels, since they share one data file. It moves on once
        // per line drawn, in the same pass that appends that line's data, which keeps the two in
        // step.
        std::size_t block = 0;
        for (std::size_t pi = 0; pi < data.profiles.size(); ++pi) {
            gp += "set title " + Quote(data.profiles[pi]) + "\nplot ";
            bool any = false;
            for (std::size_t i = 0; i < series.size(); ++i) {
                if (series[i].profile != pi) continue;
                for (std::size_t t = 0; t < 4; ++t) {
                    p.data += "# " + series[i].title + " " + kLaunchTypes[t] + "\n";
                    for (std::size_t k = 0; k < stages.size(); ++k) {
                        const double m = launch[i][k][t].first;
                        // The stage is written even without runs, so that a block always has rows
                        // and keeps its index.
                        p.data += std::to_string(k) + ' ' + (std::isnan(m) ? std::string("NaN") : Number(m)) + '\n';
                    }
                    p.data += "\n\n";
                    gp += std::string(any ? ", " : "") + Quote((plots / "launch.dat").string()) + " index " +
                          std::to_string(block++) + " using 1:2 with linespoints lw 2 pt 7 lc rgb '" + kLaunchColours[t] +
                          "' dt " + std::to_string(series[i].dash()) + " title " +
                          Quote((data.tunings.size() > 1 ? data.tunings[series[i].tuning].label + " " : std::string()) +
                                kLaunchTypes[t]);
                    any = true;
                }
            }
            // A profile without series still draws an empty plot; otherwise the next profile would
            // slip into its panel.
            gp += any ? "\n" : "NaN notitle\n";
        }
        p.script = gp + "unset multiplot\n";
        list.push_back(p);
    }
    bool gnuplot = true;
    std::vector<std::string> svgs;
    for (Plot& p : list) {
        const int width = (p.name == "tracks" || p.name == "launch") ? 1500 : 1100;
        const fs::path svg = plots / (p.name + ".svg");
        const fs::path script = plots / (p.name + ".gp");
        // The output must be set before the plot command. Paths are written as the folder was
        // given, so with a relative folder the script has to be run from the same working
        // directory.
        std::string text = Terminal(width, 520) + "set output " + Quote(svg.string()) + "\n" + p.script;
        if (!p.data.empty() && !WriteText(plots / (p.name + ".dat"), p.data, why)) return false;
        if (!WriteText(script, text, why)) return false;
        std::string picture;
        // After the first failure gnuplot is not started again, but the remaining scripts and data
        // are still written and can be run by hand.
        if (gnuplot && RunGnuplot(script, plots / (p.name + ".log"))) picture = ReadText(svg);
        else gnuplot = false;
        // The picture goes in as it is, less its XML prologue.
        if (const std::size_t at = picture.find("<svg"); at != std::string::npos) picture = picture.substr(at);
        // Added for failed pictures too, as an empty string, so that picture i belongs to plot i.
        svgs.push_back(picture);
    }

    // ---- report.html
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Zephyrcraft balance report</title>\n"
            "<style>\nbody{font-family:sans-serif;margin:24px auto;max-width:1540px;color:#222;background:#fafafa}\n"
            "h1{margin-bottom:4px}h2{margin-top:36px;border-bottom:2px solid #ddd;padding-bottom:4px}\n"
            "table{border-collapse:collapse;margin:12px 0;background:#fff}td,th{border:1px solid #ccc;padding:4px 8px;"
            "text-align:right}th{background:#eef2f7}td.l,th.l{text-align:left}\n"
            ".badge{color:#fff;border-radius:4px;padding:1px 6px;font-size:12px;font-weight:bold;margin-left:6px}\n"
            ".plot{background:#fff;border:1px solid #ddd;padding:8px;margin:8px 0}.plot svg{max-width:100%;height:auto}\n"
            "p.note{color:#555}\n</style>\n</head>\n<body>\n";
    html << "<h1>Zephyrcraft balance report</h1>\n<p class=\"note\">" << data.players << " simulated players a tuning, shared out among the profiles, " << Number(H, 2) << " hours of play each, seed " << data.seed
         << ". Every run was played by the real game, headless, through its own buttons.</p>\n";
    html << "<table><tr><th class=\"l\">tuning</th><th class=\"l\">file</th><th class=\"l\">runs</th></tr>\n";
    for (const BalanceTuning& t : data.tunings)
        html << "<tr><td class=\"l\">" << engine::EscapeHtml(t.label) << "</td><td class=\"l\">" << engine::EscapeHtml(t.file)
             << "</td><td class=\"l\">" << engine::EscapeHtml(t.runsCsv) << "</td></tr>\n";
    html << "</table>\n<table><tr><th class=\"l\">profile</th><th class=\"l\">how it plays</th></tr>\n";
    for (const std::string& name : data.profiles) {
        const std::optional<PlayerProfile> p = FindPlayerProfile(name);
        html << "<tr><td class=\"l\">" << engine::EscapeHtml(name) << "</td><td class=\"l\">" << engine::EscapeHtml(p ? p->description : "")
             << "</td></tr>\n";
    }
    html << "</table>\n";

    html << "<h2>Targets</h2>\n<p class=\"note\">Each figure is the median player's. UNKNOWN: the moment was not reached "
            "in the hours played, which are fewer than the target's.</p>\n<table><tr><th class=\"l\">target</th><th>limit</th>";
    for (const Series& s : series) html << "<th>" << engine::EscapeHtml(s.title) << "</th>";
    html << "</tr>\n";
    // The first series names the rows, and the others are read by the same position, so
    // CheckTargets has to give the same targets in the same order for every profile. With no
    // series, the table has just its head.
    if (!checks.empty())
        for (std::size_t c = 0; c < checks.front().size(); ++c) {
            html << "<tr><td class=\"l\">" << engine::EscapeHtml(checks.front()[c].wording) << " <small>(" << checks.front()[c].name
                 << ")</small></td><td>" << engine::EscapeHtml(checks.front()[c].limit) << "</td>";
            for (std::size_t i = 0; i < series.size(); ++i)
                html << "<td>" << (checks[i][c].limit != checks.front()[c].limit ? engine::EscapeHtml(checks[i][c].limit) + ": " : "")
                     << Value(checks[i][c].value) << Status(checks[i][c].status) << "</td>";
            html << "</tr>\n";
        }
    html << "</table>\n";

    // Places a plot by name, so the order in the report is free of the order in which the plots
    // were built. An empty picture becomes a note in its place.
    const auto plot = [&](const std::string& name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].name != name) continue;
            html << "<h2>" << engine::EscapeHtml(list[i].title) << "</h2>\n<p class=\"note\">" << engine::EscapeHtml(list[i].caption) << "</p>\n";
            if (svgs[i].empty())
                html << "<p><b>No picture: gnuplot did not run (is it installed?).</b></p>\n";
            else
                html << "<div class=\"plot\">" << svgs[i] << "</div>\n";
        }
    };
    plot("distance");
    plot("coins");
    plot("tracks");
    plot("unlocks");
    html << "<table><tr><th class=\"l\">milestone (hours of play)</th>";
    for (const Series& s : series) html << "<th>" << engine::EscapeHtml(s.title) << "<br>10th / median / 90th</th>";
    html << "</tr>\n";
    // Takes the same spread across players as the unlock plot, so the table gives in numbers what
    // the bars show, with a dash where the plot has no value.
    const auto unlockRow = [&](const std::string& name, auto get) {
        html << "<tr><td class=\"l\">" << name << "</td>";
        for (std::size_t i = 0; i < series.size(); ++i) {
            std::vector<std::optional<double>> v;
            for (const PlayerFigures& one : figures[i]) v.push_back(get(one));
            const Spread sp = SpreadOf(v);
            html << "<td>" << Hours(sp.p10) << " / <b>" << Hours(sp.median) << "</b> / " << Hours(sp.p90) << "</td>";
        }
        html << "</tr>\n";
    };
    for (int g = 0; g < kGearUnlocks; ++g)
        unlockRow("gear " + std::to_string(g + 1), [g](const PlayerFigures& o) { return o.gearHours[g]; });
    for (int j = 0; j < kJetpackUnlocks; ++j)
        unlockRow("jetpack " + std::to_string(j + 1), [j](const PlayerFigures& o) { return o.jetpackHours[j]; });
    unlockRow("world complete", [](const PlayerFigures& o) { return o.worldCompleteHours; });
    unlockRow("all tracks maxed", [](const PlayerFigures& o) { return o.allTracksMaxedHours; });
    html << "</table>\n<p class=\"note\">—: not reached in the hours played.</p>\n";
    plot("idle");
    plot("launch");
    html << "<table><tr><th class=\"l\">series</th><th class=\"l\">stage</th>";
    for (const char* t : kLaunchTypes) html << "<th>" << t << "<br>median m (runs)</th>";
    html << "</tr>\n";
    for (std::size_t i = 0; i < series.size(); ++i)
        for (std::size_t k = 0; k < stages.size(); ++k) {
            html << "<tr><td class=\"l\">" << engine::EscapeHtml(series[i].title) << "</td><td class=\"l\">" << StageName(stages[k])
                 << "</td>";
            for (std::size_t t = 0; t < 4; ++t) {
                const auto& [m, n] = launch[i][k][t];
                // The count is tested before the median is printed, because the median of an empty
                // cell is NaN.
                html << "<td>" << (n == 0 ? std::string("—") : Number(m, 0) + " (" + std::to_string(n) + ")") << "</td>";
            }
            html << "</tr>\n";
        }
    html << "</table>\n</body>\n</html>\n";
    if (!WriteText(folder / "report.html", html.str(), why)) return false;
    // The one case where why is set although the result is true.
    if (!gnuplot) why = "gnuplot did not run: report.html has no plots";
    return true;
}

}  // namespace Zephyrcraft
