/*
 * Supplies the audio tests with WAV files built in memory, the names of the shipped clips and a
 * guard for the shared listener volume. MakeWav appends the chunks in file order through the small
 * Put helpers, which write numbers low byte first, and fills in the total size last, once the
 * length is known.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_listener.hpp"

namespace audiotest {

// Every clip the game ships in assets/audio, by the name it is loaded under.
inline const std::vector<std::string>& ShippedClips() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"music_loop", "click_0", "click_1", "tap", "upgrade", "coin_counter",
                                   "slide_start", "flight_loop", "ground_impact", "gear_reveal",
                                   "jetpack_reveal", "box_appear", "game_over"};
        for (int i = 0; i < 9; ++i) n.push_back("jetpack_" + std::to_string(i));
        // Voice numbers are padded to two digits, giving voice_00 to voice_10, while the jetpack
        // names above stay unpadded.
        for (int i = 0; i <= 10; ++i) n.push_back((i < 10 ? "voice_0" : "voice_") + std::to_string(i));
        return n;
    }();
    return names;
}

// The bytes of a WAV file: a format chunk (formatTag 0xFFFE writes the extensible layout with
// subFormat as its encoding), optional chunks before the data, and frames of silence.
struct WavFormat {
    int channels = 1;
    int frequency = 22050;
    int bits = 16;
    std::int64_t frames = 22050;
    std::uint16_t formatTag = 1;
    std::uint16_t subFormat = 1;
    std::vector<std::pair<std::string, std::uint32_t>> chunksBeforeData;  // id, size
};

// Keeps only the low 16 bits and writes the low byte first, so 0x1234 becomes 34 12; higher bits
// are dropped silently.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, std::string_view tag) { b.insert(b.end(), tag.begin(), tag.end()); }

inline std::vector<std::uint8_t> MakeWav(const WavFormat& format) {
    // Bytes in one frame across all channels: 1 channel of 16 bits gives 2, and 2 channels give 4.
    const std::uint32_t block = static_cast<std::uint32_t>(format.channels * format.bits / 8);
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    const bool extensible = format.formatTag == 0xFFFE;
    // The extensible layout adds a 2-byte length and the 22 bytes it announces to the basic 16,
    // hence 40. Those 22 bytes are 2 + 4 + 2 + 14, so a change to the fields below must change
    // both numbers.
    Put32(b, extensible ? 40 : 16);
    Put16(b, format.formatTag);
    Put16(b, static_cast<std::uint32_t>(format.channels));
    Put32(b, static_cast<std::uint32_t>(format.frequency));
    Put32(b, static_cast<std::uint32_t>(format.frequency) * block);
    Put16(b, block);
    Put16(b, static_cast<std::uint32_t>(format.bits));
    if (extensible) {
        Put16(b, 22);
        Put16(b, static_cast<std::uint32_t>(format.bits));
        Put32(b, format.channels == 1 ? 0x4 : 0x3);
        Put16(b, format.subFormat);
        static const std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), kGuidTail, kGuidTail + 14);
    }
    for (const auto& [id, size] : format.chunksBeforeData) {
        PutTag(b, id);
        Put32(b, size);
        // RIFF chunks start on even offsets, so an odd body gets one padding byte that the size
        // field leaves out: a size of 3 writes 4 bytes.
        b.insert(b.end(), size + (size & 1), 0);
    }
    PutTag(b, "data");
    const auto dataBytes = static_cast<std::uint32_t>(format.frames * block);
    Put32(b, dataBytes);
    b.insert(b.end(), dataBytes, 0);
    // The RIFF size leaves out the tag and the size field itself. With the default format the file
    // has 44 header bytes and 44100 data bytes, so 44136 is stored.
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

// Puts the process-wide listener volume back to 1 when a test ends.
struct ListenerVolumeGuard {
    // Runs even when a failed ASSERT leaves the test body early, because it hangs on the fixture's
    // lifetime.
    ~ListenerVolumeGuard() { engine::AudioListener::volume(1.0f); }
};

}  // namespace audiotest
