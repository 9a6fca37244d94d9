#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/analytics/analytics_service.hpp"

namespace Zephyrcraft {

class Database;

// The desktop's analytics service: every event (name, parameters with their types, time and the
// session's id) goes into a SQLite file beside the save. The main thread only queues an event; a
// writer thread of the service writes what is queued in one transaction as soon as it is there,
// so a frame never waits for the disk and a crash loses at most the events still in the queue.
class LocalAnalyticsService : public AnalyticsService {
public:
    // Runs a call on the main thread (the world's main-thread queue); empty runs it where it is.
    using Poster = std::function<void(std::function<void()>)>;
    // Seconds since the Unix epoch.
    using Clock = std::function<double()>;

    // Opens (or creates) the store; raises StoreError when it cannot. ":memory:" keeps nothing.
    explicit LocalAnalyticsService(std::filesystem::path store, Poster poster = {}, Clock clock = {});
    // Writes everything still queued, then stops the writer.
    ~LocalAnalyticsService() override;
    LocalAnalyticsService(const LocalAnalyticsService&) = delete;
    LocalAnalyticsService& operator=(const LocalAnalyticsService&) = delete;

    void CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    // Writes the player's personal-data page (every stored event, as HTML) beside the store and
    // answers its file address; a page that cannot be written answers the reason.
    void RequestDataUrl(UrlHandler onUrl, FailureHandler onFailure) override;

    // Waits until everything queued before the call is written.
    void Flush();
    // This run's session id: 32 hexadecimal characters from the system's random source.
    const std::string& SessionId() const { return sessionId_; }
    const std::filesystem::path& StorePath() const { return store_; }
    // Where the personal-data page is written.
    std::filesystem::path DataPagePath() const;

private:
    struct Pending {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        double time = 0.0;
    };
    using Task = std::function<void(Database&)>;

    void WriterLoop();

    std::filesystem::path store_;
    Poster poster_;
    Clock clock_;
    std::string sessionId_;
    double sessionStart_ = 0.0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Pending> queue_;
    std::deque<Task> tasks_;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t writtenCount_ = 0;
    bool stopping_ = false;
    std::string openError_;
    bool opened_ = false;
    std::thread writer_;
};

// What a store holds, summed up for support and balance.
struct AnalyticsSummary {
    struct EventCount {
        std::string name;
        std::int64_t count = 0;
    };
    struct Session {
        std::string id;
        double started = 0.0;
        double ended = 0.0;
        std::int64_t events = 0;
        double Length() const { return ended - started; }
    };
    struct Parameter {
        std::string event;
        std::string name;
        std::string type;
        std::int64_t count = 0;
        double sum = 0.0;
        double Mean() const { return count ? sum / static_cast<double>(count) : 0.0; }
    };
    std::vector<EventCount> events;      // by name
    std::vector<Session> sessions;       // oldest first
    std::vector<Parameter> parameters;   // numeric parameters, by event then name
};

// Reads a store without changing it; raises StoreError naming the file when it is missing or
// not a store.
AnalyticsSummary SummarizeAnalytics(const std::filesystem::path& store);

// Every stored event as a small standalone HTML page (texts escaped).
std::string AnalyticsDataPage(const std::filesystem::path& store);
// The same page from an open store.
std::string DataPage(Database& db);

}  // namespace Zephyrcraft
