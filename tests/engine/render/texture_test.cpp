/*
 * Checks textures as files and as pixel stores: PNG saving and loading, refusal of damaged input,
 * bounds of pixel access, and lookup by id. The file tests work in a temporary folder of their own
 * and collect logged errors, because a failed load or save is expected both to return null or
 * false and to log a message naming the path. The id test needs neither and stands outside the
 * fixture.
 */
#include "engine/render/texture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Texture;

// Gives a test an empty working folder and a list of the errors logged while it runs. Stderr
// output is off during the test and put back afterwards.
class TextureFiles : public ::testing::Test {
protected:
    // The process id and the test name keep tests apart when several processes run at once.
    fs::path dir = fs::temp_directory_path() / ("zc_texture_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared before the listener that writes to it, so it is constructed first and destroyed
    // last.
    std::vector<std::string> errors;
    engine::ScopedLogListener capture{[this](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Error) errors.push_back(e.message);
    }};
    // Read at construction, before SetUp switches the output off, so TearDown can restore the
    // earlier setting.
    bool stderrWas = engine::Debug::StderrEnabled();

    void SetUp() override {
        fs::create_directories(dir);
        engine::Debug::SetStderrEnabled(false);
    }
    // Runs after a failed assertion too, so neither the folder nor the stderr setting leaks into
    // later tests.
    void TearDown() override {
        engine::Debug::SetStderrEnabled(stderrWas);
        fs::remove_all(dir);
    }
    // Stream buffer iterators copy raw bytes and skip no whitespace. A file that cannot be opened
    // gives an empty vector.
    static std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the caller loads them. Opening it also empties what an earlier case wrote.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Every pixel different, the corners telling up from down and left from right, alpha varied.
std::shared_ptr<Texture> Gradient(int width, int height) {
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green hold the column and row as whole byte values, which needs sizes up to
            // 256. Pixel (12, 6) gets blue (84 + 78) % 256 = 162 and alpha (18 % 4 + 1) / 4 =
            // 0.75; alpha is never zero.
            texture->SetPixel(x, y, {x / 255.0f, y / 255.0f, ((x * 7 + y * 13) % 256) / 255.0f, ((x + y) % 4 + 1) / 4.0f});
        }
    }
    return texture;
}

TEST_F(TextureFiles, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    auto original = Gradient(13, 7);  // odd sizes: rows are not padded
    ASSERT_TRUE(original->SavePng(dir / "g.png"));
    auto loaded = Texture::Load(dir / "g.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 13);
    EXPECT_EQ(loaded->height(), 7);
    EXPECT_EQ(loaded->pixels(), original->pixels());
    // If only one of saving and loading turned the rows over, the picture would come back upside
    // down.
    EXPECT_EQ(loaded->GetPixel(12, 0).r, 12 / 255.0f) << "row 0 stays the bottom row";
    EXPECT_EQ(loaded->name(), "g");
    EXPECT_TRUE(errors.empty());

    // Decoding the same bytes from memory gives the same picture.
    auto decoded = Texture::Decode(ReadBytes(dir / "g.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels(), original->pixels());
}

TEST_F(TextureFiles, DamagedOrMissingFilesGiveNullAndAnError) {
    ASSERT_TRUE(Gradient(32, 32)->SavePng(dir / "good.png"));
    const std::vector<std::uint8_t> good = ReadBytes(dir / "good.png");
    // Makes sure the cuts at bytes 8 and 20 and the edits below stay inside the file.
    ASSERT_GT(good.size(), 64u);

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badSignature = good;
    badSignature[1] ^= 0xFF;
    // A PNG starts with an 8-byte signature, then a 4-byte chunk length and a 4-byte chunk type,
    // so the header's data begins at byte 16 with the width.
    std::vector<std::uint8_t> badHeader = good;
    // The header's width (bytes 16..19) set to zero.
    for (int i = 16; i < 20; ++i) badHeader[static_cast<std::size_t>(i)] = 0;
    const std::vector<Damage> cases = {
        {"empty", {}},
        {"signature only", {good.begin(), good.begin() + 8}},
        {"cut in the header", {good.begin(), good.begin() + 20}},
        {"cut in the pixels", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
        {"damaged signature", badSignature},
        {"zero width", badHeader},
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        // Without this, a case that logged nothing would pass on the message of the case before
        // it.
        errors.clear();
        WriteBytes(dir / "bad.png", damage.bytes);
        EXPECT_EQ(Texture::Load(dir / "bad.png"), nullptr);
        // Asserted, since back() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("bad.png"), std::string::npos) << errors.back();
    }

    errors.clear();
    EXPECT_EQ(Texture::Load(dir / "absent.png"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("absent.png"), std::string::npos);
}

TEST_F(TextureFiles, WritingWhereNoFileCanBeMadeFailsAndSaysWhere) {
    Texture texture(4, 4, Color::White());
    // Saving does not create missing parent folders.
    EXPECT_FALSE(texture.SavePng(dir / "no" / "such" / "folder.png"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("folder.png"), std::string::npos);
    EXPECT_FALSE(texture.SavePng(dir));  // a folder is not a file
}

TEST_F(TextureFiles, PixelsOfTheWrongSizeAreRefusedAndChangeNothing) {
    // A 2 by 2 picture takes 2 * 2 * 4 = 16 bytes; 15 is one too few, and the 17 tried below is
    // one too many.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_EQ(Texture::FromPixels(0, 2, {}), nullptr);
    Texture texture(2, 2, Color::White());
    // The version moves when pixels change, so an equal value afterwards shows that the refused
    // write left no trace.
    const auto version = texture.version();
    EXPECT_FALSE(texture.SetPixels(std::vector<std::uint8_t>(17, 0)));
    EXPECT_EQ(texture.version(), version);
    EXPECT_EQ(texture.GetPixel(1, 1), Color::White());
    // Two refusals by FromPixels and one by SetPixels, each logged once.
    EXPECT_EQ(errors.size(), 3u);

    // Outside the picture reads clear and writes nothing.
    texture.SetPixel(2, 0, Color::Black());
    texture.SetPixel(-1, 0, Color::Black());
    EXPECT_EQ(texture.version(), version);
    EXPECT_EQ(texture.GetPixel(2, 0), Color::Clear());
}

// Uses plain local textures, so being found by id depends on the object's lifetime and not on how
// it was loaded.
TEST(TextureIds, LiveTexturesAreFoundByIdAndForgottenWhenGone) {
    // Outside the block, so the id can still be looked up after its texture is destroyed.
    std::uint32_t id = 0;
    {
        Texture texture(1, 1);
        id = texture.id();
        EXPECT_EQ(Texture::FindById(id), &texture);
        Texture other(1, 1);
        EXPECT_NE(other.id(), id);
    }
    EXPECT_EQ(Texture::FindById(id), nullptr);
}

}  // namespace
