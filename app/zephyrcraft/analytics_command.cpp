// `zephyrcraft analytics summary`: what the local analytics store holds, for support and balance.
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/zephyrcraft/commands.hpp"
#include "services/analytics/local_analytics_service.hpp"
#include "services/store/side_store.hpp"

namespace zephyrcraft_app {

namespace {

struct AnalyticsOptions {
    std::string save;
    bool json = false;
};

// Prints three blocks, and a block with no entries still shows its heading. WriteAnalyticsJson
// gives the same figures for programs, and adds each session's start.
void PrintText(const Zephyrcraft::AnalyticsSummary& s) {
    std::cout << "events:\n";
    for (const auto& e : s.events) std::cout << "  " << std::setw(8) << e.count << "  " << e.name << '\n';
    std::cout << "sessions:\n";
    for (const auto& session : s.sessions) {
        // std::fixed and the precision of 1 stay set on std::cout after this line, so the values
        // below switch back to the default format with 6 digits; without that a mean of 0.25 would
        // print with one decimal.
        std::cout << "  " << session.id << "  " << std::fixed << std::setprecision(1) << session.Length() << " s  "
                  << session.events << " events\n";
    }
    std::cout << "values:\n";
    for (const auto& p : s.parameters) {
        std::cout << "  " << p.event << " / " << p.name << " (" << p.type << "): count " << p.count << ", sum "
                  << std::defaultfloat << std::setprecision(6) << p.sum << ", mean " << p.Mean() << '\n';
    }
}

}  // namespace

// Lies outside the unnamed namespace, so code elsewhere can link to it and write the same object
// to any stream.
void WriteAnalyticsJson(const Zephyrcraft::AnalyticsSummary& s, std::ostream& to) {
    // The three arrays are created up front, so an empty store still yields all the keys, each
    // with [].
    nlohmann::json out{{"events", nlohmann::json::array()}, {"sessions", nlohmann::json::array()},
                       {"values", nlohmann::json::array()}};
    for (const auto& e : s.events) out["events"].push_back({{"name", e.name}, {"count", e.count}});
    for (const auto& session : s.sessions) {
        out["sessions"].push_back({{"id", session.id},
                                   {"started", session.started},
                                   {"length", session.Length()},
                                   {"events", session.events}});
    }
    for (const auto& p : s.parameters) {
        out["values"].push_back({{"event", p.event},
                                 {"name", p.name},
                                 {"type", p.type},
                                 {"count", p.count},
                                 {"sum", p.sum},
                                 {"mean", p.Mean()}});
    }
    to << out.dump(2) << '\n';
}

void AddAnalyticsCommand(CLI::App& app) {
    auto* analytics = app.add_subcommand("analytics", "Read the analytics the game stored beside a save");
    analytics->require_subcommand(1);
    auto options = std::make_shared<AnalyticsOptions>();
    auto* summary = analytics->add_subcommand(
        "summary", "Counts per event name, the sessions with their lengths, and the sums and means of the values");
    summary->add_option("--save", options->save, "The save file whose analytics to read (default: the user's save)")->check(SaveOptionCheck());
    summary->add_flag("--json", options->json, "Print one JSON object instead of text");
    summary->callback([options] {
        // Reading or printing may throw; the message then goes to stderr and the exit code becomes
        // 1, so the error does not escape into the parser.
        try {
            // An empty --save is passed to SavePath as it is, and BesideSave then turns the save's
            // path into that of the analytics store.
            auto result = Zephyrcraft::SummarizeAnalytics(Zephyrcraft::BesideSave(SavePath(options->save), "analytics"));
            options->json ? WriteAnalyticsJson(result, std::cout) : PrintText(result);
        } catch (const std::exception& e) {
            std::cerr << "analytics: " << e.what() << '\n';
            ExitCode() = 1;
        }
    });
}

}  // namespace zephyrcraft_app
