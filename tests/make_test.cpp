// The front door as CI uses it: `.ci/run` asks for warnings as errors itself, and `make test` then
// reconfigures a build folder that was configured without them. Run on copies, so that the
// project's own build folders are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

// What make would run for `make test` with these settings, in a copy of the Makefile whose build
// folders named in `configured` (e.g. "build/test-ci") were configured before; the ThreadSanitizer
// folders are taken as configured unless `tsanConfigured` is false.
std::string DryRun(const testsupport::TempDir& dir, std::vector<std::string> configured, const std::string& ci,
                   bool tsanConfigured = true) {
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / "Makefile", dir / "Makefile", fs::copy_options::overwrite_existing);
    fs::remove_all(dir / "build");
    if (tsanConfigured) configured.insert(configured.end(), {"build/tsan", "build/tsan-ci"});
    for (const std::string& folder : configured) {
        fs::create_directories(dir / folder);
        std::ofstream(dir / folder / ".configured");
    }
    return ProcessRunner::Run({"make", "-n", "-C", dir.Path().string(), "test", "CI=" + ci}).out;
}

// CI builds with warnings as errors in a folder of its own, so that `make test` and
// `make test CI=true` each keep their build and neither rebuilds the other's.
TEST(Make, CiAndLocalTestRunsKeepABuildFolderEach) {
    if (ProcessRunner::FindOnPath("make").empty()) GTEST_SKIP() << "make is not installed";
    testsupport::TempDir dir("zc_make");
    const std::string configureCi = "-B build/test-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=ON";
    const std::string configureLocal = "-B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=OFF";

    struct Case {
        std::vector<std::string> configured;
        std::string ci;
        std::string configures;  // empty: only builds and tests
        std::string folder;
    };
    const Case cases[] = {
        {{}, "true", configureCi, "build/test-ci"},
        {{"build/test"}, "true", configureCi, "build/test-ci"},
        {{"build/test-ci"}, "true", "", "build/test-ci"},
        {{"build/test-ci"}, "", configureLocal, "build/test"},
        {{"build/test-ci"}, "0", configureLocal, "build/test"},
        {{"build/test"}, "false", "", "build/test"},
    };
    for (const Case& c : cases) {
        const std::string run = DryRun(dir, c.configured, c.ci);
        const std::string where = "CI=" + c.ci + "\n" + run;
        if (c.configures.empty())
            EXPECT_EQ(run.find("cmake -S"), std::string::npos) << where;
        else
            EXPECT_NE(run.find(c.configures), std::string::npos) << where;
        EXPECT_NE(run.find("cmake --build " + c.folder + " "), std::string::npos) << where;
        EXPECT_NE(run.find("cd " + c.folder + " && "), std::string::npos) << where;
    }
}

// The second stage: the threaded tests under ThreadSanitizer, built with Clang in a folder of its
// own for each warnings setting (after the first stage has run every test), run by their label.
TEST(Make, TestRunsTheThreadedTestsAgainUnderThreadSanitizerWithClang) {
    if (ProcessRunner::FindOnPath("make").empty()) GTEST_SKIP() << "make is not installed";
    testsupport::TempDir dir("zc_make_tsan");
    const std::string configure = "-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZC_TSAN=ON -DZC_WERROR=";
    struct Case {
        std::string ci;
        std::string folder;
        std::string werror;
    };
    for (const Case& c : {Case{"true", "build/tsan-ci", "ON"}, Case{"", "build/tsan", "OFF"}}) {
        const std::string fresh = DryRun(dir, {}, c.ci, false);
        const std::string where = "CI=" + c.ci + "\n" + fresh;
        EXPECT_NE(fresh.find("cmake -S . -B " + c.folder + " " + configure + c.werror), std::string::npos) << where;
        const std::size_t firstTests = fresh.find("ctest --output-on-failure");
        const std::size_t build = fresh.find("cmake --build " + c.folder + " ");
        const std::size_t run = fresh.find("cd " + c.folder + " && ");
        ASSERT_NE(build, std::string::npos) << where;
        ASSERT_NE(run, std::string::npos) << where;
        EXPECT_LT(firstTests, build) << where;
        EXPECT_LT(build, run) << where;
        EXPECT_NE(fresh.find("ctest --output-on-failure", run), std::string::npos) << where;
        EXPECT_NE(fresh.find("-L threads", run), std::string::npos) << where;
        EXPECT_NE(fresh.find("TSAN_OPTIONS=", run), std::string::npos) << where;
        const std::string again = DryRun(dir, {}, c.ci, true);
        EXPECT_EQ(again.find("-B " + c.folder), std::string::npos) << again;
    }
}

TEST(Make, CiRunSetsCiItself) {
    testsupport::TempDir dir("zc_ci_run");
    fs::create_directories(dir / ".ci");
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / ".ci" / "run", dir / ".ci" / "run");
    // A stand-in make on PATH that says how it was called.
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "make") << "#!/bin/sh\necho \"make $* with CI=$CI in $(pwd)\"\n";
    fs::permissions(dir / "bin" / "make", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ProcessRunner::Result r = ProcessRunner::Run({(dir / ".ci" / "run").string()},
                                                 {"PATH=" + (dir / "bin").string() + ":" + (path ? path : ""), "CI="});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "make test with CI=true in " + fs::canonical(dir.Path()).string() + "\n");
}

// scripts/setup.sh in a copy of the project, with stand-ins on PATH for dpkg-query (every package is
// installed), apt-get and npm that write down how they were called: what the set-up asked for.
struct SetupRun {
    std::string queried;  // the packages asked about, one a line
    std::string calls;    // the apt-get and npm calls
    int exitCode;
};

SetupRun RunSetup(const std::string& mode) {
    testsupport::TempDir dir("zc_setup");
    fs::create_directories(dir / "scripts");
    fs::create_directories(dir / "tests" / "peers");
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / "scripts" / "setup.sh", dir / "scripts" / "setup.sh");
    std::ofstream(dir / "tests" / "peers" / "package-lock.json") << "{}\n";
    fs::create_directories(dir / "bin");
    const fs::path log = dir / "calls.log", queried = dir / "queried.log";
    const std::string stand_ins[][2] = {
        {"dpkg-query", "echo \"$3\" >> '" + queried.string() + "'; printf 'install ok installed'\n"},
        {"apt-get", "echo \"apt-get $*\" >> '" + log.string() + "'\n"},
        {"npm", "echo \"npm $*\" >> '" + log.string() + "'\n"},
        {"node", "exit 0\n"},
    };
    for (const auto& [name, body] : stand_ins) {
        std::ofstream(dir / "bin" / name) << "#!/bin/sh\n" << body;
        fs::permissions(dir / "bin" / name, fs::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    std::vector<std::string> args = {(dir / "scripts" / "setup.sh").string()};
    if (!mode.empty()) args.push_back(mode);
    ProcessRunner::Result r = ProcessRunner::Run(args, {"PATH=" + (dir / "bin").string() + ":" + (path ? path : "")});
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {read(queried), read(log), r.exitCode};
}

bool Has(const std::string& lines, const std::string& line) {
    return ("\n" + lines).find("\n" + line + "\n") != std::string::npos;
}

// Playing needs neither Node nor the npm registry nor the test tools; the tests get all of them.
TEST(Make, PlaySetUpLeavesOutWhatOnlyTheTestsNeed) {
    for (const std::string mode : {"", "play"}) {
        const SetupRun run = RunSetup(mode);
        EXPECT_EQ(run.exitCode, 0) << mode;
        EXPECT_EQ(run.calls, "") << mode;
        EXPECT_TRUE(Has(run.queried, "libsdl2-dev")) << run.queried;
        EXPECT_TRUE(Has(run.queried, "librsvg2-bin")) << run.queried;
        for (const std::string test_only : {"libgtest-dev", "xvfb", "gnuplot-nox", "chromium", "lintian", "nodejs"})
            EXPECT_FALSE(Has(run.queried, test_only)) << test_only << " in the " << mode << " set-up";
    }
    const SetupRun test = RunSetup("test");
    EXPECT_EQ(test.exitCode, 0);
    EXPECT_NE(test.calls.find("npm ci"), std::string::npos) << test.calls;
    for (const std::string p : {"libsdl2-dev", "libgtest-dev", "xvfb", "desktop-file-utils", "appstream", "help2man", "lintian"})
        EXPECT_TRUE(Has(test.queried, p)) << p;
    EXPECT_EQ(RunSetup("tests").exitCode, 2);
}

TEST(Make, PlayRunsThePlaySetUpAndTestTheTestSetUp) {
    if (ProcessRunner::FindOnPath("make").empty()) GTEST_SKIP() << "make is not installed";
    testsupport::TempDir dir("zc_make_setup");
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / "Makefile", dir / "Makefile");
    const std::string play = ProcessRunner::Run({"make", "-n", "-C", dir.Path().string(), "play"}).out;
    EXPECT_NE(play.find("scripts/setup.sh play"), std::string::npos) << play;
    EXPECT_EQ(play.find("setup.sh test"), std::string::npos) << play;
    const std::string test = ProcessRunner::Run({"make", "-n", "-C", dir.Path().string(), "test"}).out;
    EXPECT_NE(test.find("scripts/setup.sh test"), std::string::npos) << test;
}

}  // namespace
