/*
 * Stores analytics events in a local SQLite database through one background thread. The
 * constructor opens and prunes the store, then gives the connection to that thread, which alone
 * uses it from then on. Callers add events and page requests to queues under mutex_; WriterLoop
 * takes them in batches, writes the events first and then runs the requests. Storage failures cost
 * events, which are counted as dropped, and don't reach the callers that record them. The
 * functions at the end read a store through separate read-only connections.
 */
#include "services/analytics/local_analytics_service.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/debug.hpp"
#include "engine/core/html_text.hpp"
#include "engine/core/sqlite_db.hpp"
#include "services/store/random_token.hpp"

namespace Zephyrcraft {

namespace {

// The SQL and the column lists describe the same tables and must be changed together. IF NOT
// EXISTS leaves an existing table as it is, so a new column here doesn't reach old files by
// itself. No foreign keys are declared: whoever deletes an event must delete its parameters too.
const SideStoreShape& Shape() {
    static const SideStoreShape shape{
        R"(
CREATE TABLE IF NOT EXISTS sessions(id TEXT PRIMARY KEY, started REAL NOT NULL, ended REAL NOT NULL);
CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, session TEXT NOT NULL, time REAL NOT NULL,
                                  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS parameters(event INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
                                      value TEXT NOT NULL, number REAL NOT NULL);
)",
        {{"sessions", {"id", "started", "ended"}},
         {"events", {"id", "session", "time", "name"}},
         {"parameters", {"event", "name", "type", "value", "number"}}}};
    return shape;
}

// Wall-clock seconds with their fraction. This clock can be set back while the game runs, so later
// times aren't certain to be larger.
double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string IsoTime(double seconds) {
    // The fraction is cut off: 90061.7 becomes 1970-01-02 01:01:01 UTC.
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // The reentrant form fills our own struct; pages are built on the writer thread, where
    // gmtime's shared buffer could be overwritten by another thread.
    gmtime_r(&whole, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buffer;
}

// Pages freed by DELETE stay in the file, so they are subtracted; otherwise pruning would see no
// progress. With 1000 pages of 4096 bytes and 250 of them free, 3,072,000 bytes are in use.
std::uint64_t BytesInUse(engine::SqliteDatabase& db) {
    std::int64_t pages = db.QueryInt("PRAGMA page_count") - db.QueryInt("PRAGMA freelist_count");
    return static_cast<std::uint64_t>(std::max<std::int64_t>(pages, 0) * db.QueryInt("PRAGMA page_size"));
}

bool InMemory(const std::filesystem::path& path) { return path.empty() || path == ":memory:"; }

}  // namespace

// Applies the age limit, then the size limit, in one transaction, so a failure undoes both and is
// passed on to the caller. It opens the transaction itself and must not be called inside another.
// The session named by keep retains its row even without events.
void PruneAnalytics(engine::SqliteDatabase& db, const AnalyticsStoreOptions& options, double now, const std::string& keep) {
    auto dropSessionsWithoutEvents = [&] {
        db.Prepare("DELETE FROM sessions WHERE id != ? AND NOT EXISTS (SELECT 1 FROM events e WHERE e.session = sessions.id)")
            .Bind(1, keep)
            .Run();
    };
    db.Exec("BEGIN");
    try {
        if (options.maxAgeDays > 0.0) {
            // Thirty days are 2,592,000 seconds. The comparison is strict, so an event exactly at
            // the cutoff stays; a limit of 0 or less turns this step off.
            double cutoff = now - options.maxAgeDays * 86400.0;
            // Parameters go first because they are found through their events; with the events
            // already deleted they would match nothing and stay behind.
            db.Prepare("DELETE FROM parameters WHERE event IN (SELECT id FROM events WHERE time < ?)").Bind(1, cutoff).Run();
            db.Prepare("DELETE FROM events WHERE time < ?").Bind(1, cutoff).Run();
            dropSessionsWithoutEvents();
        }
        if (options.maxStoreBytes > 0 && BytesInUse(db) > options.maxStoreBytes) {
            // A quarter of what is left at a time, oldest first, down to three quarters of the
            // bound, so that the next prune is some way off.
            std::uint64_t target = options.maxStoreBytes / 4 * 3;
            // For a bound of 1,000,000 bytes the loop stops at 750,000 or less. The page counts
            // are read within the transaction, so each round sees the room its own deletions
            // freed.
            while (BytesInUse(db) > target) {
                std::int64_t first = db.QueryInt("SELECT min(id) FROM events");
                std::int64_t last = db.QueryInt("SELECT max(id) FROM events");
                // With no events left there is nothing more to delete, even if the empty tables
                // still exceed the target; without this exit the loop wouldn't end.
                if (last < first || db.QueryInt("SELECT count(*) FROM events") == 0) break;
                // Ids 101 to 500 span 400, so the cutoff is 201 and 101 to 200 go. The minimum of
                // 1 keeps short spans moving: for ids 7 and 8 a quarter is 0, yet the cutoff
                // becomes 8 and 7 is deleted. Gaps in the ids only make a round smaller.
                std::int64_t cutoff = first + std::max<std::int64_t>(1, (last - first + 1) / 4);
                db.Prepare("DELETE FROM parameters WHERE event < ?").Bind(1, cutoff).Run();
                db.Prepare("DELETE FROM events WHERE id < ?").Bind(1, cutoff).Run();
            }
            dropSessionsWithoutEvents();
        }
        db.Exec("COMMIT");
    } catch (const engine::StoreError&) {
        // SQLite may have rolled back already, for instance on a full disk, and then ROLLBACK
        // itself fails. That second error is swallowed so that the first one is rethrown.
        try {
            db.Exec("ROLLBACK");
        } catch (const engine::StoreError&) {
        }
        throw;
    }
}

// Members are initialised in the order the class declares them, not the order of this list. So
// clock_ must be declared before sessionStart_, and store_ and options_ before reserve_, which are
// built from them.
LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path store, Poster poster, Clock clock,
                                             AnalyticsStoreOptions options)
    : store_(std::move(store)),
      poster_(std::move(poster)),
      clock_(clock ? std::move(clock) : Clock(SystemSeconds)),
      sessionId_(RandomHex(16)),
      sessionStart_(clock_()),
      options_(std::move(options)),
      reserve_(store_, options_.reserveBytes, options_.freeSpace, options_.freeSpaceInterval) {
    std::unique_ptr<engine::SqliteDatabase> db;
    std::error_code ec;
    // Lack of room only prevents making a new file: an existing one is still opened, and a store
    // in memory needs no disk. The error code keeps exists from throwing on an unreadable path.
    if (!InMemory(store_) && !std::filesystem::exists(store_, ec) && !reserve_.Enough()) {
        engine::Debug::LogWarning("analytics store " + store_.string() +
                                  " is not made: the disk is nearly full and its room is the save's; this run "
                                  "records no analytics");
    } else {
        // A failure leaves db null and the service running: events are then counted as dropped and
        // a page request gets the failure handler.
        try {
            OpenedSideStore opened = OpenSideStore(store_, Shape(), "analytics store");
            if (!opened.warning.empty()) engine::Debug::LogWarning(opened.warning);
            db = std::move(opened.db);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning("analytics store " + store_.string() + " cannot be opened (" + e.what() +
                                      "); this run records no analytics");
            db.reset();
        }
    }
    // Pruning writes too (its deletions go through the journal): both wait for room. A prune or
    // a session's row that fails (another program holds the file's lock a moment too long)
    // waits for the next write; the store is still this run's.
    if (db && reserve_.Enough()) {
        try {
            PruneAnalytics(*db, options_, sessionStart_, sessionId_);
            // The end starts out equal to the start, so a session without events has length 0
            // until a batch moves it on.
            db->Prepare("INSERT OR REPLACE INTO sessions(id, started, ended) VALUES(?, ?, ?)")
                .Bind(1, sessionId_)
                .Bind(2, sessionStart_)
                .Bind(3, sessionStart_)
                .Run();
        } catch (const std::exception&) {
        }
    }
    // The connection is the writer's from here on.
    writer_ = std::thread([this, db = std::move(db)]() mutable { WriterLoop(std::move(db)); });
}

LocalAnalyticsService::~LocalAnalyticsService() {
    {
        // The flag is set under the lock so that the writer can't test it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for the writer to work off what is still queued; the members it uses must not be
    // destroyed before that.
    if (writer_.joinable()) writer_.join();
}

// The time is taken here, not when the row is written, so a slow disk doesn't shift it. The copy
// is made before the lock, which is then held just for the push and the count.
void LocalAnalyticsService::CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    Pending event{name, parameters, clock_()};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
        ++queuedCount_;
    }
    wake_.notify_one();
}

// The page is built on the writer thread, since the connection belongs to it. Events queued before
// the request are handled first, so those that were stored appear on the page.
void LocalAnalyticsService::RequestDataUrl(UrlHandler onUrl, FailureHandler onFailure) {
    // Without a poster the handler runs directly on the writer thread; a caller that needs its own
    // thread must supply one.
    auto post = [this](std::function<void()> call) {
        if (poster_) poster_(std::move(call));
        else call();
    };
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back([this, onUrl = std::move(onUrl), onFailure = std::move(onFailure), post](engine::SqliteDatabase* db) {
            std::string reason;
            std::filesystem::path page = DataPagePath();
            try {
                // A missing store takes the same path as a failed write: the reason is filled in,
                // and whether it is empty decides which handler is called.
                if (!db) throw engine::StoreError("this run has no analytics store");
                std::string html = DataPage(*db);
                std::filesystem::path temporary = page;
                // The page is written beside its final name and then renamed over it, so a failed
                // write leaves the previous page whole. For store.html the temporary file is
                // store.html.tmp.
                temporary += ".tmp";
                {
                    // The inner block closes the stream, and so flushes it, before the rename.
                    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                    out << html;
                    if (!out) throw engine::StoreError("cannot write " + temporary.string());
                }
                std::filesystem::rename(temporary, page);
            } catch (const std::exception& e) {
                reason = e.what();
            }
            if (reason.empty()) {
                std::string url = "file://" + std::filesystem::absolute(page).string();
                // Holds copies of the handler and the address, not this, so a poster may run it
                // after the service is destroyed.
                post([onUrl, url] {
                    if (onUrl) onUrl(url);
                });
            } else {
                post([onFailure, reason] {
                    if (onFailure) onFailure(reason);
                });
            }
        });
    }
    wake_.notify_one();
}

// Waits for the events queued up to this moment, not for later ones: with 12 queued and 9 handled
// it returns at 12. Dropped events count as handled, so it also returns when there is no store.
// Page requests aren't waited for.
void LocalAnalyticsService::Flush() {
    std::unique_lock lock(mutex_);
    std::uint64_t target = queuedCount_;
    written_.wait(lock, [&] { return writtenCount_ >= target; });
}

std::uint64_t LocalAnalyticsService::DroppedCount() {
    std::lock_guard lock(mutex_);
    return droppedCount_;
}

std::filesystem::path LocalAnalyticsService::DataPagePath() const {
    // A store in memory has no folder to put the page in, so it goes to the temporary one, with
    // the session id keeping runs apart. Otherwise analytics.db gives analytics.html beside it.
    if (InMemory(store_)) return std::filesystem::temp_directory_path() / ("zephyrcraft-data-" + sessionId_ + ".html");
    std::filesystem::path page = store_;
    page.replace_extension(".html");
    return page;
}

void LocalAnalyticsService::WriterLoop(std::unique_ptr<engine::SqliteDatabase> db) {
    for (;;) {
        std::vector<Pending> batch;
        std::deque<Task> tasks;
        bool stop = false;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping and after each wake, so work queued before
            // the wait began isn't missed and a spurious wake does nothing.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || !tasks_.empty(); });
            // Swapping empties the queues in a moment; the slow writing happens after the lock is
            // released, so recording an event doesn't wait for the disk.
            batch.swap(queue_);
            tasks.swap(tasks_);
            stop = stopping_;
        }
        bool written = false;
        double latest = 0.0;
        // With no store or too little room the batch is skipped and counted as dropped below, not
        // kept for another try.
        if (!batch.empty() && db && reserve_.Enough()) {
            // Everything that touches the file is inside: a file changed under the game, a full
            // disk or a removed folder drops the batch, never the game.
            try {
                db->Exec("BEGIN");
                // Both statements are prepared once a batch and bound again for each row. As
                // locals of the try block they are destroyed before the handler's ROLLBACK runs.
                engine::SqliteStatement insertEvent = db->Prepare("INSERT INTO events(session, time, name) VALUES(?, ?, ?)");
                engine::SqliteStatement insertParameter =
                    db->Prepare("INSERT INTO parameters(event, name, type, value, number) VALUES(?, ?, ?, ?, ?)");
                for (const Pending& event : batch) {
                    insertEvent.Bind(1, sessionId_).Bind(2, event.time).Bind(3, event.name).Run();
                    // Read before any parameter is inserted, because each of those inserts changes
                    // the last row id.
                    std::int64_t id = db->QueryInt("SELECT last_insert_rowid()");
                    for (const AnalyticsParameter& p : event.parameters) {
                        insertParameter.Bind(1, id)
                            .Bind(2, p.name)
                            .Bind(3, std::string_view(TypeName(p.value)))
                            .Bind(4, ValueText(p.value))
                            .Bind(5, NumericValue(p.value))
                            .Run();
                    }
                    latest = std::max(latest, event.time);
                }
                // Creates the session's row if the constructor couldn't, and otherwise only moves
                // its end forward: with 500 stored and a batch ending at 480, it stays 500.
                db->Prepare("INSERT INTO sessions(id, started, ended) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(id) DO UPDATE SET ended = max(ended, excluded.ended)")
                    .Bind(1, sessionId_)
                    .Bind(2, sessionStart_)
                    .Bind(3, latest)
                    .Run();
                db->Exec("COMMIT");
                written = true;
            } catch (const std::exception&) {
                try {
                    db->Exec("ROLLBACK");
                } catch (const std::exception&) {
                }
            }
            // The size is cheap to read (the file's page counts), so each write is followed by
            // it: a bot plays thousands of runs in one session.
            try {
                // Runs after the COMMIT because PruneAnalytics begins its own transaction and
                // SQLite doesn't nest them. If pruning fails, the batch is still stored and
                // counted as written.
                if (written && options_.maxStoreBytes > 0 && BytesInUse(*db) > options_.maxStoreBytes)
                    PruneAnalytics(*db, options_, latest, sessionId_);
            } catch (const std::exception&) {
            }
        }
        {
            std::lock_guard lock(mutex_);
            // Handled events are counted whether stored or dropped, or Flush would wait for ever
            // after a failed batch.
            writtenCount_ += batch.size();
            if (!written) droppedCount_ += batch.size();
        }
        written_.notify_all();
        // Runs without the lock, so recording goes on while a page is built. The pointer is null
        // when the store couldn't be opened, and the task must allow for that.
        for (Task& task : tasks) task(db.get());
        if (stop) {
            std::lock_guard lock(mutex_);
            // Work may have been queued while this round was busy; the thread ends only when both
            // queues are empty, and otherwise goes round again.
            if (queue_.empty() && tasks_.empty()) return;
        }
    }
}

AnalyticsSummary SummarizeAnalytics(const std::filesystem::path& store) {
    // Tested first so that a wrong path is reported as a missing store and not as a database
    // error.
    if (!std::filesystem::is_regular_file(store)) throw engine::StoreError("no analytics store at " + store.string());
    engine::SqliteDatabase db(store, engine::SqliteDatabase::Mode::ReadOnly);
    AnalyticsSummary summary;
    try {
        engine::SqliteStatement events = db.Prepare("SELECT name, count(*) FROM events GROUP BY name ORDER BY name");
        while (events.Step()) summary.events.push_back({events.Text(0), events.Int(1)});
        // Counting in a subquery keeps sessions without events in the list, with a count of 0.
        engine::SqliteStatement sessions = db.Prepare(
            "SELECT s.id, s.started, s.ended, (SELECT count(*) FROM events e WHERE e.session = s.id) "
            "FROM sessions s ORDER BY s.started, s.id");
        while (sessions.Step())
            summary.sessions.push_back({sessions.Text(0), sessions.Real(1), sessions.Real(2), sessions.Int(3)});
        // Texts are left out because their number is a mere 0. A parameter recorded with two types
        // gives two rows, each with its own count and sum.
        engine::SqliteStatement parameters = db.Prepare(
            "SELECT e.name, p.name, p.type, count(*), total(p.number) FROM parameters p JOIN events e ON e.id = p.event "
            "WHERE p.type != 'text' GROUP BY e.name, p.name, p.type ORDER BY e.name, p.name");
        while (parameters.Step()) {
            summary.parameters.push_back({parameters.Text(0), parameters.Text(1), parameters.Text(2), parameters.Int(3),
                                          parameters.Real(4)});
        }
    } catch (const engine::StoreError& e) {
        throw engine::StoreError(store.string() + " is not an analytics store: " + e.what());
    }
    return summary;
}

std::string AnalyticsDataPage(const std::filesystem::path& store) {
    if (!std::filesystem::is_regular_file(store)) throw engine::StoreError("no analytics store at " + store.string());
    engine::SqliteDatabase db(store, engine::SqliteDatabase::Mode::ReadOnly);
    return DataPage(db);
}

std::string DataPage(engine::SqliteDatabase& db) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Your Zephyrcraft data</title>\n"
            "<style>body{font-family:sans-serif;margin:2em;background:#eaf6ff;color:#213}"
            "table{border-collapse:collapse}td,th{padding:4px 10px;border-bottom:1px solid #bcd;text-align:left}"
            "</style></head><body>\n<h1>Your Zephyrcraft data</h1>\n"
            "<p>Every event this game has recorded on this computer. Nothing leaves it.</p>\n"
            "<table><tr><th>Time</th><th>Session</th><th>Event</th><th>Values</th></tr>\n";
    // The left join gives an event without parameters one row with nulls, and an event with three
    // parameters three rows. Ordering by event id keeps those rows together, which the loop below
    // relies on.
    engine::SqliteStatement rows = db.Prepare(
        "SELECT e.id, e.time, e.session, e.name, p.name, p.value FROM events e LEFT JOIN parameters p ON p.event = e.id "
        "ORDER BY e.id");
    // Row ids given by SQLite start at 1, so -1 differs from the first event and opens its table
    // row.
    std::int64_t previous = -1;
    bool open = false;
    while (rows.Step()) {
        std::int64_t id = rows.Int(0);
        if (id != previous) {
            if (open) html << "</td></tr>\n";
            // The first eight characters of the session id are enough to tell sessions apart by
            // eye. Stored text is escaped so that a name containing < or & shows as text.
            html << "<tr><td>" << IsoTime(rows.Real(1)) << "</td><td>" << engine::EscapeHtml(rows.Text(2).substr(0, 8))
                 << "</td><td>" << engine::EscapeHtml(rows.Text(3)) << "</td><td>";
            previous = id;
            open = true;
        }
        if (!rows.IsNull(4)) html << engine::EscapeHtml(rows.Text(4)) << " = " << engine::EscapeHtml(rows.Text(5)) << ' ';
    }
    // The loop closes a row only when the next event begins, so the last is closed here; an empty
    // store has none to close.
    if (open) html << "</td></tr>\n";
    html << "</table>\n</body></html>\n";
    return html.str();
}

}  // namespace Zephyrcraft
