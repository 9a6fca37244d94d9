/*
 * Checks how AudioClip reads WAV and Ogg Vorbis bytes and how AudioSystem loads the shipped clips
 * by name. Built WAV layouts have to load with the right length, while damaged or unsupported
 * bytes have to give no clip and one logged error. The damaged Ogg cases are made by cutting or
 * overwriting a shipped clip, so they depend on the files in assets/audio. The last tests hold
 * those files against the README's table and the script that makes the sounds, so a new or changed
 * clip needs its row there too.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "tests/engine/audio/audio_test_support.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using audiotest::MakeWav;
using audiotest::WavFormat;
using engine::AudioClip;
using engine::AudioSystem;
using engine::LogType;

// A file that cannot be opened gives an empty vector and no failure here; the caller's own checks
// have to notice.
std::vector<std::uint8_t> ShippedBytes(const std::string& name) {
    std::ifstream in(std::string(ZC_SOURCE_DIR) + "/assets/audio/" + name + ".ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AudioClipTest : public testsupport::WorldFixture {};

// A case's description as a test name: anything but letters and digits becomes an underscore.
std::string TestName(const char* what) {
    std::string name = what;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold. "mono 16-bit" becomes "mono_16_bit". Descriptions that differ only in punctuation
    // would end up as the same name, which gtest refuses.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// seconds is frames divided by frequency, written out by hand so that the test does not repeat the
// reader's sum. PrintTo has to stay in this type's namespace, where gtest looks it up.
struct WavCase {
    const char* what;
    WavFormat format;
    double seconds;
};

// Failure messages name the layout and its numbers rather than dumping the case's bytes.
void PrintTo(const WavCase& c, std::ostream* os) {
    // The names bind by position, so reordering WavCase's members changes what is printed.
    const auto& [what, layout, seconds] = c;
    *os << what << " (" << layout.channels << " channels, " << layout.frequency << " Hz, " << layout.bits << " bits, "
        << layout.frames << " frames, format " << layout.formatTag << ", " << seconds << " s)";
}

// WorldFixture already is a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WavHeaderTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavHeaderTest, TheLengthComesFromTheDataSizeAndTheFrameLayout) {
    const WavCase& c = GetParam();
    auto clip = AudioClip::FromMemory(c.what, MakeWav(c.format));
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->channels(), c.format.channels);
    EXPECT_EQ(clip->frequency(), c.format.frequency);
    // samples() counts frames, not single values: the stereo case with 11025 frames gives 11025,
    // not 22050.
    EXPECT_EQ(clip->samples(), c.format.frames);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), c.seconds);
    EXPECT_TRUE(Messages(LogType::Error).empty());
}

// In the 24-bit stereo case a frame is 6 bytes, so 72000 bytes of data are 12000 frames, or 0.25 s
// at 48000 Hz. RIFF pads odd chunks to an even size, so after the 7-byte LIST the next chunk
// starts 8 bytes on; a reader that forgets this misses the data. A file with no frames is valid
// and has length 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavHeaderTest,
    ::testing::Values(WavCase{"mono 16-bit", {1, 22050, 16, 22050, 1, 1, {}}, 1.0},
                      WavCase{"stereo 16-bit", {2, 44100, 16, 11025, 1, 1, {}}, 0.25},
                      WavCase{"mono 8-bit", {1, 8000, 8, 4000, 1, 1, {}}, 0.5},
                      WavCase{"stereo float", {2, 48000, 32, 24000, 3, 1, {}}, 0.5},
                      WavCase{"extensible 24-bit PCM", {2, 48000, 24, 12000, 0xFFFE, 1, {}}, 0.25},
                      WavCase{"odd-sized chunk before the data", {1, 1000, 16, 750, 1, 1, {{"LIST", 7}, {"fact", 4}}}, 0.75},
                      WavCase{"no frames", {1, 22050, 16, 0, 1, 1, {}}, 0.0}),
    [](const ::testing::TestParamInfo<WavCase>& info) { return TestName(info.param.what); });

TEST_F(AudioClipTest, AStreamedWavWithAnOversizedDataChunkPlaysWhatIsThere) {
    WavFormat format;
    format.frequency = 1000;
    // At 2 bytes a frame this is the 1000 bytes of data that the offset below counts back over,
    // plus 4 for the size field in front of them.
    format.frames = 500;
    auto bytes = MakeWav(format);
    // A writer that could not seek back leaves the size at its maximum.
    std::size_t data = bytes.size() - 1000 - 4;
    // The chunk now claims 0xFFFFFFFF bytes. The length has to come from the 1000 that are there:
    // 1000 / 2 = 500 samples.
    for (int i = 0; i < 4; ++i) bytes[data + i] = 0xFF;
    auto clip = AudioClip::FromMemory("streamed", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 500);
}

struct BadCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what << " (" << c.bytes.size() << " bytes)"; }

class BadClipTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadClipTest, IsRefusedWithOneErrorLineNamingTheClip) {
    auto clip = AudioClip::FromMemory("broken", GetParam().bytes);
    EXPECT_FALSE(clip);
    auto errors = Messages(LogType::Error);
    // Asserted rather than expected, because errors[0] must not be read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"broken\""), std::string::npos) << errors[0];
}

// Drops bytes from the end. Dropping as many as there are, or more, gives an empty vector instead
// of letting the unsigned subtraction wrap round.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() > drop ? bytes.size() - drop : 0);
    return bytes;
}

std::vector<std::uint8_t> WavWithoutData() {
    // With no frames the file ends in the data chunk's bare header, 4 bytes of id and 4 of size,
    // so the cut removes that chunk and nothing else. The "no frames" layout above keeps the
    // header and loads.
    auto bytes = MakeWav({1, 22050, 16, 0, 1, 1, {}});
    bytes.resize(bytes.size() - 8);  // drop the (empty) data chunk's header
    return bytes;
}

std::vector<std::uint8_t> OggThatIsNotVorbis() {
    auto bytes = ShippedBytes("tap");
    // The first packet starts right after the first page's segment table.
    std::size_t packet = 27 + bytes.at(26);
    // An Ogg page header is 27 bytes, the last of which counts the segment table's entries, one
    // byte each: with one entry the packet starts at 28. A Vorbis stream's first packet opens with
    // a type byte and "vorbis", and these two writes spoil both. at() throws if the shipped file
    // was missing or too short.
    bytes.at(packet) = 'O';
    bytes.at(packet + 1) = 'p';
    return bytes;
}

// The extensible ADPCM case claims 16 bits and hides its real format behind 0xFFFE, so a reader
// that trusts the outer tag would let it in. The cut Ogg keeps its first 40 bytes: the 27-byte
// page header is whole, but the page is not.
INSTANTIATE_TEST_SUITE_P(Clips, BadClipTest,
                         ::testing::Values(BadCase{"empty", {}}, BadCase{"text", {'h', 'e', 'l', 'l', 'o'}},
                                           BadCase{"ADPCM", MakeWav({1, 22050, 4, 100, 2, 1, {}})},
                                           BadCase{"extensible ADPCM", MakeWav({1, 22050, 16, 100, 0xFFFE, 2, {}})},
                                           BadCase{"WAV without data", WavWithoutData()},
                                           BadCase{"OGG cut inside its first page", Truncated(ShippedBytes("tap"), ShippedBytes("tap").size() - 40)},
                                           BadCase{"OGG whose first packet is not Vorbis", OggThatIsNotVorbis()}),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return TestName(info.param.what); });

TEST_F(AudioClipTest, ACutOggIsAsLongAsItsCompletePagesAndJunkAfterTheLastPageIsIgnored) {
    auto whole = AudioClip::FromMemory("whole", ShippedBytes("music_loop"));
    // Losing 100 bytes breaks the last page, so the length has to come from the pages before it:
    // shorter than the whole, but still more than half.
    auto cut = AudioClip::FromMemory("cut", Truncated(ShippedBytes("music_loop"), 100));
    auto bytes = ShippedBytes("music_loop");
    bytes.insert(bytes.end(), {'j', 'u', 'n', 'k'});
    auto junk = AudioClip::FromMemory("junk", bytes);
    ASSERT_TRUE(whole && cut && junk);
    EXPECT_LT(cut->samples(), whole->samples());
    EXPECT_GT(cut->samples(), whole->samples() / 2);
    EXPECT_EQ(junk->samples(), whole->samples());
}

// Sixteen beats of half a second are 8 s, and 8 x 22050 = 176400 samples.
TEST_F(AudioClipTest, TheShippedMusicLoopIsEightSecondsOfMono22kHz) {
    auto clip = world().Extension<AudioSystem>().LoadClip("music_loop");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "music_loop");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // Four bars at 120 bpm, to the sample: a longer or shorter loop drifts off the beat.
    EXPECT_EQ(clip->samples(), 8 * 22050);
    EXPECT_FLOAT_EQ(clip->length(), 8.0f);
}

TEST_F(AudioClipTest, AClipIsLoadedOncePerNameAndShared) {
    auto& system = world().Extension<AudioSystem>();
    auto first = system.LoadClip("tap");
    auto again = system.LoadClip("tap");
    ASSERT_TRUE(first);
    // Compares pointers: both calls have to return the same clip, not two equal ones.
    EXPECT_EQ(first, again);
    EXPECT_NE(system.LoadClip("click_0"), first);
}

TEST_F(AudioClipTest, AnUnknownClipLogsAnErrorAndGivesNothing) {
    auto& system = world().Extension<AudioSystem>();
    EXPECT_FALSE(system.LoadClip("no_such_clip"));
    // Pasted into a path under assets/audio, this name would lead back to the real tap.ogg, so the
    // refusal has to come from the name itself.
    EXPECT_FALSE(system.LoadClip("../audio/tap"));
    EXPECT_FALSE(system.LoadClip(""));
    auto errors = Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("\"no_such_clip\""), std::string::npos) << errors[0];
}

TEST_F(AudioClipTest, EveryShippedVoiceLineAndJetpackSoundLoads) {
    auto& system = world().Extension<AudioSystem>();
    for (int i = 0; i <= 10; ++i) {
        // Voice files have two digits, voice_00 to voice_10, whereas the jetpack loops below have
        // one.
        std::string name = (i < 10 ? "voice_0" : "voice_") + std::to_string(i);
        auto clip = system.LoadClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.3f) << name;
    }
    for (int i = 0; i < 9; ++i) {
        auto clip = system.LoadClip("jetpack_" + std::to_string(i));
        ASSERT_TRUE(clip) << i;
        // Loops of whole seconds: the hum and flutter make whole cycles in them.
        EXPECT_EQ(clip->samples(), 2 * 22050) << i;
    }
}

// The rows of assets/audio/README.md's clip table: file name to (description, length in s).
std::map<std::string, std::pair<std::string, double>> ReadmeRows() {
    // A README that cannot be opened gives an empty map, which the callers report as a missing
    // row.
    std::ifstream in(std::string(ZC_SOURCE_DIR) + "/assets/audio/README.md");
    std::map<std::string, std::pair<std::string, double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Keeps the table rows that name an .ogg file, which leaves out the heading, the separator
        // and the prose.
        if (line.rfind("| ", 0) != 0 || line.find(".ogg |") == std::string::npos) continue;
        std::vector<std::string> cells;
        // The leading "| " is cut off so that the first cell is the file name and not an empty
        // string. A '|' inside a description would shift the length out of the third cell.
        std::stringstream cellsIn(line.substr(2));
        for (std::string cell; std::getline(cellsIn, cell, '|');) {
            // A blank cell is emptied here, and the next line then does nothing: npos + 1 wraps to
            // 0.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        if (cells.size() < 3) continue;
        // stod throws when the third cell does not start with a number, so a malformed length
        // fails the test that asked for the rows.
        rows[cells[0]] = {cells[1], std::stod(cells[2])};
    }
    return rows;
}

class ShippedClipTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedClipTest, IsSmallLoadsAndIsDescribedWithItsLength) {
    const std::string& name = GetParam();
    const std::filesystem::path file = std::filesystem::path(ZC_SOURCE_DIR) / "assets/audio" / (name + ".ogg");
    // Has to come before file_size, which throws for a file that does not exist.
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u) << "clips are committed; keep them small";
    auto clip = world().Extension<AudioSystem>().LoadClip(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.0f);
    auto rows = ReadmeRows();
    auto row = rows.find(name + ".ogg");
    ASSERT_NE(row, rows.end()) << "assets/audio/README.md does not say what " << name << " is";
    EXPECT_FALSE(row->second.first.empty());
    // The table rounds to a few hundredths.
    EXPECT_NEAR(row->second.second, clip->lengthSeconds(), 0.06) << name;
}

// The clip's name is used unchanged as the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Assets, ShippedClipTest, ::testing::ValuesIn(audiotest::ShippedClips()),
                         [](const auto& info) { return info.param; });

TEST(ShippedClips, EveryVoiceLineIsWrittenOutInTheScriptThatSpeaksIt) {
    std::ifstream in(std::string(ZC_SOURCE_DIR) + "/tools/make_sounds.sh");
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    auto rows = ReadmeRows();
    for (int i = 0; i <= 10; ++i) {
        std::string file = (i < 10 ? "voice_0" : "voice_") + std::to_string(i) + ".ogg";
        ASSERT_TRUE(rows.count(file)) << file;
        const std::string& what = rows[file].first;
        auto open = what.find('"');
        auto close = what.rfind('"');
        // Fails both without any quote, when the two are npos, and with a single one, when they
        // are the same position.
        ASSERT_LT(open, close) << file << ": the README quotes what the line says";
        // The quotes stay part of the searched text, so a short line does not match inside a
        // longer one.
        std::string words = what.substr(open, close - open + 1);
        // Once in the script's header table and once in the list espeak-ng speaks.
        std::size_t first = script.find(words);
        ASSERT_NE(first, std::string::npos) << words;
        EXPECT_NE(script.find(words, first + 1), std::string::npos) << words;
    }
}

}  // namespace
