// The checks behind lint.FormatIsClean and lint.TidyIsClean, run on copies of the scripts and the
// committed configurations in a folder of small sources: each must fail on what it exists to catch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

// A folder shaped like the project's root: the script and the configuration it reads.
void CopyIn(const testsupport::TempDir& dir, const std::string& script, const std::string& config) {
    // copy_file does not create missing folders, so tools/ has to exist first. The script lands in
    // tools/ and its configuration at the root, the same relative places as in the source tree.
    fs::create_directories(dir / "tools");
    // copy_file carries the permissions over with the contents, which matters because the tests
    // run the copy directly by its path.
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / "tools" / script, dir / "tools" / script);
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / config, dir / config);
}

// Replaces whatever the file held, so a test can call it again on the same path to change the
// case. The temporary stream closes at the end of its statement, so the text is on disk before a
// script runs.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Stream buffer iterators keep spaces and newlines, so the result can be compared exactly with the
// text given to Write.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FormatScript, TheCheckNamesEachUncleanCoveredFileAndAllFormatsThePendingOnes) {
    if (ProcessRunner::FindOnPath("clang-format").empty()) GTEST_SKIP() << "clang-format is not installed";
    testsupport::TempDir dir("zc_format");
    CopyIn(dir, "format.sh", ".clang-format");
    const std::string clean = "namespace engine {\n\nint Twice(int x) { return 2 * x; }\n\n}  // namespace engine\n";
    const std::string messy = "namespace engine {\nint  Half(int x){\n  return x/2;\n}\n}\n";
    Write(dir / "engine" / "clean.cpp", clean);
    Write(dir / "game" / "messy.cpp", messy);
    // The list starts with a comment line only, so both sources are covered by the first check.
    Write(dir / "tools" / "format_pending.txt", "# pending\n");
    const std::string script = (dir / "tools" / "format.sh").string();

    ProcessRunner::Result check = ProcessRunner::Run({script, "--check"});
    EXPECT_EQ(check.exitCode, 1) << check.out;
    EXPECT_NE(check.out.find("game/messy.cpp is not formatted"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("engine/clean.cpp"), std::string::npos) << check.out;

    // A pending file is outside the check, and plain formatting leaves it alone.
    Write(dir / "tools" / "format_pending.txt", "# pending\ngame/messy.cpp\n");
    check = ProcessRunner::Run({script, "--check"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(ProcessRunner::Run({script}).exitCode, 0);
    EXPECT_EQ(Read(dir / "game" / "messy.cpp"), messy);

    // --all formats it and empties the list, after which the check covers it and passes.
    EXPECT_EQ(ProcessRunner::Run({script, "--all"}).exitCode, 0);
    // Shows only that the text changed; the check that follows shows that the new text is
    // formatted.
    EXPECT_NE(Read(dir / "game" / "messy.cpp"), messy);
    EXPECT_EQ(Read(dir / "engine" / "clean.cpp"), clean);
    EXPECT_EQ(Read(dir / "tools" / "format_pending.txt").find("messy"), std::string::npos);
    check = ProcessRunner::Run({script, "--check"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    // Exit code 0 alone would also fit a messy.cpp that was still pending, as above. The count of
    // 2 shows that it is now covered.
    EXPECT_NE(check.out.find("2 files covered, 0 not clean"), std::string::npos) << check.out;
}

TEST(TidyScript, AFindingOfACommittedCheckFailsTheRunAndNamesItsCheck) {
    if (ProcessRunner::FindOnPath("clang-tidy").empty()) GTEST_SKIP() << "clang-tidy is not installed";
    testsupport::TempDir dir("zc_tidy");
    CopyIn(dir, "tidy.sh", ".clang-tidy");
    const fs::path source = dir / "services" / "moved.cpp";
    Write(dir / "tools" / "tidy_cover.txt", "# covered\nservices\n");
    Write(dir / "build" / "compile_commands.json",
          "[{\"directory\": \"" + dir.Path().string() + "\", \"command\": \"c++ -std=c++20 -c " + source.string() +
              "\", \"file\": \"" + source.string() + "\"}]\n");
    const std::string script = (dir / "tools" / "tidy.sh").string();

    Write(source,
          "#include <string>\n#include <utility>\n\nstd::string Both(std::string a) {\n"
          "    std::string b = std::move(a);\n    return a + b;\n}\n");
    ProcessRunner::Result run = ProcessRunner::Run({script, (dir / "build").string()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("moved.cpp:6:12: warning:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[bugprone-use-after-move]"), std::string::npos) << run.out;

    // The copy leaves a readable, so the same result is built with no use after a move.
    Write(source,
          "#include <string>\n#include <utility>\n\nstd::string Both(std::string a) {\n"
          "    std::string b = a;\n    a += b;\n    return a;\n}\n");
    run = ProcessRunner::Run({script, (dir / "build").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The count shows that the covered source was examined, which the exit code does not tell by
    // itself.
    EXPECT_NE(run.out.find("tidy: 1 files clean"), std::string::npos) << run.out;
}

}  // namespace
