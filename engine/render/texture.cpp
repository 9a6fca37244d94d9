/*
 * Decodes image files into bottom-up RGBA8 pixels, writes them back as PNG, and keeps a
 * process-wide table from id to live texture behind one mutex. Load reads a file and passes it to
 * Decode, which flips the rows and hands them to FromPixels, where the size is checked before the
 * private constructor takes the bytes. Both constructors end in Register and the destructor takes
 * the id out again. DecodePixels decodes without touching the log or the table, and its rows are
 * in the layout FromPixels expects.
 */
#include "engine/render/texture.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "engine/core/debug.hpp"

// The one place the image codecs are compiled. Files go through our own streams, so stb's stdio
// paths stay out.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine {

namespace {

// The mutex guards both the counter and the map. Ids start at 1 because 0 is
// UiDrawList::kAtlasTexture in a draw list. The pointers own nothing; each texture removes its own
// entry when it dies.
struct Registry {
    std::mutex mutex;
    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, Texture*> live;
};

Registry& TheRegistry() {
    // Never destroyed: textures held by statics may die after it would have.
    static Registry* registry = new Registry;
    return *registry;
}

// Clamps first, since converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Channel(float c) {
    return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Widens each side before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for an int. A
// negative side would turn into a huge count, so sizes are checked before they get here.
std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

// Swaps row order in place: stb works top-down, the engine bottom-up.
void FlipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    std::size_t stride = static_cast<std::size_t>(width) * 4u;
    // The two indices meet in the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2
    // stays. A single row is left alone.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(bottom)));
    }
}

}  // namespace

// The members are initialised in declaration order, so width_ and height_ already hold the clamped
// sizes when pixels_ is sized from them.
Texture::Texture(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(ByteCount(width_, height_)) {
    const std::uint8_t rgba[4] = {Channel(fill.r), Channel(fill.g), Channel(fill.b), Channel(fill.a)};
    // A clear texture is what the zeroed vector already is.
    if (rgba[0] | rgba[1] | rgba[2] | rgba[3])
        for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
    // Comes last because FindById on another thread can return this texture from here on.
    Register();
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    Register();
}

// Takes the id and enters the pointer under one lock, so two textures made at once on different
// threads cannot share an id.
void Texture::Register() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    id_ = registry.nextId++;
    registry.live.emplace(id_, this);
}

// The entry goes before the members are destroyed, so a lookup cannot find a texture whose pixels
// are already freed.
Texture::~Texture() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.live.erase(id_);
}

// The lock covers only the lookup. The raw pointer keeps nothing alive, so the caller must make
// sure the texture outlives its use.
Texture* Texture::FindById(std::uint32_t id) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.live.find(id);
    return it == registry.live.end() ? nullptr : it->second;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // The sign tests must run before ByteCount, which casts the sizes to unsigned.
    if (width < 1 || height < 1 || rgba.size() != ByteCount(width, height)) {
        Debug::LogError("Texture: " + std::to_string(rgba.size()) + " bytes are not " + std::to_string(width) + " x " +
                        std::to_string(height) + " RGBA pixels");
        return nullptr;
    }
    // Uses new because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba)));
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes) {
    // stb takes the length as an int, hence the upper bound.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        Debug::LogError("Texture: no image data to decode");
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; channels receives the file's own
    // count and is not used.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!decoded) {
        Debug::LogError(std::string("Texture: cannot decode the image (") + stbi_failure_reason() + ")");
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(decoded, decoded + ByteCount(width, height));
    stbi_image_free(decoded);
    FlipRows(rgba, width, height);
    return FromPixels(width, height, std::move(rgba));
}

bool Texture::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    int channels = 0;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 1 && width > 0 &&
           height > 0;
}

Texture::DecodedPixels Texture::DecodePixels(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight) {
    DecodedPixels out;
    if (!ReadSize(bytes, out.width, out.height)) {
        out.error = "Received data is not a picture that can be decoded";
        return out;
    }
    // The limits are inclusive. A refused picture still reports its width and height, so those
    // being set does not mean that there are pixels.
    if (out.width > maxWidth || out.height > maxHeight) {
        out.tooLarge = true;
        out.error = "Picture of " + std::to_string(out.width) + " x " + std::to_string(out.height) + " pixels is larger than the limit of " +
                    std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
        return out;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    // The limit was checked against the header's size, so a decode that yields another size is
    // refused too.
    if (!decoded || width != out.width || height != out.height) {
        if (decoded) stbi_image_free(decoded);
        out.error = "Received data is not a picture that can be decoded";
        return out;
    }
    out.rgba.assign(decoded, decoded + ByteCount(width, height));
    stbi_image_free(decoded);
    FlipRows(out.rgba, width, height);
    return out;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Texture: cannot open " + path.string());
        return nullptr;
    }
    // An empty file gives an empty vector, which Decode refuses.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto texture = Decode(bytes);
    // Decode has already logged the reason but does not know the path, so this adds it.
    if (!texture) {
        Debug::LogError("Texture: " + path.string() + " is not a readable image");
        return nullptr;
    }
    // "icons/star.png" is named "star".
    texture->name(path.stem().string());
    return texture;
}

bool Texture::SavePng(const std::filesystem::path& path) const {
    // Flips a copy, since the texture itself must stay bottom-up and unchanged.
    std::vector<std::uint8_t> topDown = pixels_;
    FlipRows(topDown, width_, height_);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::LogError("Texture: cannot write " + path.string());
        return false;
    }
    // stb passes back the stream's address as context and may call this several times for one
    // image.
    auto write = [](void* context, void* data, int size) {
        static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
    };
    int encoded = stbi_write_png_to_func(write, &out, width_, height_, 4, topDown.data(), width_ * 4);
    // Closing flushes what is still buffered, so a write that fails this late shows in the
    // stream's state tested next.
    out.close();
    if (!encoded || !out) {
        Debug::LogError("Texture: writing " + path.string() + " failed");
        return false;
    }
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // Four bytes per pixel, row by row from the bottom: in a texture 10 wide, (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// A position outside the picture is ignored and leaves version_ alone. Colours are stored as
// bytes, so 0.5 reads back as 128 / 255, about 0.502.
void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u];
    p[0] = Channel(color.r);
    p[1] = Channel(color.g);
    p[2] = Channel(color.b);
    p[3] = Channel(color.a);
    ++version_;
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
    // Equal size keeps pixels_ at width * height * 4 bytes, which the indexing in GetPixel and
    // SetPixel relies on.
    if (rgba.size() != pixels_.size()) {
        Debug::LogError("Texture: " + std::to_string(rgba.size()) + " bytes do not fit a " + std::to_string(width_) +
                        " x " + std::to_string(height_) + " texture");
        return false;
    }
    pixels_ = std::move(rgba);
    // One bump covers the whole replacement, where SetPixel bumps once per pixel.
    ++version_;
    return true;
}

}  // namespace engine
