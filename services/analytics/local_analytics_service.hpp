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
#include "services/store/side_store.hpp"

namespace engine {
class SqliteDatabase;
}  // namespace engine

namespace Zephyrcraft {


// How much the analytics store may hold and how much room it leaves the save.
struct AnalyticsStoreOptions {
    // The store keeps under this many bytes in use: past it, the oldest events go first (a run
    // adds about 500 bytes, so the default keeps some 8,000 runs).
    std::uint64_t maxStoreBytes = 4u << 20;
    // Events older than this many days go when the store opens; 0 keeps them whatever their age.
    double maxAgeDays = 365.0;
    // Nothing is written while the file system has less than this free, so the save always has
    // room. Larger than the messaging store's: analytics are the first to stop on a full disk.
    std::uint64_t reserveBytes = 8u << 20;
    // How the free room is read (statvfs unless given) and how often at most.
    DiskReserve::FreeSpace freeSpace;
    std::chrono::milliseconds freeSpaceInterval{1000};
};

// The desktop's analytics service: every event (name, parameters with their types, time and the
// session's id) goes into a SQLite file beside the save. The main thread only queues an event; a
// writer thread of the service writes what is queued in one transaction as soon as it is there,
// so a frame never waits for the disk and a crash loses at most the events still in the queue.
// The store never stops the game: a damaged or foreign file is set aside (with a warning) and a
// new one made; a store that cannot be made, a failed write or a nearly full disk drops events.
class LocalAnalyticsService : public AnalyticsService {
public:
    // Runs a call on the main thread (the world's main-thread queue); empty runs it where it is.
    using Poster = std::function<void(std::function<void()>)>;
    // Seconds since the Unix epoch.
    using Clock = std::function<double()>;

    // Opens (or creates) the store, pruned to the options' bounds; ":memory:" keeps nothing. Logs
    // a warning when the file had to be set aside or no store can be had (this run then records
    // nothing).
    explicit LocalAnalyticsService(std::filesystem::path store, Poster poster = {}, Clock clock = {},
                                   AnalyticsStoreOptions options = {});
    // Writes everything still queued, then stops the writer.
    ~LocalAnalyticsService() override;
    LocalAnalyticsService(const LocalAnalyticsService&) = delete;
    LocalAnalyticsService& operator=(const LocalAnalyticsService&) = delete;

    void CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    // Writes the player's personal-data page (every stored event, as HTML) beside the store and
    // answers its file address; a page that cannot be written answers the reason.
    void RequestDataUrl(UrlHandler onUrl, FailureHandler onFailure) override;

    // Waits until everything queued before the call is written (or dropped).
    void Flush();
    // Events dropped so far: no store, a nearly full disk or a failed write.
    std::uint64_t DroppedCount();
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
    // Runs on the writer thread; the store is null when this run has none.
    using Task = std::function<void(engine::SqliteDatabase*)>;

    void WriterLoop(std::unique_ptr<engine::SqliteDatabase> db);

    std::filesystem::path store_;
    Poster poster_;
    Clock clock_;
    std::string sessionId_;
    double sessionStart_ = 0.0;
    AnalyticsStoreOptions options_;
    DiskReserve reserve_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Pending> queue_;
    std::deque<Task> tasks_;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t writtenCount_ = 0;
    std::uint64_t droppedCount_ = 0;
    bool stopping_ = false;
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

// Reads a store without changing it; raises engine::StoreError naming the file when it is missing or
// not a store.
AnalyticsSummary SummarizeAnalytics(const std::filesystem::path& store);

// Keeps a store inside the bounds: events older than maxAgeDays before now (seconds since the
// epoch), then the oldest events until the bytes in use are under three quarters of
// maxStoreBytes, each with its parameters; sessions left without events go too, except keep.
void PruneAnalytics(engine::SqliteDatabase& db, const AnalyticsStoreOptions& options, double now, const std::string& keep);

// Every stored event as a small standalone HTML page (texts escaped).
std::string AnalyticsDataPage(const std::filesystem::path& store);
// The same page from an open store.
std::string DataPage(engine::SqliteDatabase& db);

}  // namespace Zephyrcraft
