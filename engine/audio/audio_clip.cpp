#include "engine/audio/audio_clip.hpp"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/core/debug.hpp"

namespace engine {

namespace {

struct Format {
    int channels = 0;
    int frequency = 0;
    std::int64_t samples = 0;
};

// Either a format or the reason there is none.
struct ParseResult {
    std::optional<Format> format;
    std::string error;
};

ParseResult Fail(std::string why) { return {std::nullopt, std::move(why)}; }

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t U64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

bool Tag(const std::uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), tag.size()) == 0; }

// RIFF WAVE: the "fmt " chunk gives the layout, the "data" chunk's size the length. Only
// encodings whose block is one sample frame (PCM, float) have a length readable this way.
ParseResult ParseWav(const std::vector<std::uint8_t>& b) {
    const std::size_t size = b.size();
    std::optional<Format> format;
    std::uint32_t blockAlign = 0;
    std::optional<std::uint64_t> dataBytes;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t* chunk = b.data() + at;
        std::uint64_t chunkSize = U32(chunk + 4);
        std::size_t body = at + 8;
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || body + 16 > size) return Fail("damaged WAV format chunk");
            const std::uint8_t* f = b.data() + body;
            std::uint32_t tag = U16(f);
            if (tag == 0xFFFE) {
                // Extensible: the real encoding is the first two bytes of the sub-format.
                if (chunkSize < 40 || body + 40 > size) return Fail("damaged WAV format chunk");
                tag = U16(f + 24);
            }
            if (tag != 1 && tag != 3) return Fail("unsupported WAV encoding " + std::to_string(tag) + " (only PCM and float)");
            format = Format{static_cast<int>(U16(f + 2)), static_cast<int>(U32(f + 4)), 0};
            blockAlign = U16(f + 12);
        } else if (Tag(chunk, "data")) {
            // Writers that stream leave the size unset; what is there is what plays.
            dataBytes = std::min<std::uint64_t>(chunkSize, size - body);
        }
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!format) return Fail("WAV without a format chunk");
    if (!dataBytes) return Fail("WAV without a data chunk");
    if (format->channels <= 0 || format->frequency <= 0 || blockAlign == 0) return Fail("WAV with an empty format");
    format->samples = static_cast<std::int64_t>(*dataBytes / blockAlign);
    return {format, {}};
}

// Ogg pages: the first packet of the first stream is the Vorbis identification header
// (channels, rate); the granule position of the stream's last page is its length in frames.
// A decoder plays the complete pages of a cut file and ignores what follows the last page, so
// the length stops there too.
ParseResult ParseOgg(const std::vector<std::uint8_t>& b) {
    const std::size_t size = b.size();
    std::size_t at = 0;
    std::optional<std::uint32_t> serial;
    std::optional<Format> format;
    std::int64_t lastGranule = -1;
    while (at < size) {
        if (at + 27 > size || !Tag(b.data() + at, "OggS")) break;
        const std::uint8_t* page = b.data() + at;
        std::uint64_t granule = U64(page + 6);
        std::uint32_t pageSerial = U32(page + 14);
        std::size_t segments = page[26];
        if (at + 27 + segments > size) break;
        std::size_t bodyBytes = 0;
        for (std::size_t i = 0; i < segments; ++i) bodyBytes += page[27 + i];
        std::size_t body = at + 27 + segments;
        if (body + bodyBytes > size) break;
        if (!serial) {
            serial = pageSerial;
            const std::uint8_t* id = b.data() + body;
            if (bodyBytes < 30 || id[0] != 1 || !Tag(id + 1, "vorbis")) return Fail("OGG stream that is not Vorbis");
            format = Format{id[11], static_cast<int>(U32(id + 12)), 0};
        } else if (pageSerial == *serial && granule != ~std::uint64_t{0}) {
            // -1 marks a page on which no packet ends.
            lastGranule = static_cast<std::int64_t>(granule);
        }
        at = body + bodyBytes;
    }
    if (!format) return Fail("damaged OGG file: no complete first page");
    if (format->channels <= 0 || format->frequency <= 0) return Fail("Vorbis header with an empty format");
    format->samples = lastGranule > 0 ? lastGranule : 0;
    return {format, {}};
}

ParseResult Parse(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 12 && Tag(bytes.data(), "RIFF") && Tag(bytes.data() + 8, "WAVE")) return ParseWav(bytes);
    if (bytes.size() >= 4 && Tag(bytes.data(), "OggS")) return ParseOgg(bytes);
    return Fail("neither WAV nor OGG");
}

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::uint8_t> bytes, int channels, int frequency, std::int64_t samples)
    : name_(std::move(name)),
      bytes_(std::move(bytes)),
      channels_(channels),
      frequency_(frequency),
      samples_(samples),
      id_(NextId()) {}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::vector<std::uint8_t> bytes) {
    ParseResult parsed = Parse(bytes);
    if (!parsed.format) {
        Debug::LogError("AudioClip \"" + name + "\": " + parsed.error);
        return nullptr;
    }
    const Format& f = *parsed.format;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(bytes), f.channels, f.frequency, f.samples));
}

std::shared_ptr<AudioClip> AudioClip::FromFile(std::string name, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("AudioClip \"" + name + "\": cannot read " + path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(name), std::move(bytes));
}

}  // namespace engine
