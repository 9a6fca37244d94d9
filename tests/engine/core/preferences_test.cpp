/*
 * Drives a key-value store kept in a SQLite file, and the static front over it, through the ways a
 * save is written, reopened, damaged and shared. Tests change the store and then judge the result
 * from outside it: by a second store, a plain SQLite connection or the raw bytes of the file.
 * Where a killed process, a full disk or a lock held elsewhere is needed, a test forks a child and
 * learns the outcome from its exit status or a pipe. A store open for writing holds the save's
 * lock, so it must be closed before the same file is opened for writing again.
 */
#include "engine/core/preferences.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferencesError;

// A fresh folder for one test, named after this file's tests.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("zc_prefs") {}
};

// A file that cannot be opened yields an empty string, so comparing two reads proves something
// only if the first is known to hold bytes.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the next step of a test finds the
// bytes in the file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs statements on a file with a plain SQLite connection, as another program would.
void RawExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied because sqlite3_free releases the buffer on the next line.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked after the connection is closed, since a failed ASSERT returns at once. It returns
    // from this helper alone; the test that called it goes on unless it asks HasFatalFailure().
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Answers the first column of the first row as text. A failed open, a failed statement and a NULL
// value give an empty string, so compare the answer with a text that is not empty. The connection
// is read-only and does not create a missing file.
std::string RawQuery(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQLite owns the text and drops it when the statement is finalized, so it is copied
            // first.
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has a
        // statement. Both calls accept the null pointer left by a failed prepare or open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// "k" followed by n; appended rather than added, which GCC 12 misreports under -O3 (-Wrestrict).
std::string NumberedKey(int n) {
    std::string key = "k";
    key += std::to_string(n);
    return key;
}

// Compares floats by representation: -0.0f == 0.0f is true, yet their bits differ, so a lost sign
// shows up here.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Keeps the debug log off stderr and records it.
class LogCapture {
public:
    LogCapture() : wasEnabled_(engine::Debug::StderrEnabled()) { engine::Debug::SetStderrEnabled(false); }
    ~LogCapture() { engine::Debug::SetStderrEnabled(wasEnabled_); }
    // Picks out one type of line, in the order the lines were logged; the copies stay valid after
    // the capture is gone.
    std::vector<engine::LogEntry> Lines(engine::LogType type) const {
        std::vector<engine::LogEntry> lines;
        for (const auto& entry : entries_)
            if (entry.type == type) lines.push_back(entry);
        return lines;
    }

private:
    bool wasEnabled_;
    std::vector<engine::LogEntry> entries_;
    // Declared after entries_, so it is built after the vector it writes to and destroyed before
    // it. It captures this, so the object has to stay where it was made.
    engine::ScopedLogListener listener_{[this](const engine::LogEntry& entry) { entries_.push_back(entry); }};
};

// Gives a test one save path in a fresh folder. No file is there until the test makes one.
class PreferencesFileTest : public ::testing::Test {
protected:
    fs::path File() const { return dir_ / "save.db"; }
    // The caller owns the store. OpenFile()->SetInt(...) closes it at the end of the statement,
    // while a local keeps the save's lock until its scope ends.
    std::unique_ptr<Preferences> OpenFile() { return Preferences::Open(File()); }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(PreferencesFileTest, FreshStoresAnswerTheDefaults) {
    std::unique_ptr<Preferences> stores[] = {Preferences::InMemory(), OpenFile()};
    for (const auto& store : stores) {
        SCOPED_TRACE(store->IsInMemory() ? "in memory" : "file");
        EXPECT_EQ(store->GetInt("Best_Score"), 0);
        // By bits, so that a default of negative zero would fail.
        EXPECT_EQ(Bits(store->GetFloat("Launch_Angle")), Bits(0.0f));
        EXPECT_EQ(store->GetString("Is_Sound_On"), "");
        EXPECT_EQ(store->GetInt("Best_Score", -3), -3);
        EXPECT_EQ(store->GetFloat("Launch_Angle", 10.0f), 10.0f);
        EXPECT_EQ(store->GetString("Is_Sound_On", "True"), "True");
        EXPECT_FALSE(store->HasKey("Best_Score"));
        EXPECT_TRUE(store->Entries().empty());
    }
}

TEST_F(PreferencesFileTest, EveryValueComesBackExactlyAfterReopening) {
    const std::pair<std::string, std::int32_t> ints[] = {
        {"zero", 0}, {"negative", -1}, {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()}, {"coins", 123456}};
    const std::pair<std::string, float> floats[] = {
        {"f.tenth", 0.1f},
        {"f.negative_zero", -0.0f},
        {"f.whole", 10.0f},
        {"f.denormal", std::numeric_limits<float>::denorm_min()},
        {"f.smallest_normal", std::numeric_limits<float>::min()},
        {"f.max", std::numeric_limits<float>::max()},
        {"f.lowest", std::numeric_limits<float>::lowest()},
        {"f.infinity", std::numeric_limits<float>::infinity()},
        {"f.minus_infinity", -std::numeric_limits<float>::infinity()},
        {"f.third", 1.0f / 3.0f}};
    const std::pair<std::string, std::string> texts[] = {
        {"t.empty", ""},
        {"t.unicode", "Gr\u00fc\u00dfe \u65e5\u672c \U0001F680"},
        {"t.quotes", "it's \"quoted\""},
        {"t.injection", "'); DROP TABLE preferences; --"},
        {"t.nul", std::string("a\0b", 3)},
        {"t.long", std::string(100000, 'x')},
        // Keys with SQL and pattern metacharacters, quotes, unicode and nothing at all.
        {"key'with\"quotes", "1"},
        {"k'; DELETE FROM preferences; --", "2"},
        {"%_*?[]", "3"},
        {"\u00e9t\u00e9", "4"},
        {"", "5"}};

    {
        // The store closes at the end of this block, so the checks below read what reached the
        // file.
        auto store = OpenFile();
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : floats) store->SetFloat(key, value);
        for (const auto& [key, value] : texts) store->SetString(key, value);
        // Kept out of the table because a NaN equals nothing, itself included; below it only has
        // to come back as some NaN.
        store->SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto reopened = OpenFile();
    // The defaults passed here, 7, 7.0f and "default", are in none of the tables, so a missing key
    // cannot pass for a stored one.
    for (const auto& [key, value] : ints) EXPECT_EQ(reopened->GetInt(key, 7), value) << key;
    for (const auto& [key, value] : floats) EXPECT_EQ(Bits(reopened->GetFloat(key, 7.0f)), Bits(value)) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(reopened->GetString(key, "default"), value) << key;
    EXPECT_TRUE(std::isnan(reopened->GetFloat("f.nan")));
    // 5 ints, 10 floats, 11 texts and the NaN make 27 entries: no two keys were merged and the SQL
    // in keys and values did not run.
    EXPECT_EQ(reopened->Entries().size(), std::size(ints) + std::size(floats) + std::size(texts) + 1);
}

// A reading store sees what the file holds, keeps its own writes in memory and leaves the file,
// and the folder beside it, exactly as they were.
TEST_F(PreferencesFileTest, AReadOnlyStoreReadsTheFileAndNeverWritesIt) {
    // A reader does not create a missing file as a writer does; it throws.
    EXPECT_THROW(Preferences::OpenReadOnly(File()), engine::PreferencesError);
    EXPECT_FALSE(fs::exists(File()));
    OpenFile()->SetInt("coins", 7);

    auto reader = Preferences::OpenReadOnly(File());
    EXPECT_TRUE(reader->IsReadOnly());
    EXPECT_FALSE(reader->IsInMemory());
    EXPECT_EQ(reader->Path(), File());
    EXPECT_EQ(reader->GetInt("coins"), 7);
    // The write changes what this reader answers, 8, while the file keeps 7, as the writer opened
    // afterwards confirms.
    reader->SetInt("coins", 8);
    EXPECT_EQ(reader->GetInt("coins"), 8);
    reader.reset();
    EXPECT_EQ(OpenFile()->GetInt("coins"), 7);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
    // A log, shared-memory or lock file left behind by either store would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"save.db"});

    // A file that is not ours is refused by a reader as by a writer.
    std::ofstream(dir_ / "notes.db") << "notes\n";
    EXPECT_THROW(Preferences::OpenReadOnly(dir_ / "notes.db"), engine::PreferencesError);
}

TEST_F(PreferencesFileTest, WritingAnotherTypeReplacesTheValue) {
    {
        auto store = OpenFile();
        // The three keys go from int to string, string to float and float to int. Each keeps one
        // row, so there are 3 entries and not 6.
        store->SetInt("a", 5);
        store->SetString("a", "five");
        store->SetString("b", "x");
        store->SetFloat("b", 2.5f);
        store->SetFloat("c", 1.5f);
        store->SetInt("c", -9);
        EXPECT_EQ(store->Entries().size(), 3u);
    }
    auto store = OpenFile();
    EXPECT_EQ(store->GetString("a"), "five");
    // The 5 written first is gone: the key now holds a string, so an int read falls back to its
    // default.
    EXPECT_EQ(store->GetInt("a", 11), 11);
    EXPECT_EQ(store->GetFloat("b"), 2.5f);
    EXPECT_EQ(store->GetString("b", "none"), "none");
    EXPECT_EQ(store->GetInt("c"), -9);
    EXPECT_EQ(store->GetFloat("c", 4.0f), 4.0f);
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type(), Preferences::Type::String);
    EXPECT_EQ(entries[1].type(), Preferences::Type::Float);
    EXPECT_EQ(entries[2].type(), Preferences::Type::Int);
}

TEST_F(PreferencesFileTest, ReadingTheWrongTypeAnswersTheDefault) {
    auto store = Preferences::InMemory();
    store->SetFloat("f", 1.5f);
    store->SetInt("i", 3);
    // Digits in a string are not parsed: GetInt("s") answers 0 and not 12. In the same way the int
    // 3 is not widened to 3.0f.
    store->SetString("s", "12");
    EXPECT_EQ(store->GetInt("f", 4), 4);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetFloat("i", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("i"), "");
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetFloat("s"), 0.0f);
}

TEST_F(PreferencesFileTest, DeletedKeysStayDeletedAfterReopening) {
    {
        auto store = OpenFile();
        store->SetInt("keep", 1);
        store->SetString("drop", "x");
        EXPECT_TRUE(store->HasKey("drop"));
        // The result tells whether there was a key to delete, so the second call on the same key
        // answers false.
        EXPECT_TRUE(store->DeleteKey("drop"));
        EXPECT_FALSE(store->DeleteKey("drop"));
        EXPECT_FALSE(store->DeleteKey("never"));
        EXPECT_FALSE(store->HasKey("drop"));
    }
    auto store = OpenFile();
    EXPECT_TRUE(store->HasKey("keep"));
    EXPECT_FALSE(store->HasKey("drop"));
}

TEST_F(PreferencesFileTest, EntriesAreListedInKeyOrderWithTypeAndValue) {
    auto store = OpenFile();
    store->SetString("b", "text");
    store->SetFloat("a", 0.25f);
    store->SetInt("C", 3);
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Keys sort by byte value and not by alphabet: "C" is 0x43 and "a" is 0x61, so the capital
    // comes first although it was written last.
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].type(), Preferences::Type::Int);
    EXPECT_EQ(std::get<std::int32_t>(entries[0].value), 3);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(std::get<float>(entries[1].value), 0.25f);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(std::get<std::string>(entries[2].value), "text");
}

TEST_F(PreferencesFileTest, NewFilesAreMarkedAsOursInWalMode) {
    // The temporary store is closed before the raw queries open the file.
    OpenFile()->SetInt("x", 1);
    EXPECT_EQ(RawQuery(File(), "PRAGMA application_id"), std::to_string(Preferences::kApplicationId));
    EXPECT_EQ(RawQuery(File(), "PRAGMA user_version"), std::to_string(Preferences::kSchemaVersion));
    // WAL mode is recorded in the database file itself, so a separate connection sees it too.
    EXPECT_EQ(RawQuery(File(), "PRAGMA journal_mode"), "wal");
}

TEST_F(PreferencesFileTest, EmptyFilesAreTakenOver) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    // Two kinds of empty: a file without a single byte, and one that SQLite has written but that
    // has no tables.
    const Case cases[] = {
        {"zero bytes", [](const fs::path& path) { WriteBytes(path, ""); }},
        {"empty database", [](const fs::path& path) { RawExec(path, "PRAGMA page_size = 4096; VACUUM;"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the save of the previous round. On the first round there is nothing to remove,
        // which fs::remove does not treat as an error.
        fs::remove(File());
        c.make(File());
        OpenFile()->SetInt("x", 4);
        EXPECT_EQ(OpenFile()->GetInt("x"), 4);
    }
}

TEST_F(PreferencesFileTest, WritesAreInTheFileBeforeTheStoreCloses) {
    auto writer = OpenFile();
    writer->SetInt("coins", 250);
    writer->SetString("gear", "jet");
    // The writer is still open here, so the values must have left its memory at each Set call. A
    // reader is used because a second writer would be refused.
    auto reader = Preferences::OpenReadOnly(File());
    EXPECT_EQ(reader->GetInt("coins"), 250);
    EXPECT_EQ(reader->GetString("gear"), "jet");
    writer->SetInt("coins", 300);
    // Goes through a new reader, so the check does not depend on whether the first one notices
    // later writes.
    EXPECT_EQ(Preferences::OpenReadOnly(File())->GetInt("coins"), 300);
}

TEST_F(PreferencesFileTest, AKilledProcessLosesNothingItWrote) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child is a copy of the test runner. It must leave by a signal or _exit, or it would
    // carry on with the remaining tests.
    if (child == 0) {
        std::unique_ptr<Preferences> store;
        try {
            store = OpenFile();
            for (int i = 0; i < 100; ++i) store->SetInt(NumberedKey(i), i * 3);
            store->SetString("last", "written");
            store->SetFloat("angle", 12.5f);
        } catch (...) {
            // Exit code 2 stands for an exception, which must not travel up into the child's copy
            // of the runner.
            _exit(2);
        }
        // Killed with the store still open: no close, no checkpoint.
        raise(SIGKILL);
        // Reached only if the signal could not be raised; the parent then sees a normal exit and
        // fails.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL shows that the child got through its writes; the exits with 2 and 3 do not
    // match.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The log file is still there because no close folded it into the database. This makes the
    // reopening below a real recovery.
    EXPECT_TRUE(fs::exists(File().string() + "-wal"));

    auto store = OpenFile();
    // The default -1 is no multiple of 3 from 0 to 297, so a lost key cannot look like a saved
    // one.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(store->GetInt(NumberedKey(i), -1), i * 3);
    EXPECT_EQ(store->GetString("last"), "written");
    EXPECT_EQ(store->GetFloat("angle"), 12.5f);
    EXPECT_EQ(RawQuery(File(), "PRAGMA quick_check"), "ok");
}

// Files that must be refused, made the way another program or a damaged disk would leave them.
struct RefusedCase {
    // Also becomes the test's name, once characters a name cannot hold are replaced.
    const char* name;
    // Writes the bad file at the given path. It may stop at a failed ASSERT, so the caller has to
    // check before it uses the file.
    void (*make)(const fs::path&);
    // A part of the expected message, not the whole of it.
    const char* reason;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Makes a valid save and closes it on return, so the raw edits that follow have the file to
// themselves. 300 values of 100 letters are 30,000 bytes, more than seven pages of 4096.
void MakeOurs(const fs::path& path) {
    auto store = Preferences::Open(path);
    // Enough rows for several pages, so that damage can hit a page other than the header.
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// Each case runs as a test of its own in its own folder, so the order carries no meaning. The
// lambdas capture nothing, which lets them convert to the plain function pointer in RefusedCase.
const RefusedCase kRefusedCases[] = {
    {"text file", [](const fs::path& p) { WriteBytes(p, std::string(3000, 'z') + "\nnot a database\n"); },
     "is not a SQLite database"},
    {"another program's id",
     [](const fs::path& p) { RawExec(p, "PRAGMA application_id = 305419896; CREATE TABLE t(x); INSERT INTO t VALUES (1);"); },
     "belongs to another program (application id 0x12345678)"},
    {"another program's tables", [](const fs::path& p) { RawExec(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES (1);"); },
     "holds another program's data (table \"scores\")"},
    {"our id with tables not ours",
     [](const fs::path& p) {
         MakeOurs(p);
         // The application id is right here, so the refusal has to come from looking at the tables
         // as well.
         RawExec(p, "CREATE TABLE extra(x)");
     },
     "holds tables that are not ours (\"extra\")"},
    {"newer version",
     [](const fs::path& p) {
         MakeOurs(p);
         // One above the version this build writes, with the content still valid: the number alone
         // must cause the refusal.
         RawExec(p, "PRAGMA user_version = 2");
     },
     "newer version of the game (save format 2, this build reads up to 1)"},
    {"value of the wrong type",
     [](const fs::path& p) {
         MakeOurs(p);
         // The row claims to be an int but holds text, so the file is sound to SQLite and only a
         // check of the entry itself finds the fault.
         RawExec(p, "INSERT INTO preferences VALUES ('coins', 'int', 'lots')");
     },
     "is damaged (entry \"coins\" does not hold a valid int)"},
    {"scribbled page",
     [](const fs::path& p) {
         MakeOurs(p);
         std::string bytes = ReadBytes(p);
         // Makes sure the overwritten bytes lie inside the file and do not touch its last page.
         ASSERT_GT(bytes.size(), 3u * 4096);
         // Offset 4096 is the first byte of page two. The header page stays intact, so the file
         // still looks like a database of ours.
         for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\x5a';
         WriteBytes(p, bytes);
     },
     "is damaged"},
    {"damaged free list",
     [](const fs::path& p) {
         // Reading the entries never visits free pages; only the integrity check sees this.
         MakeOurs(p);
         // Keys compare as text, so "key10" and "key2" are both above "key1". Only key0 and key1
         // stay; the other 298 rows go and leave free pages behind.
         RawExec(p, "DELETE FROM preferences WHERE key > 'key1'");
         std::string bytes = ReadBytes(p);
         // Goes through unsigned char so that a byte of 0x80 or more is not sign-extended before
         // it is shifted.
         const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
         // In SQLite's file header, bytes 32 to 35 hold the first free-list page, highest byte
         // first: 00 00 00 05 means page 5.
         const std::uint32_t trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
         // 0 would mean that there is no free list, and page 1 is the header page.
         ASSERT_GT(trunk, 1u);
         ASSERT_LE(trunk * 4096, bytes.size());
         // Pages count from 1, so page 5 starts at 4 * 4096 = 16384 and bytes 16388 to 16391
         // change. They hold the number of entries in this free-list page, which now is far more
         // than a page has room for.
         for (std::size_t i = 4; i < 8; ++i) bytes[(trunk - 1) * 4096 + i] = '\x7f';
         WriteBytes(p, bytes);
     },
     "is damaged"},
    {"truncated",
     [](const fs::path& p) {
         MakeOurs(p);
         // 2 * 4096 + 100 = 8292 bytes: the file ends 100 bytes into its third page, while the
         // rows made above need more than seven.
         fs::resize_file(p, 2 * 4096 + 100);
     },
     "is damaged"},
};

class RefusedSaveFileTest : public ::testing::TestWithParam<RefusedCase> {
protected:
    TempDir dir_;
    LogCapture log_;
};

TEST_P(RefusedSaveFileTest, IsRefusedByNameAndLeftUnchanged) {
    const fs::path file = dir_ / "save.db";
    GetParam().make(file);
    // A failed ASSERT inside make returns from the lambda only, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = ReadBytes(file);
    ASSERT_FALSE(before.empty());

    // The second attempt shows that a refusal changes nothing that would let the next opening
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Preferences::Open(file);
            ADD_FAILURE() << "opened";
        } catch (const PreferencesError& error) {
            std::string message = error.what();
            // The path is looked for with its quotes, so the message must name the file in full.
            EXPECT_NE(message.find("\"" + file.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
        }
    }
    // Compared after both attempts, so a repair or a changed header byte would be noticed.
    EXPECT_EQ(ReadBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(Preferences, RefusedSaveFileTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) {
                             // Test names take letters, digits and underscores, so "another
                             // program's id" becomes "another_program_s_id". Names of cases must
                             // still differ after this.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(PreferencesFileTest, AFolderInPlaceOfTheFileIsRefused) {
    fs::create_directory(File());
    EXPECT_THROW(OpenFile(), PreferencesError);
    // The refusal must not replace the folder with a file.
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(PreferencesFileTest, ARemovedFileFailsWritesButKeepsTheSessionGoing) {
    auto store = OpenFile();
    store->SetInt("coins", 1);
    // Linux lets an open file be unlinked, and writes to it still succeed on a file without a
    // name. The store therefore has to notice the removal itself. A suffix with no file behind it
    // is skipped without an error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File().string() + suffix);

    store->SetInt("coins", 2);
    store->SetString("gear", "boots");
    EXPECT_EQ(store->GetInt("coins"), 2);
    EXPECT_EQ(store->GetString("gear"), "boots");
    // Counts coins and gear. The first value of coins was saved before the removal, so it is not
    // owed.
    EXPECT_EQ(store->UnsavedCount(), 2u);

    auto errors = log_.Lines(engine::LogType::Error);
    // Two writes failed but there is one line: the failure is reported once and not for each
    // write.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find(File().string()), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("removed"), std::string::npos) << errors[0].message;
}

// A full disk, made with a file-size limit in a child process so the test runner is untouched.
// The child reports what went wrong through a pipe; silence means every check held.
TEST_F(PreferencesFileTest, AFullDiskKeepsValuesInMemoryAndCatchesUpLater) {
    // The child writes to fds[1] and the parent reads from fds[0]. The pipe has to exist before
    // the fork for both to share it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string problems;
        // Collects text instead of using EXPECT, whose failures would be recorded in the child's
        // copy of the runner and be lost with it.
        auto check = [&](bool ok, const char* what) {
            if (!ok) problems += std::string(what) + "; ";
        };
        try {
            LogCapture log;
            const std::string big(1 << 20, 'b');
            {
                auto store = OpenFile();
                store->SetInt("before", 1);

                // By default this signal kills a process that writes past its file-size limit.
                // When it is ignored the write fails with an error instead, as on a full disk.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                // Only the soft limit is lowered, and a process may raise that again up to its
                // hard limit, so this value can be put back later.
                const rlim_t original = limit.rlim_cur;
                // The larger of the two sizes, so neither file can grow past it. With a save of
                // 4,096 bytes and a log of 20,000 the limit is 20,000, far below the 1,048,576
                // bytes of one big value.
                limit.rlim_cur = static_cast<rlim_t>(
                    std::max(fs::file_size(File()), fs::file_size(File().string() + "-wal")));
                setrlimit(RLIMIT_FSIZE, &limit);

                store->SetString("big1", big);
                store->SetString("big2", big);
                check(store->GetString("big1") == big && store->GetString("big2") == big, "value lost from memory");
                // Both big values are owed; "before" was saved while there was still room.
                check(store->UnsavedCount() == 2, "failed writes not counted");
                auto errors = log.Lines(engine::LogType::Error);
                check(errors.size() == 1, "not exactly one error line");
                check(!errors.empty() && errors[0].message.find(File().string()) != std::string::npos,
                      "error line does not name the file");

                limit.rlim_cur = original;
                setrlimit(RLIMIT_FSIZE, &limit);
                // One small write is enough: when it gets through, the two owed values go with it
                // and the count falls to 0.
                store->SetInt("after", 2);
                check(store->UnsavedCount() == 0, "failed writes not retried");
            }
            // The first store has closed at the end of its block, so these values come from the
            // file.
            auto reopened = OpenFile();
            check(reopened->GetString("big1") == big && reopened->GetString("big2") == big,
                  "retried values not in the file");
            check(reopened->GetInt("before") == 1 && reopened->GetInt("after") == 2, "other values missing");
        } catch (const std::exception& error) {
            problems += std::string("exception: ") + error.what();
        }
        // With no problems this writes zero bytes, and the parent reads an empty report. Exit code
        // 2 tells it that the report itself could not be sent.
        if (write(fds[1], problems.data(), problems.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent must give up its own copy of the write end, or read would wait forever for an end
    // of file.
    close(fds[1]);
    std::string report;
    char buffer[512];
    // Reads up to 512 bytes at a time until read returns 0 at the end of file, or a negative
    // number on an error.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waits only after the pipe is drained, so a child with a long report cannot block on a full
    // pipe while the parent waits for it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(report, "");
}

// Moves into a folder of its own for the test and back out afterwards.
class PreferencesPathTest : public ::testing::Test {
protected:
    // The current folder belongs to the whole process, so tests of this fixture cannot share a
    // process with others running at the same time.
    PreferencesPathTest() : previous_(fs::current_path()) { fs::current_path(dir_.Path()); }
    // The body runs before the members are destroyed, so the process has left the folder by the
    // time dir_ goes.
    ~PreferencesPathTest() override { fs::current_path(previous_); }

    TempDir dir_;
    fs::path previous_;
    LogCapture log_;
};

TEST_F(PreferencesPathTest, MemoryPathsKeepNothingOnDisk) {
    for (const char* path : {"", ":memory:"}) {
        auto store = Preferences::Open(path);
        EXPECT_TRUE(store->IsInMemory()) << path;
        EXPECT_TRUE(store->Path().empty());
        store->SetInt("x", 3);
        EXPECT_EQ(store->GetInt("x"), 3);
    }
    // The test runs inside this folder, so a file really named ":memory:" would show up here.
    EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

TEST_F(PreferencesPathTest, UriLikeNamesAreJustFileNames) {
    // SQLite can read such a name as a URI that asks for a database in memory. Here it must stay
    // the literal name of a file on disk.
    const std::string name = "file:save.db?vfs=memdb&mode=memory";
    {
        auto store = Preferences::Open(name);
        EXPECT_FALSE(store->IsInMemory());
        store->SetInt("x", 9);
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / name));
    // The second opening must reach the same file, which shows that the name is read the same way
    // each time.
    EXPECT_EQ(Preferences::Open(name)->GetInt("x"), 9);
}

TEST_F(PreferencesPathTest, OpenCreatesTheFolders) {
    auto store = Preferences::Open("deep/er/save.db");
    store->SetInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "deep/er/save.db"));
    // A relative path is reported as an absolute one, so it still names the file if the current
    // folder changes.
    EXPECT_EQ(store->Path(), dir_.Path() / "deep/er/save.db");
}

// Sets or clears environment variables for a test and restores them afterwards.
class ScopedEnv {
public:
    // A null value clears the variable.
    void Set(const char* name, const char* value) {
        // Keeps the value found at the first Set of a name; later calls in the same test must not
        // replace it with one the test made.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied because setenv may invalidate the pointer from getenv. An empty optional
            // records that the variable was not set at all.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Variables that did not exist before are removed again, not left behind with some value.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PreferencesDefaultPath, FollowsTheXdgRules) {
    struct Case {
        // A null pointer leaves the variable unset.
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/zephyrcraft/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/zephyrcraft/save.db"},
        {"", "/home/p", "/home/p/.local/share/zephyrcraft/save.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/zephyrcraft/save.db"},
    };
    // One object serves all rounds, so what it restores is the environment from before the first
    // case.
    ScopedEnv env;
    for (const Case& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        env.Set("HOME", c.home);
        // The base directory rules accept only absolute paths, so "relative/data" is ignored and
        // the home folder decides.
        EXPECT_EQ(Preferences::DefaultPath(), fs::path(c.expected)) << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The installed store is shared by the whole process. Taking it out here keeps one test's
    // store from reaching the next, and lets go of it before dir_ is destroyed.
    ~PlayerPrefsTest() override { engine::PlayerPrefs::Use(nullptr); }
    TempDir dir_;
    LogCapture log_;
};

TEST_F(PlayerPrefsTest, WorksWithoutAnInstalledStore) {
    using engine::PlayerPrefs;
    PlayerPrefs::Use(nullptr);
    // With nothing installed the calls work on a store in memory, so game code needs no check of
    // its own.
    EXPECT_TRUE(PlayerPrefs::Store()->IsInMemory());
    EXPECT_EQ(PlayerPrefs::GetString("Is_Sound_On", "True"), "True");
    PlayerPrefs::SetInt("Total_Coin", 40);
    PlayerPrefs::SetFloat("Launch_Angle", 12.0f);
    PlayerPrefs::SetString("Is_Sound_On", "False");
    EXPECT_EQ(PlayerPrefs::GetInt("Total_Coin"), 40);
    EXPECT_EQ(PlayerPrefs::GetFloat("Launch_Angle", 10.0f), 12.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Is_Sound_On", "True"), "False");
    EXPECT_TRUE(PlayerPrefs::HasKey("Total_Coin"));
}

TEST_F(PlayerPrefsTest, CallsReachTheInstalledStoreAndItsFile) {
    using engine::PlayerPrefs;
    const fs::path file = dir_ / "save.db";
    // Held by the test as well, so the store stays open after Use(nullptr) and can still be asked
    // at the end.
    std::shared_ptr<Preferences> store = Preferences::Open(file);
    PlayerPrefs::Use(store);
    EXPECT_EQ(PlayerPrefs::Store(), store);
    PlayerPrefs::SetInt("Total_Coin", 75);
    PlayerPrefs::SetString("Is_Vibration_On", "False");
    EXPECT_EQ(store->GetInt("Total_Coin"), 75);
    // Read through a separate reader, which shows that the value is in the file and not just in
    // the installed store.
    EXPECT_EQ(Preferences::OpenReadOnly(file)->GetString("Is_Vibration_On"), "False");

    PlayerPrefs::Use(nullptr);
    // Holds even if the previous test set this key in the same process, so Use(nullptr) must begin
    // with an empty store.
    EXPECT_FALSE(PlayerPrefs::HasKey("Total_Coin"));
    EXPECT_EQ(store->GetInt("Total_Coin"), 75);
}

}  // namespace

namespace {

// A store's writes in a group reach the file together; a group inside another joins it.
TEST_F(PreferencesFileTest, AGroupOfWritesReachesTheFileWhenTheOutermostGroupEnds) {
    auto store = OpenFile();
    {
        // The group lasts until this object is destroyed, so the braces decide when the writes go
        // out.
        Preferences::Batch outer(*store);
        store->SetInt("level", 1);
        {
            Preferences::Batch inner(*store);
            store->SetInt("coins", 60);
            store->SetString("gear", "boots");
        }
        EXPECT_EQ(store->GetInt("coins"), 60) << "reads see a group's writes at once";
        // A separate connection sees only what has been committed. The inner group has ended by
        // now, yet the table is still empty.
        EXPECT_EQ(RawQuery(File(), "SELECT count(*) FROM preferences"), "0") << "the inner group joined the outer one";
        EXPECT_TRUE(store->DeleteKey("gear"));
    }
    // gear was written and deleted within the same group, so the file ends up without it.
    EXPECT_EQ(RawQuery(File(), "SELECT group_concat(key || '=' || value, ',') FROM preferences"), "coins=60,level=1");
}

// A kill in the middle of a group, between its rows, leaves none of them in the file: the step
// is saved whole or not at all.
TEST_F(PreferencesFileTest, AKillBetweenTheRowsOfAGroupLeavesNoneOfThem) {
    {
        auto store = OpenFile();
        // Written and closed before the fork, so these are the values the file must fall back to.
        store->SetInt("coins", 100);
        store->SetInt("level", 0);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = OpenFile();
            int rows = 0;
            // The hook is called with the key of each row about to be written; returning false
            // lets the write go ahead, true makes it fail.
            store->SetWriteFault([&rows](std::string_view) {
                // On the second call the first row is already sent but the group is not complete.
                // _exit runs no destructors, so neither the group nor the store gets to finish.
                if (++rows == 2) _exit(0);  // killed after the first row of the group went out
                return false;
            });
            // Destroyed before store, being declared later, so the group ends while the store is
            // still open.
            Preferences::Batch upgrade(*store);
            store->SetInt("level", 1);
            store->SetInt("coins", 40);
        } catch (...) {
            _exit(3);
        }
        _exit(4);  // the fault never came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit code 0 comes only from the hook; 3 means an exception and 4 that fewer than two rows
    // were sent.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto reopened = Preferences::OpenReadOnly(File());
    // Both old values must be back together. A level of 1 with 100 coins would be an upgrade that
    // was not paid for.
    EXPECT_EQ(reopened->GetInt("level"), 0);
    EXPECT_EQ(reopened->GetInt("coins"), 100);
}

// A failed write in a group leaves every row of it owed, and the next write that gets through
// saves them all together.
TEST_F(PreferencesFileTest, AFailedWriteInAGroupKeepsTheWholeGroupOwed) {
    auto store = OpenFile();
    store->SetInt("coins", 100);
    bool full = true;
    // Refuses coins only, so level could be written if it were alone. full is captured by
    // reference, so clearing it later ends the fault.
    store->SetWriteFault([&full](std::string_view key) { return full && key == "coins"; });
    {
        Preferences::Batch upgrade(*store);
        store->SetInt("level", 1);
        store->SetInt("coins", 40);
    }
    // Both rows are owed although just one was refused, because the group is rolled back as a
    // whole.
    EXPECT_EQ(store->UnsavedCount(), 2u);
    EXPECT_EQ(RawQuery(File(), "SELECT group_concat(key || '=' || value, ',') FROM preferences"), "coins=100");
    ASSERT_EQ(log_.Lines(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log_.Lines(engine::LogType::Error)[0].message.find("coins"), std::string::npos);
    full = false;
    // Answers how many values are still owed after the attempt, so 0 means everything is in the
    // file.
    EXPECT_EQ(store->SaveUnsaved(), 0u);
    EXPECT_EQ(RawQuery(File(), "SELECT group_concat(key || '=' || value, ',') FROM preferences"), "coins=40,level=1");
}

// Holds the save's lock from another process until told to let go.
class LockHolder {
public:
    // Returns once the child has reported, so a test needs no delay before it looks at Held().
    explicit LockHolder(const fs::path& save) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) throw std::runtime_error("pipe");
        child_ = fork();
        if (child_ < 0) throw std::runtime_error("fork");
        if (child_ == 0) {
            // Stays 0 unless the store opens, so the same byte reports success as 1 and failure as
            // 0.
            char byte = 0;
            try {
                auto store = Preferences::Open(save);
                store->SetInt("coins", 5);
                byte = 1;
                if (write(ready_[1], &byte, 1) != 1) _exit(2);
                // Blocks here with the store open, and so with the lock held, until Release()
                // sends a byte.
                if (read(release_[0], &byte, 1) < 0) _exit(2);
            } catch (...) {
                if (write(ready_[1], &byte, 1) != 1) _exit(2);
            }
            // The store's scope has ended by this point, so on a release the save is closed
            // properly before the child exits.
            _exit(0);
        }
        char byte = 0;
        // A child that died without reporting gives a read of 0 bytes, which counts as not held.
        held_ = read(ready_[0], &byte, 1) == 1 && byte == 1;
    }
    ~LockHolder() { Release(); }
    bool Held() const { return held_; }
    pid_t Pid() const { return child_; }
    // May be called more than once: child_ becomes 0, so the destructor does nothing after an
    // explicit release.
    void Release() {
        if (child_ <= 0) return;
        char byte = 0;
        if (write(release_[1], &byte, 1) != 1) kill(child_, SIGKILL);
        // Waiting for the exit guarantees that the child no longer has the save open when
        // Release() returns.
        waitpid(child_, nullptr, 0);
        child_ = 0;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }

private:
    // Carries the child's report to the parent; release_ carries the parent's signal the other
    // way.
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = 0;
    bool held_ = false;
};

// One game per save: while another process keeps the save open to write, a second writer is
// refused naming the file and that process, readers still read, and the file is left as it was.
TEST_F(PreferencesFileTest, ASaveInUseRefusesASecondWriterButNotReaders) {
    LockHolder holder(File());
    ASSERT_TRUE(holder.Held());
    const std::string before = ReadBytes(File());
    try {
        OpenFile();
        ADD_FAILURE() << "a second writer opened the save";
    } catch (const engine::SaveInUseError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(File().string()), std::string::npos) << message;
        EXPECT_NE(message.find("in use"), std::string::npos) << message;
        // The number must be that of the child holding the lock, not of the process being refused.
        EXPECT_NE(message.find("process " + std::to_string(holder.Pid())), std::string::npos) << message;
    }
    EXPECT_EQ(Preferences::OpenReadOnly(File())->GetInt("coins"), 5);
    EXPECT_EQ(ReadBytes(File()), before);

    // The same holds within one process: the lock belongs to the store, not to the process.
    holder.Release();
    // Possible only because Release() has waited for the child to end.
    auto first = OpenFile();
    EXPECT_THROW(OpenFile(), engine::SaveInUseError);
    // Closing the first store gives up the lock, which the checks below depend on.
    first.reset();
    EXPECT_FALSE(fs::exists(File().string() + ".lock")) << "the lock file goes with its store";
    EXPECT_EQ(OpenFile()->GetInt("coins"), 5);
}

// The full check at open finds what the quick one misses: a key's bytes changed in place so
// that its row stands out of key order. Such a save is refused and left exactly as it was.
TEST_F(PreferencesFileTest, ARowOutOfKeyOrderIsDamageAndTheFileIsLeftAlone) {
    const std::string prefix = "Zephyrcraft_v1.0.0_7";
    {
        auto store = OpenFile();
        for (const char* name : {"Best_Score", "Bonus_Update", "Collected_Gear", "Total_Coin"})
            store->SetInt(prefix + name, 42);
    }
    // Without a log left over, the main file holds everything, so a change to its bytes cannot be
    // hidden by newer pages in the log.
    ASSERT_FALSE(fs::exists(File().string() + "-wal")) << "the log was not folded into the file at close";
    std::string bytes = ReadBytes(File());
    const std::string first = prefix + "Best_Score";
    const std::size_t at = bytes.find(first);
    ASSERT_NE(at, std::string::npos);
    // With a second copy of the key, changing the first would leave the two in disagreement, which
    // is another kind of damage.
    ASSERT_EQ(bytes.find(first, at + 1), std::string::npos) << "the key is stored once";
    // The 16 bytes fall within the 20-byte prefix and the length stays the same, so nothing else
    // in the page moves. "~" is 0x7e and the prefix starts with "Z", 0x5a, so the first row now
    // belongs last.
    bytes.replace(at, 16, std::string(16, '~'));  // now sorts after every other key, in first place
    WriteBytes(File(), bytes);
    {
        // On a copy: a plain reader leaves the log's files beside the save it reads.
        TempDir elsewhere;
        fs::copy_file(File(), elsewhere / "copy.db");
        // The two checks must disagree. If the quick one saw this damage, the test would not show
        // that opening runs the full one.
        ASSERT_EQ(RawQuery(elsewhere / "copy.db", "PRAGMA quick_check"), "ok") << "the damage this test is about";
        ASSERT_NE(RawQuery(elsewhere / "copy.db", "PRAGMA integrity_check"), "ok");
    }

    // Opening to read takes a path of its own, so both ways in have to refuse the file.
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "reader" : "writer");
        try {
            if (readOnly)
                Preferences::OpenReadOnly(File());
            else
                OpenFile();
            ADD_FAILURE() << "the damaged save opened";
        } catch (const PreferencesError& e) {
            EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(File()), bytes);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
        // After a refusal no lock, log or shared-memory file may stay beside the save.
        EXPECT_EQ(names, std::vector<std::string>{"save.db"});
    }
}

}  // namespace
