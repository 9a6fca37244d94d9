// What mixing costs the game: one second of audio with 8 sources playing.
//
// BM_MixOneSecondOnTheDevice measures the real thing. A world on the SDL2_mixer backend plays 8
// looping shipped clips through 8 audio sources, exactly as the game does; the device is SDL's
// "disk" driver writing to /dev/null with no pacing delay, so the audio thread mixes buffer after
// buffer as fast as it can. A post-mix hook, which runs on that thread after each buffer is mixed,
// reads the thread's own CPU clock; the figure is the audio thread's CPU time for one second of
// output (44100 frames), scaled from whole buffers. It includes everything the thread does per
// buffer: SDL_mixer's channel mixing with its per-channel effect copy (the position counter),
// the post-mix hook and the write to /dev/null.
//
// BM_MixOneSecondInALoop is a single-threaded reference for the same work: the 8 clips decoded by
// SDL_mixer into the device's format, mixed into a 1024-frame buffer 44100 / 1024 times with
// SDL_MixAudioFormat at each channel's volume, after copying each channel's slice as SDL_mixer does
// for a channel with an effect. It shows the mixing arithmetic alone, without a thread or a device.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"

namespace {

// Eight clips the game can have sounding at once, with the volumes it gives them.
struct Voice {
    const char* clip;
    float volume;
};
constexpr Voice kVoices[] = {{"music_loop", 0.25f}, {"jetpack_3", 1.0f},  {"flight_loop", 1.0f},
                             {"voice_06", 1.0f},    {"coin_counter", 1.0f}, {"slide_start", 1.0f},
                             {"box_appear", 1.0f},  {"click_0", 1.0f}};
constexpr double kSecondFrames = 44100.0;

// A world on the device backend with the eight sources playing, looping.
class PlayingWorld {
public:
    explicit PlayingWorld(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        engine::Debug::SetStderrEnabled(false);
        world_ = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        system().UseBackend(engine::AudioBackendKind::SdlMixer);
        for (const Voice& v : kVoices) {
            auto& source = world_->CreateGameObject(v.clip).AddComponent<engine::AudioSource>();
            source.clip(system().LoadClip(v.clip));
            source.loop(true);
            source.volume(v.volume);
            source.Play();
            sources_.push_back(&source);
        }
        engine::Debug::SetStderrEnabled(true);
    }

    engine::AudioSystem& system() { return world_->Extension<engine::AudioSystem>(); }
    bool ready() {
        return system().backend().kind() == engine::AudioBackendKind::SdlMixer &&
               std::all_of(sources_.begin(), sources_.end(), [](auto* s) { return s->isPlaying(); });
    }
    const std::vector<engine::AudioSource*>& sources() const { return sources_; }

private:
    std::unique_ptr<engine::World> world_;
    std::vector<engine::AudioSource*> sources_;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Filled in on the audio thread after each mixed buffer; read by the benchmark under the lock.
struct Meter {
    std::mutex lock;
    std::condition_variable done;
    bool measuring = false;
    bool finished = false;
    int bytesPerFrame = 4;
    double framesWanted = kSecondFrames;
    double framesMixed = 0.0;
    double cpuStart = -1.0;
    double cpuEnd = 0.0;
};

void SDLCALL MeasureAfterMix(void* udata, Uint8* /*stream*/, int length) {
    auto& meter = *static_cast<Meter*>(udata);
    std::lock_guard<std::mutex> guard(meter.lock);
    if (!meter.measuring) return;
    double now = ThreadCpuSeconds();
    if (meter.cpuStart < 0.0) {
        // The clock starts at the end of a buffer, so whole buffers are counted after it.
        meter.cpuStart = now;
        return;
    }
    meter.framesMixed += static_cast<double>(length / meter.bytesPerFrame);
    if (meter.framesMixed < meter.framesWanted) return;
    meter.cpuEnd = now;
    meter.measuring = false;
    meter.finished = true;
    meter.done.notify_one();
}

void BM_MixOneSecondOnTheDevice(benchmark::State& state) {
    // The disk driver announces itself on SDL's log at every open; that is not the figure.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    PlayingWorld world("disk");
    if (!world.ready()) {
        state.SkipWithError("SDL's disk audio driver did not open");
        return;
    }
    Meter meter;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    meter.bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    meter.framesWanted = frequency;
    Mix_SetPostMix(MeasureAfterMix, &meter);
    for (auto _ : state) {
        std::unique_lock<std::mutex> guard(meter.lock);
        meter.measuring = true;
        meter.finished = false;
        meter.framesMixed = 0.0;
        meter.cpuStart = -1.0;
        meter.done.wait(guard, [&] { return meter.finished; });
        // Scaled from the whole buffers mixed to exactly one second of output.
        state.SetIterationTime((meter.cpuEnd - meter.cpuStart) * meter.framesWanted / meter.framesMixed);
    }
    Mix_SetPostMix(nullptr, nullptr);
    state.counters["device_hz"] = frequency;
    state.counters["sources"] = static_cast<double>(world.sources().size());
}
BENCHMARK(BM_MixOneSecondOnTheDevice)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_MixOneSecondInALoop(benchmark::State& state) {
    PlayingWorld world("dummy");
    if (!world.ready()) {
        state.SkipWithError("SDL's dummy audio driver did not open");
        return;
    }
    for (engine::AudioSource* source : world.sources()) source->Stop();
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;

    struct Channel {
        Mix_Chunk* chunk;
        int volume;
        std::size_t at;
    };
    std::vector<Channel> mix;
    for (std::size_t i = 0; i < world.sources().size(); ++i) {
        const auto& bytes = world.sources()[i]->clip()->encoded();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            state.SkipWithError("a clip did not decode");
            for (auto& c : mix) Mix_FreeChunk(c.chunk);
            return;
        }
        mix.push_back({chunk, static_cast<int>(kVoices[i].volume * MIX_MAX_VOLUME), 0});
    }
    const int bufferBytes = 1024 * bytesPerFrame;
    std::vector<Uint8> out(static_cast<std::size_t>(bufferBytes));
    std::vector<Uint8> copy(static_cast<std::size_t>(bufferBytes));
    for (auto _ : state) {
        // One second of output in device-sized buffers, the last one short.
        for (int framesLeft = frequency; framesLeft > 0; framesLeft -= 1024) {
            const int bytes = std::min(framesLeft, 1024) * bytesPerFrame;
            std::fill_n(out.begin(), bytes, Uint8{0});
            for (Channel& c : mix) {
                // Looping: a slice may run past the chunk's end and continue from its start.
                int left = bytes;
                int into = 0;
                while (left > 0) {
                    int take = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(left), c.chunk->alen - c.at));
                    std::copy_n(c.chunk->abuf + c.at, take, copy.begin());
                    SDL_MixAudioFormat(out.data() + into, copy.data(), format, static_cast<Uint32>(take), c.volume);
                    c.at = (c.at + static_cast<std::size_t>(take)) % c.chunk->alen;
                    into += take;
                    left -= take;
                }
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    for (auto& c : mix) Mix_FreeChunk(c.chunk);
    state.counters["device_hz"] = frequency;
}
BENCHMARK(BM_MixOneSecondInALoop)->Unit(benchmark::kMicrosecond);

}  // namespace
