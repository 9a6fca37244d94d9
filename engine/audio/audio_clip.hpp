#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound as it was shipped: the encoded bytes of a WAV or OGG Vorbis file and what its header
// says (channels, rate, length). Immutable; shared by every source that plays it. Backends
// decode the bytes into the device's format themselves, so one clip serves any backend.
class AudioClip {
public:
    // Reads a clip from a file's bytes; null, with an error line, when they are neither PCM/float
    // WAV nor OGG Vorbis, or are damaged.
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::vector<std::uint8_t> bytes);
    // The same from a file on disk; null, with an error line, when it cannot be read.
    static std::shared_ptr<AudioClip> FromFile(std::string name, const std::filesystem::path& path);

    // The name it was loaded under ("tap").
    const std::string& name() const { return name_; }
    // Length in seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    // Length in seconds at full precision.
    double lengthSeconds() const { return static_cast<double>(samples_) / frequency_; }
    // Sample frames per channel.
    std::int64_t samples() const { return samples_; }
    // Sample frames per second.
    int frequency() const { return frequency_; }
    // Interleaved channels: 1 mono, 2 stereo.
    int channels() const { return channels_; }
    // The encoded file, for backends to decode.
    const std::vector<std::uint8_t>& encoded() const { return bytes_; }
    // Unique for the process's lifetime; backends key their decoded copies by it.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::string name, std::vector<std::uint8_t> bytes, int channels, int frequency, std::int64_t samples);

    std::string name_;
    std::vector<std::uint8_t> bytes_;
    int channels_;
    int frequency_;
    std::int64_t samples_;
    std::uint64_t id_;
};

}  // namespace engine
