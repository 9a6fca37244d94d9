// The front door as CI uses it: `.ci/run` asks for warnings as errors itself, and `make test` then
// reconfigures a build folder that was configured without them. Run on copies, so that the
// project's own build folders are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

// What make would run for `make test` with these settings, in a copy of the Makefile whose
// build/test folder was last configured with warnings-as-errors `configured` (empty: never).
std::string DryRun(const testsupport::TempDir& dir, const std::string& configured, const std::string& ci) {
    fs::copy_file(fs::path(ZC_SOURCE_DIR) / "Makefile", dir / "Makefile", fs::copy_options::overwrite_existing);
    fs::remove_all(dir / "build");
    fs::create_directories(dir / "build" / "test");
    if (!configured.empty()) std::ofstream(dir / "build" / "test" / (".werror-" + configured));
    return ProcessRunner::Run({"make", "-n", "-C", dir.Path().string(), "test", "CI=" + ci}).out;
}

TEST(Make, ABuildFolderIsReconfiguredWhenCiAsksForWarningsAsErrors) {
    if (ProcessRunner::FindOnPath("make").empty()) GTEST_SKIP() << "make is not installed";
    testsupport::TempDir dir("zc_make");
    const std::string configureOn = "-B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=ON";
    const std::string configureOff = "-DZC_WERROR=OFF";

    std::string run = DryRun(dir, "OFF", "true");
    EXPECT_NE(run.find(configureOn), std::string::npos) << run;
    run = DryRun(dir, "", "true");
    EXPECT_NE(run.find(configureOn), std::string::npos) << run;
    // Configured as asked: only built and tested.
    run = DryRun(dir, "ON", "true");
    EXPECT_EQ(run.find("cmake -S"), std::string::npos) << run;
    EXPECT_NE(run.find("ctest"), std::string::npos) << run;
    // Without CI (or with CI=false) warnings stay warnings, and a folder made for CI is turned back.
    run = DryRun(dir, "ON", "");
    EXPECT_NE(run.find(configureOff), std::string::npos) << run;
    run = DryRun(dir, "OFF", "false");
    EXPECT_EQ(run.find("cmake -S"), std::string::npos) << run;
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

}  // namespace
