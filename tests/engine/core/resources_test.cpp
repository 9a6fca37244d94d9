// Text resources are measured before they are read: a file past the bound is refused whole.
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/errors.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// LoadText takes a bare name, finds the file in the directory the environment variable points to,
// and adds the .json ending itself.
TEST(ResourcesLoadText, AFileLargerThanTheBoundIsRefusedNamingItAndItsSize) {
    testsupport::TempDir dir("zc_resources");
    testsupport::ScopedEnv assets("ZEPHYRCRAFT_ASSETS", dir.Path().string());
    const std::size_t bound = engine::Resources::kMaxTextBytes;
    // Binary mode writes the bytes unchanged, so the two sizes on disk are exactly the bound and
    // one byte more, the closest pair that tells the limit apart.
    std::ofstream(dir / "AtTheBound.json", std::ios::binary) << std::string(bound, ' ');
    std::ofstream(dir / "PastTheBound.json", std::ios::binary) << std::string(bound + 1, ' ');

    const auto atBound = engine::Resources::LoadText("AtTheBound");
    ASSERT_TRUE(atBound.has_value());
    EXPECT_EQ(atBound->Text().size(), bound);
    EXPECT_EQ(atBound->Path(), dir / "AtTheBound.json");

    // A try block is used because the message is checked as well; FAIL returns from the test, so
    // the catch never sees it.
    try {
        engine::Resources::LoadText("PastTheBound");
        FAIL() << "a file past the bound was read";
    } catch (const engine::IoError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "PastTheBound.json").string() + ": the file is " +
                                             std::to_string(bound + 1) + " bytes, more than the " +
                                             std::to_string(bound) + " a text resource may hold");
    }
}

}  // namespace
