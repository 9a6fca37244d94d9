/*
 * Checks how OpenSideStore treats the file it finds: one of the right shape is kept, an empty one
 * is taken up, and a damaged or foreign one is set aside byte for byte, with a new store made at
 * the old path and a warning. It also checks that a read-only open leaves no files behind and that
 * DiskReserve stops writes when space runs low. The SideStore tests use real files in a temporary
 * folder and pass a fixed time where the set-aside name matters.
 */
#include "services/store/side_store.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/sqlite_db.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace Zephyrcraft;

// The SQL that makes a new store, then the tables and columns an existing file is checked for. The
// two must agree when either changes.
const SideStoreShape kShape{"CREATE TABLE IF NOT EXISTS notes(id INTEGER PRIMARY KEY, body TEXT NOT NULL);",
                            {{"notes", {"id", "body"}}}};

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed before the
// function returns.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Files come in no fixed order, so a caller that expects several has to sort them.
std::vector<std::filesystem::path> SetAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(entry.path());
    }
    return out;
}

// A store of the right shape with one note, closed (its journal folded in).
void MakeOurs(const std::filesystem::path& path) {
    engine::SqliteDatabase db(path);
    db.Exec(kShape.schema);
    db.Exec("INSERT INTO notes(body) VALUES('kept')");
}

TEST(SideStore, AFileThatIsNotTheServicesIsSetAsideUnchangedAndANewStoreMade) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    const std::vector<Case> cases{
        {"garbage", [](const auto& p) { WriteBytes(p, std::string(5000, '\x5a')); }, "not a database"},
        {"another program's table",
         [](const auto& p) {
             engine::SqliteDatabase db(p);
             db.Exec("CREATE TABLE accounts(name TEXT); INSERT INTO accounts VALUES('x')");
         },
         "\"accounts\""},
        {"its table without a column",
         [](const auto& p) {
             // The schema's CREATE TABLE IF NOT EXISTS would leave this table as it is, so only a
             // check of the columns can tell that body is missing.
             engine::SqliteDatabase db(p);
             db.Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, what TEXT)");
         },
         "no column \"body\""},
        {"damaged pages",
         [](const auto& p) {
             {
                 // The inner scope closes the database, so the rows are in the main file before
                 // its bytes are read and spoilt.
                 engine::SqliteDatabase db(p);
                 db.Exec(kShape.schema);
                 db.Exec("CREATE INDEX by_body ON notes(body)");
                 // Each body is 80 characters, so 400 rows hold 32,000 bytes before the index is
                 // counted, well past offset 9000 where the damage below ends.
                 for (int i = 0; i < 400; ++i) db.Exec("INSERT INTO notes(body) VALUES(hex(randomblob(40)))");
             }
             std::string bytes = Bytes(p);
             // Past the first page: the header still reads, the tree below does not.
             for (std::size_t i = 5000; i < 9000 && i < bytes.size(); ++i) bytes[i] = '\x33';
             WriteBytes(p, bytes);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::filesystem::path path = dir / "save.notes.db";
        c.make(path);
        std::string before = Bytes(path);

        OpenedSideStore opened = OpenSideStore(path, kShape, "notes store", 1767225600);  // 2026-01-01

        ASSERT_TRUE(opened.db);
        // Succeeds only if the new store already has its notes table.
        opened.db->Exec("INSERT INTO notes(body) VALUES('new')");
        auto aside = SetAside(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].filename(), "save.notes.db.damaged-20260101T000000Z");
        EXPECT_EQ(Bytes(aside[0]), before) << "nothing is added to the file set aside";
        EXPECT_NE(opened.warning.find(path.string()), std::string::npos) << opened.warning;
        EXPECT_NE(opened.warning.find(aside[0].string()), std::string::npos) << opened.warning;
        EXPECT_NE(opened.warning.find(c.why), std::string::npos) << opened.warning;
    }
}

TEST(SideStore, TheServicesOwnFileIsKeptAndAnEmptyOneIsTakenUp) {
    testsupport::TempDir dir;
    std::filesystem::path ours = dir / "ours.db";
    MakeOurs(ours);
    OpenedSideStore kept = OpenSideStore(ours, kShape, "notes store");
    EXPECT_EQ(kept.warning, "");
    engine::SqliteStatement read = kept.db->Prepare("SELECT body FROM notes");
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Text(0), "kept");

    std::filesystem::path empty = dir / "empty.db";
    WriteBytes(empty, "");
    EXPECT_EQ(OpenSideStore(empty, kShape, "notes store").warning, "");
    EXPECT_TRUE(SetAside(dir.Path()).empty());
}

TEST(SideStore, ASecondSetAsideInTheSameSecondTakesTheNextName) {
    testsupport::TempDir dir;
    std::filesystem::path path = dir / "s.db";
    for (int i = 0; i < 3; ++i) {
        WriteBytes(path, std::string(3000, 'x'));
        // The same time on each pass makes the names clash. The new store is closed and removed so
        // that the next pass starts from garbage again.
        OpenSideStore(path, kShape, "notes store", 1767225600).db.reset();
        std::filesystem::remove(path);
    }
    std::vector<std::string> names;
    for (const auto& p : SetAside(dir.Path())) names.push_back(p.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"s.db.damaged-20260101T000000Z", "s.db.damaged-20260101T000000Z-2",
                                               "s.db.damaged-20260101T000000Z-3"}));
}

TEST(SideStore, ReadingOnlyLeavesTheFolderAsItWasAndKeepsARunningWritersJournal) {
    testsupport::TempDir dir;
    std::filesystem::path path = dir / "s.db";
    MakeOurs(path);
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        // Reader and statement end with this scope, so the listing after it shows what a finished
        // read leaves behind.
        engine::SqliteDatabase reader(path, engine::SqliteDatabase::Mode::ReadOnly);
        engine::SqliteStatement count = reader.Prepare("SELECT count(*) FROM notes");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Int(0), 1);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"s.db"}));

    // A writer (a running game) has the file open: its journal stays, and it goes on writing.
    engine::SqliteDatabase writer(path);
    // The writer stays open to the end of the test, so the reader's close must not take its
    // journal away. The reader has to see this row as well as 'kept', which makes 2.
    writer.Exec("INSERT INTO notes(body) VALUES('while reading')");
    {
        engine::SqliteDatabase reader(path, engine::SqliteDatabase::Mode::ReadOnly);
        engine::SqliteStatement count = reader.Prepare("SELECT count(*) FROM notes");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Int(0), 2);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"s.db", "s.db-shm", "s.db-wal"}));
    writer.Exec("INSERT INTO notes(body) VALUES('after')");
    engine::SqliteStatement count = writer.Prepare("SELECT count(*) FROM notes");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), 3);
}

TEST(DiskReserve, WritesStopUnderTheReserveAndTheFileSystemIsAskedAtMostOnceAnInterval) {
    std::uint64_t free = 100u << 20;
    int asked = 0;
    auto space = [&](const std::filesystem::path&) -> std::optional<std::uint64_t> {
        ++asked;
        return free;
    };
    // With an interval of zero each call asks again, so the three calls see 100 MiB, exactly 8 MiB
    // (8388608 bytes) and one byte less; only the last is refused.
    DiskReserve everyTime("/tmp/x.db", 8u << 20, space, std::chrono::milliseconds(0));
    EXPECT_TRUE(everyTime.Enough());
    free = 8u << 20;
    EXPECT_TRUE(everyTime.Enough()) << "exactly the reserve left is still enough";
    free = (8u << 20) - 1;
    EXPECT_FALSE(everyTime.Enough());
    EXPECT_EQ(asked, 3);

    asked = 0;
    DiskReserve hourly("/tmp/x.db", 8u << 20, space, std::chrono::hours(1));
    // free is still one byte under the reserve. The first call asks, and the other 49 reuse its
    // answer.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(hourly.Enough());
    EXPECT_EQ(asked, 1);

    // Space is still short here, so the yes comes from the path: an in-memory database takes no
    // disk.
    DiskReserve memory(":memory:", 8u << 20, space, std::chrono::milliseconds(0));
    EXPECT_TRUE(memory.Enough());
    DiskReserve unknown("/tmp/x.db", 8u << 20, [](const auto&) { return std::optional<std::uint64_t>(); },
                        std::chrono::milliseconds(0));
    EXPECT_TRUE(unknown.Enough()) << "a file system that cannot say does not stop the writes";
}

TEST(DiskReserve, FreeBytesReadsTheFileSystemOfAFileNotMadeYet) {
    testsupport::TempDir dir;
    // Neither the file nor its two folders exist, so the answer has to come from a folder above
    // them.
    auto free = FreeBytes(dir / "not" / "yet" / "made.db");
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
}

}  // namespace
