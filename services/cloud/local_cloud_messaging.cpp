#include "services/cloud/local_cloud_messaging.hpp"

#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/sqlite_db.hpp"
#include "services/store/random_token.hpp"
#include "services/store/side_store.hpp"

namespace Zephyrcraft {

namespace {

const SideStoreShape& Shape() {
    static const SideStoreShape shape{
        R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS inbox(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, sender TEXT NOT NULL,
                                 body TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);
)",
        {{"meta", {"key", "value"}}, {"inbox", {"id", "kind", "sender", "body", "delivered"}}}};
    return shape;
}

bool InMemory(const std::filesystem::path& store) { return store.empty() || store == ":memory:"; }

// Opens the store, setting a damaged or foreign file aside; warning says when it did.
std::unique_ptr<engine::SqliteDatabase> OpenStore(const std::filesystem::path& store, std::string* warning = nullptr) {
    std::error_code ec;
    bool fresh = !InMemory(store) && !std::filesystem::exists(store, ec);
    OpenedSideStore opened = OpenSideStore(store, Shape(), "messaging store");
    if (warning) *warning = opened.warning;
    // The token is the device's identity for the service: only its owner may read it.
    if ((fresh || !opened.warning.empty()) && !InMemory(store)) {
        std::error_code ignored;
        std::filesystem::permissions(store, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    return std::move(opened.db);
}

// The tools' open: a file set aside is said on their own thread.
std::unique_ptr<engine::SqliteDatabase> OpenStoreForTool(const std::filesystem::path& store) {
    std::string warning;
    auto db = OpenStore(store, &warning);
    if (!warning.empty()) engine::Debug::LogWarning(warning);
    return db;
}

std::string EnsureToken(engine::SqliteDatabase& db) {
    engine::SqliteStatement read = db.Prepare("SELECT value FROM meta WHERE key = 'token'");
    if (read.Step()) return read.Text(0);
    std::string token = RandomHex(32);
    db.Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES('token', ?)").Bind(1, token).Run();
    engine::SqliteStatement again = db.Prepare("SELECT value FROM meta WHERE key = 'token'");
    again.Step();
    return again.Text(0);
}

void Insert(const std::filesystem::path& store, const char* kind, const std::string& sender, const std::string& body) {
    DiskReserve reserve(store, LocalCloudMessaging::Options{}.reserveBytes);
    if (!reserve.Enough())
        throw engine::StoreError("the disk holding " + store.string() + " has less than " +
                                 std::to_string(reserve.ReserveBytes() >> 20) + " MB free, which the save keeps for itself");
    auto db = OpenStoreForTool(store);
    db->Prepare("INSERT INTO inbox(kind, sender, body) VALUES(?, ?, ?)")
        .Bind(1, std::string_view(kind))
        .Bind(2, sender)
        .Bind(3, body)
        .Run();
}

}  // namespace

LocalCloudMessaging::LocalCloudMessaging(std::filesystem::path store, Poster poster, Options options)
    : store_(std::move(store)),
      poster_(std::move(poster)),
      options_(std::move(options)),
      reserve_(store_, options_.reserveBytes, options_.freeSpace, options_.freeSpaceInterval) {
    // A damaged or foreign file is set aside here, on the caller's thread, where its warning
    // can be logged; the threads open what is left. A store that cannot be had at all fails
    // the dependency check later. An in-memory store lives in each connection: nothing to do.
    if (InMemory(store_)) return;
    std::error_code ec;
    if (!std::filesystem::exists(store_, ec) && !reserve_.Enough()) return;
    try {
        std::string warning;
        OpenStore(store_, &warning);
        if (!warning.empty()) engine::Debug::LogWarning(warning);
    } catch (const std::exception&) {
    }
}

LocalCloudMessaging::~LocalCloudMessaging() { StopThreads(); }

void LocalCloudMessaging::StopThreads() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the poller cannot miss it between testing the flag and starting
        // to wait.
        stopping_ = true;
    }
    stop_.notify_all();
    // check_ is joined first because its thread may still assign poller_; once it has ended,
    // poller_ can be read without a race.
    if (check_.joinable()) check_.join();
    if (poller_.joinable()) poller_.join();
}

void LocalCloudMessaging::CheckAndFixDependenciesAsync(CheckDone done) {
    if (check_.joinable()) check_.join();  // the previous check has long posted its result
    check_ = std::thread([this, done = std::move(done)] {
        DependencyStatus status = DependencyStatus::Available;
        std::string token;
        try {
            std::error_code ec;
            // A new store on a nearly full disk would take the save's room.
            if (!InMemory(store_) && !std::filesystem::exists(store_, ec) && !reserve_.Enough())
                throw engine::StoreError("the disk is nearly full");
            auto db = OpenStore(store_);
            token = EnsureToken(*db);
        } catch (const std::exception&) {
            status = DependencyStatus::UnavailableOther;
        }
        if (options_.forcedStatus) status = *options_.forcedStatus;
        bool available = status == DependencyStatus::Available;
        poster_([done, status] {
            if (done) done(status);
        });
        if (!available) return;
        // After the continuation, so the listeners it attaches hear the token.
        poster_([this, alive = std::weak_ptr<int>(alive_), token] {
            if (alive.lock()) tokenReceived.Invoke(kSender, token);
        });
        std::lock_guard lock(mutex_);
        if (!polling_ && !stopping_) {
            polling_ = true;
            poller_ = std::thread([this] { PollLoop(); });
        }
    });
}

void LocalCloudMessaging::PollLoop() {
    std::unique_ptr<engine::SqliteDatabase> db;
    try {
        db = OpenStore(store_);
    } catch (const std::exception&) {
        return;
    }
    struct Item {
        std::string kind, sender, body;
    };
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_.wait_for(lock, options_.pollInterval, [this] { return stopping_; })) return;
        }
        // Marking entries delivered writes: on a nearly full disk they wait in the inbox.
        if (!reserve_.Enough()) continue;
        std::vector<Item> items;
        try {
            // Taken and marked in one write transaction: each entry is handed over once, even
            // with a second game running on the same save.
            db->Exec("BEGIN IMMEDIATE");
            engine::SqliteStatement read = db->Prepare("SELECT kind, sender, body FROM inbox WHERE delivered = 0 ORDER BY id");
            while (read.Step()) items.push_back({read.Text(0), read.Text(1), read.Text(2)});
            if (!items.empty()) db->Exec("UPDATE inbox SET delivered = 1 WHERE delivered = 0");
            db->Exec("COMMIT");
        } catch (const std::exception&) {
            try {
                db->Exec("ROLLBACK");
            } catch (const std::exception&) {
            }
            continue;
        }
        for (Item& item : items) {
            if (item.kind == "link") {
                poster_([this, alive = std::weak_ptr<int>(alive_), url = item.body] {
                    if (alive.lock()) dynamicLinkReceived.Invoke(kSender, url);
                });
            } else {
                CloudMessage message{item.sender, item.body, {}};
                poster_([this, alive = std::weak_ptr<int>(alive_), message] {
                    if (alive.lock()) messageReceived.Invoke(kSender, message);
                });
            }
        }
    }
}

void LocalCloudMessaging::SendMessage(const std::filesystem::path& store, const std::string& from,
                                      const std::string& text) {
    Insert(store, "message", from, text);
}

// The sender column is NOT NULL, so a link stores an empty text there; its listeners are given
// kSender.
void LocalCloudMessaging::SendLink(const std::filesystem::path& store, const std::string& url) {
    Insert(store, "link", "", url);
}

std::string LocalCloudMessaging::Token(const std::filesystem::path& store) {
    auto db = OpenStoreForTool(store);
    return EnsureToken(*db);
}

}  // namespace Zephyrcraft
