/*
 * Runs the SQLite wrapper against databases in memory or in a temporary directory, and checks both
 * the results and the StoreError that a failure raises. A statement is prepared from an open
 * database, bound by parameter from index 1, stepped, and read by column from index 0. Each test
 * opens its own database, so none depends on another's tables. The temporary directory is declared
 * before the database, so the connection is destroyed first.
 */
#include "engine/core/sqlite_db.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace {

using engine::SqliteDatabase;
using engine::SqliteStatement;
using engine::StoreError;

TEST(SqliteDb, AFileThatIsNotADatabaseIsDamagedAndSaysSoInSqlitesWords) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "notes.db";
    // A SQLite file starts with a fixed header text, which these bytes do not hold. An empty file
    // would not do here, because SQLite takes one for a new database.
    std::ofstream(path, std::ios::binary) << std::string(4096, '\x01');
    try {
        SqliteDatabase db(path);
        FAIL() << "opened a file that is not a database";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.Damaged());
        EXPECT_EQ(e.Code(), engine::SqliteCode::kNotADatabase);
        EXPECT_EQ(e.Reason(), "file is not a database");
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    // Read as it stands, the same file fails at the first read, the same way.
    SqliteDatabase immutable(path, SqliteDatabase::Mode::Immutable);
    // The constructor stands outside the try, so opening in this mode must succeed and only the
    // query may throw.
    try {
        immutable.QueryInt("SELECT count(*) FROM sqlite_schema");
        FAIL() << "read a file that is not a database";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.Code(), engine::SqliteCode::kNotADatabase);
    }
}

TEST(SqliteDb, StatementsBindStepAndReadEveryKindOfValue) {
    SqliteDatabase db(":memory:");
    db.Exec("CREATE TABLE t(a, b, c, d); CREATE TABLE u(x)");
    std::string text = "kept until the step";
    SqliteStatement insert = db.Prepare("INSERT INTO t VALUES (?, ?, ?, ?)", true);
    // BindView is given a string that stays alive and unchanged until Run has stepped the
    // statement; text is reassigned only after this row is written.
    insert.Bind(1, std::int64_t{-7}).Bind(2, 0.5).BindView(3, text).BindNull(4);
    insert.Run();
    // The same statement is bound again straight after Run, so Run has to leave it reset: SQLite
    // refuses a bind on a statement that is still in the middle of its rows.
    insert.Bind(1, std::int64_t{8}).Bind(2, 1.5).Bind(3, std::string_view("copied")).BindNull(4);
    text = "changed after the bind";  // a copied text does not see it
    insert.Run();

    SqliteStatement moved = db.Prepare("SELECT a, b, c, d FROM t ORDER BY a");
    SqliteStatement read = std::move(moved);
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Int(0), -7);
    EXPECT_EQ(read.Real(1), 0.5);
    EXPECT_EQ(read.Text(2), "kept until the step");
    EXPECT_EQ(read.Type(0), engine::SqliteType::Integer);
    EXPECT_EQ(read.Type(1), engine::SqliteType::Float);
    EXPECT_EQ(read.Type(2), engine::SqliteType::Text);
    EXPECT_TRUE(read.IsNull(3));
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Text(2), "copied");
    EXPECT_FALSE(read.Step());
    EXPECT_EQ(db.QueryText("SELECT group_concat(a) FROM t"), "-7,8");
    // Table u comes from the second statement in the one Exec string. If Exec stopped after the
    // first, this query would throw instead of giving 0.
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM u"), 0);

    // A failed statement names what failed, with SQLite's reason.
    try {
        // SQLite resolves table names while it compiles, so Prepare itself throws and no step is
        // needed.
        db.Prepare("SELECT x FROM nowhere");
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_EQ(e.Reason(), "no such table: nowhere");
        EXPECT_FALSE(e.Damaged());
    }
}

TEST(SqliteDb, ATransactionLeftOpenByAFailureRollsBack) {
    testsupport::TempDir dir;
    SqliteDatabase db(dir.Path() / "t.db");
    db.Exec("CREATE TABLE t(x UNIQUE)");
    db.Exec("BEGIN IMMEDIATE");
    db.Exec("INSERT INTO t VALUES (1)");
    // The broken UNIQUE rule undoes only this statement. The transaction stays open with the first
    // row still pending, and the rollback then removes that row, which is why the count ends at 0.
    EXPECT_THROW(db.Exec("INSERT INTO t VALUES (1)"), StoreError);
    EXPECT_TRUE(db.InTransaction());
    db.RollbackIfOpen();
    EXPECT_FALSE(db.InTransaction());
    db.RollbackIfOpen();  // nothing open: nothing happens
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM t"), 0);
}

TEST(SqliteDb, AFileMovedAwayIsNoticed) {
    testsupport::TempDir dir;
    SqliteDatabase db(dir.Path() / "a.db");
    db.Exec("CREATE TABLE t(x)");
    EXPECT_FALSE(db.HasMoved());
    std::filesystem::rename(dir.Path() / "a.db", dir.Path() / "b.db");
    EXPECT_TRUE(db.HasMoved());
}

}  // namespace
