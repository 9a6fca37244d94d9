/*
 * Tests showing pictures from a web address, from Base64 text and from raw bytes, and the Base64
 * helpers on their own. A download runs over later steps and is awaited through Downloading(),
 * while text and bytes have been handled when LoadImage returns. The loader works on components of
 * its own game object: a download prefers the SpriteRenderer and otherwise uses the RawImage, and
 * direct data goes to the RawImage. Failures are logged, as Info for downloads and as Error for
 * direct data, and leave the current picture in place.
 */
#include "lumenfox/net/web_image_loader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/net/web_transport.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "lumenfox/net/base64.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Utils::WebImageLoader;
using testsupport::PeerProcess;

// Binary mode keeps the bytes unchanged on each platform. The empty second iterator marks the end
// of the stream, and a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(testsupport::PeersDir() / "fixtures" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One server process serves the whole suite, while each test adds a loader to an object of its
// own.
class WebImageLoaderTest : public testsupport::WorldFixture {
protected:
    static void SetUpTestSuite() { peer_.emplace(PeerProcess::Node("http_server.js")); }
    static void TearDownTestSuite() { peer_.reset(); }
    bool StepUntil(const std::function<bool()>& done) { return testsupport::StepUntil(world(), done); }

    static inline std::optional<PeerProcess> peer_;
};

TEST_F(WebImageLoaderTest, DownloadsGoToTheSpriteRendererFirst) {
    auto& object = world().CreateGameObject("picture");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    auto& image = object.AddComponent<engine::RawImage>();
    auto& loader = object.AddComponent<WebImageLoader>();
    // The flag tells how to take the text: true for an address, false for Base64.
    loader.LoadImage(peer_->Url("/image/red4x3.png"), true);
    // Already true when LoadImage returns, so waiting for it to turn false cannot end before the
    // download has begun.
    EXPECT_TRUE(loader.Downloading());
    ASSERT_TRUE(StepUntil([&] { return !loader.Downloading(); }));
    ASSERT_TRUE(renderer.sprite());
    EXPECT_EQ(renderer.sprite()->width(), 4);
    EXPECT_EQ(renderer.sprite()->height(), 3);
    // Only one component receives the picture, even when both are present.
    EXPECT_FALSE(image.texture());
    ASSERT_TRUE(loader.sprite());
    EXPECT_EQ(loader.sprite()->pivot.x, 0.5f);
    EXPECT_EQ(loader.sprite()->pixelsPerUnit, 100.0f);
    EXPECT_EQ(loader.sprite()->rect.width, 4.0f);
}

TEST_F(WebImageLoaderTest, JpegToTheInterfaceImageAndTheLastOfTwoLoadsWins) {
    auto& object = world().CreateGameObject("picture");
    auto& image = object.AddComponent<engine::RawImage>();
    auto& loader = object.AddComponent<WebImageLoader>();
    loader.LoadImage(peer_->Url("/slow?ms=300"), true);  // stopped by the next load
    loader.LoadImage(peer_->Url("/image/green8x6.jpg"), true);
    ASSERT_TRUE(StepUntil([&] { return !loader.Downloading(); }));
    ASSERT_TRUE(image.texture());
    EXPECT_EQ(image.texture()->width(), 8);
    EXPECT_EQ(image.textureId(), image.texture()->id());
    auto green = image.texture()->GetPixel(4, 3);
    // JPEG does not keep colours exactly, so the pixel is compared with some margin.
    EXPECT_GT(green.g, 0.9f);
    EXPECT_LT(green.r, 0.1f);
    // Waits past the 300 ms of the stopped load. If it were still alive, its answer would arrive
    // now and change the picture or leave a line in the log.
    testsupport::StepFor(world(), std::chrono::milliseconds(400));
    EXPECT_EQ(image.texture()->width(), 8);
    EXPECT_TRUE(Messages(engine::LogType::Info).empty());
}

TEST_F(WebImageLoaderTest, FailuresLogAndKeepThePicture) {
    auto& object = world().CreateGameObject("picture");
    auto& image = object.AddComponent<engine::RawImage>();
    auto& loader = object.AddComponent<WebImageLoader>();
    loader.LoadImage(Fixture("red4x3.png"));
    // Kept for comparison: after each failure the image must still hold this texture.
    auto shown = image.texture();
    ASSERT_TRUE(shown);

    loader.LoadImage(peer_->Url("/missing.png"), true);
    ASSERT_TRUE(StepUntil([&] { return !loader.Downloading(); }));
    // For an HTTP error the logged line is the status line of the answer.
    EXPECT_EQ(Messages(engine::LogType::Info), (std::vector<std::string>{"HTTP/1.1 404 Not Found"}));
    loader.LoadImage(peer_->Url("/broken.png"), true);
    ASSERT_TRUE(StepUntil([&] { return !loader.Downloading(); }));
    EXPECT_EQ(Messages(engine::LogType::Info).size(), 2u);
    EXPECT_EQ(image.texture(), shown);

    // Leaves only the messages about direct data for the counts below.
    ClearLog();
    loader.LoadImage("not base64!", false);
    // These four bytes are valid Base64 but not a picture, so they pass the first check and fail
    // the second. Together with the bare beginning of a PNG below, that makes two messages of the
    // second kind.
    loader.LoadImage(Lumenfox::Utils::EncodeBase64({1, 2, 3, 4}), false);
    std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G'};
    loader.LoadImage(junk);
    auto errors = Messages(engine::LogType::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "WebImageLoader: the image data is not Base64"), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "WebImageLoader: the image data is not a picture"), 2);
    EXPECT_EQ(image.texture(), shown);
}

TEST_F(WebImageLoaderTest, Base64AndBytesShowOnTheInterfaceImage) {
    auto& object = world().CreateGameObject("picture");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    auto& image = object.AddComponent<engine::RawImage>();
    auto& loader = object.AddComponent<WebImageLoader>();
    loader.LoadImage(Lumenfox::Utils::EncodeBase64(Fixture("green8x6.jpg")), false);
    ASSERT_TRUE(image.texture());
    EXPECT_EQ(image.texture()->width(), 8);
    // The renderer is preferred for downloads only, so here it stays empty.
    EXPECT_FALSE(renderer.sprite());
    loader.LoadImage(Fixture("red4x3.png"));
    // The new picture is 4 by 3 pixels. GetPixel counts rows from the bottom, so the top row is y
    // = 2.
    EXPECT_EQ(image.texture()->width(), 4);
    // The blue pixel is the picture's top-left one: rows were turned bottom-up.
    EXPECT_GT(image.texture()->GetPixel(0, 2).b, 0.9f);
}

TEST_F(WebImageLoaderTest, PicturesOverTheLimitAreRefusedWhereverTheyComeFrom) {
    auto& object = world().CreateGameObject("picture");
    auto& image = object.AddComponent<engine::RawImage>();
    auto& loader = object.AddComponent<WebImageLoader>();
    loader.LoadImage(Fixture("red4x3.png"));
    auto shown = image.texture();
    // Both sides exceed the limit of 4096, and the refusal names the real size and the limit.
    const std::string huge = "/blank.png?w=5000&h=5000";
    const std::string refusal = "Picture of 5000 x 5000 pixels is larger than the limit of 4096 x 4096";

    loader.LoadImage(peer_->Url(huge), true);
    ASSERT_TRUE(StepUntil([&] { return !loader.Downloading(); }));
    EXPECT_EQ(Messages(engine::LogType::Info), (std::vector<std::string>{refusal}));

    // The same picture given as bytes and as Base64.
    auto request = engine::WebRequest::Get(peer_->Url(huge));
    // Fetches the file without the loader, so the very same bytes can be handed over directly.
    request->Send(world().Extension<engine::WebTransport>());
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    const auto& bytes = request->downloadHandler()->data();
    loader.LoadImage(bytes);
    loader.LoadImage(Lumenfox::Utils::EncodeBase64(bytes), false);
    // The reason reads the same as for the download, but it is logged as an error with the
    // loader's name in front.
    EXPECT_EQ(Messages(engine::LogType::Error), (std::vector<std::string>{"WebImageLoader: " + refusal, "WebImageLoader: " + refusal}));
    EXPECT_EQ(image.texture(), shown);
}

TEST(Base64, RoundTripsAndRefusesBadText) {
    // Lengths from 0 to 9 cover each remainder of a division by 3, and so each amount of padding.
    // The values wrap within a byte: for i = 2 the sum is 274, stored as 18.
    for (std::size_t n = 0; n < 10; ++n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + 200));
        EXPECT_EQ(Lumenfox::Utils::DecodeBase64(Lumenfox::Utils::EncodeBase64(bytes)), bytes);
    }
    // Two bytes are 16 bits, which need three characters; one equals sign fills the group of four.
    EXPECT_EQ(Lumenfox::Utils::EncodeBase64({'M', 'a'}), "TWE=");
    // A line break inside the text is skipped and does not count towards the groups of four.
    EXPECT_EQ(Lumenfox::Utils::DecodeBase64("TW\nE="), (std::vector<std::uint8_t>{'M', 'a'}));
    // Refused are a length that is no multiple of four, padding before the end, padding alone and
    // a character outside the alphabet.
    for (const char* bad : {"TWE", "T=WE", "TWE=TWE=", "TW=E", "====", "TWE*"}) EXPECT_FALSE(Lumenfox::Utils::DecodeBase64(bad)) << bad;
}

}  // namespace
