// `zephyrcraft csv show` run as a user runs it, with its stdout and stderr apart.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CsvShow : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The shell only redirects: the tool's arguments reach it as "$@", never parsed. stdout goes to
    // `stdoutTo`, stderr to a file of its own.
    Outcome Show(const std::vector<std::string>& args, const std::string& stdoutTo = "") {
        const std::string errFile = (dir / "stderr.txt").string();
        const std::string outFile = stdoutTo.empty() ? (dir / "stdout.txt").string() : stdoutTo;
        std::vector<std::string> argv = {"/bin/sh", "-c", "o=$1; e=$2; shift 2; exec \"$0\" csv show \"$@\" >\"$o\" 2>\"$e\"",
                                         ZC_APP_BINARY, outFile, errFile};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome run;
        run.exitCode = testsupport::ProcessRunner::Run(argv).exitCode;
        run.out = stdoutTo.empty() ? Read("stdout.txt") : "";
        run.err = Read("stderr.txt");
        return run;
    }

    testsupport::TempDir dir{"zc_csv_show"};
};

// The JSON the library writes for the table the reader reads, built as a document and dumped whole.
std::string JsonOfTheLibrary(const std::string& path) {
    using Json = nlohmann::ordered_json;
    const bool wasEnabled = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);
    Lumenfox::Csv::CsvReaderWriter reader(path);
    reader.Read();
    engine::Debug::SetStderrEnabled(wasEnabled);
    const auto cell = [](const Lumenfox::Csv::CellText& c) { return c ? Json(std::string(*c)) : Json(nullptr); };
    Json out;
    out["header"] = reader.Header()->Keys;
    out["rows"] = Json::array();
    for (const auto& row : reader.Rows()) {
        Json object = Json::object();
        for (const auto& [key, c] : row.dictData) object[key] = cell(c);
        out["rows"].push_back(object);
    }
    out["columns"] = Json::array();
    for (const auto& column : reader.Columns()) {
        Json object = Json::object();
        for (const auto& [key, cells] : column.dictData) {
            Json list = Json::array();
            for (const auto& c : cells) list.push_back(cell(c));
            object[key] = list;
        }
        out["columns"].push_back(object);
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

TEST_F(CsvShow, StreamsExactlyTheJsonOfTheLibrary) {
    // Cells that need escaping or replacing: quotes, a backslash, control characters, DEL, UTF-8,
    // bytes that are no UTF-8 (a stray byte, a sequence cut short), absent and empty cells.
    const std::string table =
        "name,\"va\"\"l\",k\\ey\n"
        "plain,\"say \"\"hi\"\"\",back\\slash\n"
        "tab\there,\x01\x1f\x7f,caf\xC3\xA9\n"
        "bad\xFF,cut\xC3,\xE2\x82\n"
        ",2\r\n"
        "only\n"
        "\n";
    const std::string path = Write("t.csv", table);
    const Outcome run = Show({path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, JsonOfTheLibrary(path));
    EXPECT_EQ(nlohmann::json::parse(run.out)["rows"].size(), 4u);
    EXPECT_EQ(run.err, "");
}

TEST_F(CsvShow, NamesTheCellsItDropsOnStderr) {
    const std::string path = Write("t.csv", "a,b\n1,2,3\n,x,y,\"q\"\"r\"\n4\n5,6,7");
    const Outcome run = Show({path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "csv show: line 2: 1 cell(s) beyond the header's 2 key(s) dropped: cell 3 \"3\"\n"
              "csv show: line 3: 2 cell(s) beyond the header's 2 key(s) dropped: cell 3 \"y\", cell 4 \"q\\\"r\"\n");
    EXPECT_EQ(nlohmann::json::parse(run.out)["columns"].dump(), R"([{"a":["1","","4"]},{"b":["2","x",null]}])");

    const Outcome summary = Show({"--summary", path});
    EXPECT_EQ(summary.out, "header: 2 key(s)\nrows: 2\ncolumns: 2\n");
    EXPECT_EQ(summary.err, run.err);
}

TEST_F(CsvShow, HelpSaysALineFeedAlwaysEndsARecord) {
    const testsupport::ProcessRunner::Result help = testsupport::ProcessRunner::Run({ZC_APP_BINARY, "csv", "show", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("A line feed always ends a record"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("quoted line feeds are not joined"), std::string::npos) << help.out;

    // As it says: the quoted cell stops at the line feed and its halves are cells of two lines.
    const Outcome run = Show({Write("t.csv", "k,v\n\"a\nb\",1\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["rows"].dump(), R"([{"k":"\"a","v":null},{"k":"b\"","v":"1"}])");
}

TEST_F(CsvShow, AnOutputThatCannotBeWrittenFails) {
    const std::string path = Write("t.csv", "k,v\na,1\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{path}, std::vector<std::string>{"--summary", path}}) {
        const Outcome run = Show(args, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << args.size();
        EXPECT_NE(run.err.find("csv show: cannot write the output"), std::string::npos) << run.err;
    }
}

}  // namespace
