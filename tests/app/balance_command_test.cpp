// `zephyrcraft balance` as a designer runs it: worker processes for the players, the three files
// in the output folder, the same runs.csv for a seed whatever --jobs, and a report that opens in
// a real browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRunner;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A short study: by default two players (one a profile of the two), two runs' play each.
ProcessRunner::Result Balance(const fs::path& out, int jobs, std::vector<std::string> extra = {},
                              const std::string& players = "2", const std::string& hours = "0.015") {
    std::vector<std::string> args = {ZC_APP_BINARY, "balance", "--players", players, "--hours", hours,
                                     "--seed",      "4",       "--jobs",    std::to_string(jobs), "--out", out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return ProcessRunner::Run(args);
}

TEST(BalanceCommand, WritesItsThreeFilesWithEveryProfilesRuns) {
    testsupport::TempDir dir("zc_balance");
    const ProcessRunner::Result r = Balance(dir / "out", 2);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Off a terminal the command says one line at the end and nothing else: the game's log went
    // to the players' log files.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.rfind("balance: 2 players", 0), 0u) << r.out;
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "report.html"));
    EXPECT_FALSE(fs::is_empty(dir / "out" / "logs"));

    std::istringstream lines(ReadFile(dir / "out" / "runs.csv"));
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header,
              "player,profile,session,run,play_time_s,launch_type,distance,reward,collect,coins,ramp_level,boost_level,"
              "bonus_level,gears,jetpacks,ads");
    int casual = 0, keen = 0;
    while (std::getline(lines, line)) {
        casual += line.find(",casual,") != std::string::npos;
        keen += line.find(",keen,") != std::string::npos;
    }
    EXPECT_GT(casual, 1);
    EXPECT_GT(keen, 1);

    const nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "out" / "summary.json"));
    ASSERT_EQ(summary["results"].size(), 2u);
    for (const auto& result : summary["results"]) {
        EXPECT_TRUE(result["median_player"].contains("upgrades_in_first_10_minutes"));
        EXPECT_TRUE(result["median_player"].contains("all_tracks_maxed_hours"));
        EXPECT_EQ(result["targets"].size(), 9u);
        for (const auto& target : result["targets"])
            EXPECT_TRUE(target["status"] == "pass" || target["status"] == "fail" || target["status"] == "unknown");
    }
}

TEST(BalanceCommand, TheSameSeedWritesTheSameRunsWhateverTheJobs) {
    testsupport::TempDir dir("zc_balance_jobs");
    // Two keen players of one run each: one worker after the other, or both at once.
    const ProcessRunner::Result one = Balance(dir / "one", 1, {"--profile", "keen"}, "2", "0.005");
    ASSERT_EQ(one.exitCode, 0) << one.out;
    const ProcessRunner::Result two = Balance(dir / "two", 2, {"--profile", "keen"}, "2", "0.005");
    ASSERT_EQ(two.exitCode, 0) << two.out;
    const std::string runs = ReadFile(dir / "one" / "runs.csv");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 3) << runs;
    EXPECT_EQ(ReadFile(dir / "two" / "runs.csv"), runs);
    EXPECT_EQ(ReadFile(dir / "two" / "summary.json"), ReadFile(dir / "one" / "summary.json"));
}

TEST(BalanceCommand, TwoTuningFilesArePlayedSideBySideEachWithItsOwnRunsTable) {
    testsupport::TempDir dir("zc_balance_ab");
    // B makes the ramp's upgrades all but free: the same players reach more ramp levels.
    std::string table = ReadFile(fs::path(ZC_SOURCE_DIR) / "assets" / "TuningValues.csv");
    const std::string step = "LAUNCH_UPDATE_COIN_VALUE (ramp price step),";
    const std::size_t at = table.find(step);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = table.find('\n', at);
    table.replace(at, end - at, step + "1");
    std::ofstream(dir / "cheap.csv") << table;
    const ProcessRunner::Result r =
        Balance(dir / "out", 2,
                {"--profile", "keen", "--tuning", (fs::path(ZC_SOURCE_DIR) / "assets" / "TuningValues.csv").string(),
                 (dir / "cheap.csv").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "out" / "summary.json"));
    ASSERT_EQ(summary["tunings"].size(), 2u);
    EXPECT_EQ(summary["tunings"][1]["runs_csv"], "runs.cheap.csv");
    const auto lastRamp = [](const std::string& csv) {
        const std::string last = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
        std::vector<std::string> cells;
        std::stringstream in(last);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        return std::stoi(cells.at(10));
    };
    EXPECT_GT(lastRamp(ReadFile(dir / "out" / "runs.cheap.csv")), lastRamp(ReadFile(dir / "out" / "runs.csv")));
    // Both tunings are in every plot's key.
    const std::string html = ReadFile(dir / "out" / "report.html");
    EXPECT_NE(html.find("cheap keen"), std::string::npos);
    EXPECT_NE(html.find("TuningValues keen"), std::string::npos);
}

TEST(BalanceCommand, RefusesAProfileThatDoesNotExistAndFewerPlayersThanProfiles) {
    testsupport::TempDir dir("zc_balance_bad");
    ProcessRunner::Result r = Balance(dir / "out", 1, {"--profile", "speedrunner"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("there is no profile \"speedrunner\""), std::string::npos) << r.out;
    // The players are shared out among the profiles: each needs one at least.
    r = Balance(dir / "out", 1, {}, "1");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("--players 1 cannot be shared out among 2 profiles"), std::string::npos) << r.out;
}

// A designer file the game would refuse is refused once, naming the file given, before any player
// is started (not a failure of every worker).
TEST(BalanceCommand, RefusesAMalformedGameplayOrTuningFileBeforeAnyPlayerStarts) {
    testsupport::TempDir dir("zc_balance_files");
    std::string gameplay = ReadFile(fs::path(ZC_SOURCE_DIR) / "assets" / "Gameplay.json");
    gameplay.replace(gameplay.find("\"ramp\":"), 7, "\"rampe\":");
    std::ofstream(dir / "Gameplay.json", std::ios::binary) << gameplay;
    std::ofstream(dir / "Tuning.csv", std::ios::binary)
        << ReadFile(fs::path(ZC_SOURCE_DIR) / "assets" / "TuningValues.csv").substr(0, 40);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--gameplay", (dir / "Gameplay.json").string()}, "balance: " + (dir / "Gameplay.json").string() + ": ramp: missing"},
        {{"--tuning", (dir / "Tuning.csv").string()}, "balance: " + (dir / "Tuning.csv").string() + ": line "},
    };
    for (const auto& c : cases) {
        ProcessRunner::Result r = Balance(dir / "out", 1, c.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_empty(dir / "out" / "logs")) << "a player was started";
    }
}

TEST(BalanceReport, OpensInARealBrowserWithItsPlotsDrawn) {
    const std::string chromium = ProcessRunner::FindOnPath("chromium");
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
    if (ProcessRunner::FindOnPath("gnuplot").empty()) GTEST_SKIP() << "gnuplot is not installed";
    testsupport::TempDir dir("zc_balance_browser");
    const ProcessRunner::Result r = Balance(dir / "out", 2, {}, "2", "0.008");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string html = ReadFile(dir / "out" / "report.html");
    // Self-contained: six pictures inline, nothing fetched.
    std::size_t svgs = 0;
    for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++svgs;
    EXPECT_EQ(svgs, 6u);
    EXPECT_EQ(html.find("src=\"http"), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);

    const fs::path shot = dir / "report.png";
    std::vector<std::string> args = {chromium, "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                     "--user-data-dir=" + (dir / "profile").string(), "--window-size=1400,3000",
                                     "--screenshot=" + shot.string(), "file://" + (dir / "out" / "report.html").string()};
    if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    const ProcessRunner::Result browser = ProcessRunner::Run(args, {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(browser.exitCode, 0) << browser.out;
    ASSERT_TRUE(fs::is_regular_file(shot)) << browser.out;
    // A page of tables and plots, not a blank or an error page: a plain white page of that size
    // compresses to a few kilobytes.
    EXPECT_GT(fs::file_size(shot), 100u * 1024u);
    // Kept where asked, to be looked at.
    if (const char* keep = std::getenv("ZC_BALANCE_REPORT_SHOT")) {
        std::error_code ignored;
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing, ignored);
    }
}

}  // namespace
