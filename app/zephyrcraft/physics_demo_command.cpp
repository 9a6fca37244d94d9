// `zephyrcraft demo physics`: a character slides down a ramp, leaves the "Finish" trigger at its end,
// is launched, lands on the "Ground" and slides out, with its poses, dust, trail and sounds. The
// events are printed as they happen; with a display the run is drawn and can be photographed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/player/character_rig.hpp"
#include "game/player/move_blob_shadow.hpp"
#include "game/world/palette.hpp"
#include "game/world/props.hpp"

namespace zephyrcraft_app {

namespace {

// Builds a small physics scene, steps it frame by frame and turns what happened into an exit code.
// BuildScene wires a character whose SlideRunner moves through its phases: fixed steps start the
// slide and end the slide-out, the sensor's trigger exit causes the launch, and a contact with the
// ground causes the landing. SlideRunner writes frame numbers into the RunLog, and RunPhysicsDemo
// polls that log after stepping to time its screenshots and its early finish. The scene must be
// fully wired before the first Step, because the runner uses its log without checking it.
struct PhysicsDemoOptions {
    int frames = 900;
    bool headless = false;
    bool stats = false;
    std::string screenshot;
    // 0 means no periodic pictures; the command line itself accepts only 1 and up.
    int screenshotEvery = 0;
    std::string size;
};

// The scene's measures: a 24-unit plank falling 25 degrees along +z, the ground's top at y = 0.
constexpr float kRampDegrees = 25.0f;
// Tilted by 25 degrees, the plank covers 24 * cos 25 = 21.8 units of z and drops 24 * sin 25 =
// 10.1 units of height.
constexpr float kRampLength = 24.0f;
constexpr float kRampThickness = 0.4f;
const engine::Vector3 kRampCentre{0.0f, 6.2f, 10.0f};
// Replaces the slide's velocity outright. Ignoring drag, 7 up against a gravity of 9.81 climbs
// about 2.5 units. From the ramp's end, about 1.3 above the ground, the flight lasts about 1.6 s
// and covers some 24 units at 15 forward.
const engine::Vector3 kLaunchVelocity{0.0f, 7.0f, 15.0f};
// Speed along the slope given at the start, as the hop down onto the ramp would.
constexpr float kSlideStartSpeed = 6.0f;
// Below this horizontal speed on the ground the slide-out is over.
constexpr float kRestSpeed = 0.3f;

// The arguments are always doubles, so the format may hold only floating-point conversions, at
// most three; a frame number is printed with %04.0f, 30 giving "0030". Text beyond 127 characters
// is cut, not overrun.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string Vec(const engine::Vector3& v) { return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); }

// The rotation whose forward axis points along direction, with no roll.
engine::Quaternion LookAlong(const engine::Vector3& direction) {
    // The direction must not be zero, since a zero vector cannot be normalized.
    const engine::Vector3 d = glm::normalize(direction);
    // Yaw is measured from +z towards +x. For the follow camera's direction (-9, -4, 9) this gives
    // -45 degrees.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    // A positive pitch looks down, hence the minus: the same direction has a normalized y of -0.30
    // and gives about 17 degrees. The clamp matters because rounding can push a unit vector's y
    // just past 1, where asin returns NaN.
    const float pitch = glm::degrees(std::asin(std::clamp(-d.y, -1.0f, 1.0f)));
    return engine::EulerToQuaternion({pitch, yaw, 0.0f});
}

// Keeps the camera behind and beside the character, looking at it.
class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

protected:
    // Works in LateUpdate so that it reads the character's position after the frame's ordinary
    // updates. The offsets are in world axes, which holds up because the run heads along +z and
    // the character never turns.
    void LateUpdate() override {
        engine::GameObject* t = target.Get();
        if (!t) return;
        const engine::Vector3 focus = t->transform().position() + engine::Vector3(0.0f, 1.0f, 2.0f);
        const engine::Vector3 eye = focus + engine::Vector3(9.0f, 4.0f, -9.0f);
        transform().position(eye);
        transform().rotation(LookAlong(focus - eye));
    }
};

// What the run has done so far, as the driver and the command read it.
struct RunLog {
    std::vector<std::string> lines;
    int launchedFrame = -1;
    int landedFrame = -1;
    int restedFrame = -1;
    int slideFrame = -1;
    float landingZ = 0.0f;

    // Flushes each line so that the events show as they happen, even through a pipe. The line is
    // moved into the list last, after it has been printed.
    void Print(std::string line) {
        std::cout << "demo physics: " << line << '\n' << std::flush;
        lines.push_back(std::move(line));
    }
};

// Sits on the character's sensor: leaving the "Finish" trigger launches the character.
class FinishSensor : public engine::Component {
public:
    std::function<void()> onLeftFinish;

protected:
    void OnTriggerExit(engine::Collider& other) override {
        // The tag check ignores exits from other triggers, and an empty callback is skipped
        // because calling an empty std::function throws.
        if (other.gameObject().CompareTag("Finish") && onLeftFinish) onLeftFinish();
    }
};

// Drives the character through the run: wait, slide, launch, fly, land, slide out, rest.
class SlideRunner : public engine::Component {
public:
    enum class Phase { Waiting, Sliding, Flying, SlidingOut, Resting };

    // Borrowed, not owned, and used unguarded by the phase changes: set it before the world steps.
    // The Refs below are instead checked at each use, so a missing trail or sound only drops that
    // effect.
    RunLog* log = nullptr;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::ParticleSystem> dust;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::AudioSource> sound;
    std::shared_ptr<engine::AudioClip> slideStart, flightLoop, groundImpact;
    // Unit vector along the slope, pointing down; its length scales the starting speed.
    engine::Vector3 downhill{0.0f, 0.0f, 1.0f};

    Phase phase() const { return phase_; }

    // Called by the sensor when it leaves the ramp's end.
    void Launch() {
        // Only a sliding character can launch, so a second exit from the trigger cannot launch it
        // again in mid-air.
        if (phase_ != Phase::Sliding) return;
        engine::Rigidbody* rb = body.Get();
        if (!rb) return;
        log->Print("trigger exit: Finish at " + Vec(rb->position()));
        rb->velocity(kLaunchVelocity);
        log->Print("launch: velocity " + Vec(kLaunchVelocity));
        log->launchedFrame = static_cast<int>(world().time().frameCount());
        // From here on a ground contact counts as the landing; OnCollisionEnter ignores the ground
        // in the other phases.
        phase_ = Phase::Flying;
        Trigger("IsSlideInAir");
        if (auto* t = trail.Get()) t->emitting(true);
        if (auto* d = dust.Get()) d->Stop();
        PlayClip(flightLoop, true);
    }

protected:
    void FixedUpdate() override {
        engine::Rigidbody* rb = body.Get();
        if (!rb) return;
        // Upright throughout: a capsule left to itself would tumble on landing.
        rb->angularVelocity({0.0f, 0.0f, 0.0f});
        // The identity rotation, w first. Dust, trail and sensor are children of this body, so
        // holding it level also keeps their offsets behind or above it in world axes.
        rb->rotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        elapsed_ += world().time().fixedDeltaTime();

        // Half a second of fixed time, not of frames, so the wait does not depend on the drawing
        // rate. The phase test makes this run once although elapsed_ keeps growing.
        if (phase_ == Phase::Waiting && elapsed_ >= 0.5f) {
            // The body was built kinematic to hold still at the top during the wait; it is handed
            // to the simulation before it gets its speed.
            rb->isKinematic(false);
            rb->velocity(downhill * kSlideStartSpeed);
            phase_ = Phase::Sliding;
            log->slideFrame = static_cast<int>(world().time().frameCount());
            log->Print("slide start at " + Vec(rb->position()));
            Trigger("Jump");
            PlayClip(slideStart, false);
        } else if (phase_ == Phase::SlidingOut) {
            const engine::Vector3 v = rb->velocity();
            // Only x and z count, so vertical motion from a bounce cannot keep the slide-out
            // going: a velocity of (0, -1, 0.2) measures 0.2 and ends it.
            if (std::hypot(v.x, v.z) < kRestSpeed) {
                phase_ = Phase::Resting;
                log->restedFrame = static_cast<int>(world().time().frameCount());
                log->Print(Format("slide-out ended at z = %.2f, %.2f units after landing", rb->position().z,
                                  rb->position().z - log->landingZ));
                if (auto* d = dust.Get()) d->Stop();
                Trigger("JetCollectedAfterGear");
            }
        }
    }

    void OnCollisionEnter(engine::Collision& collision) override {
        engine::GameObject* other = collision.gameObject();
        engine::Rigidbody* rb = body.Get();
        // Contacts with the ramp, and ground contacts after a bounce, stop here: only the first
        // touch of the ground in flight is the landing.
        if (!other || !rb || !other->CompareTag("Ground") || phase_ != Phase::Flying) return;
        log->Print(Format("ground contact: Ground at impact speed %.2f", glm::length(collision.relativeVelocity())));
        log->Print("landing position: " + Vec(rb->position()));
        log->landedFrame = static_cast<int>(world().time().frameCount());
        // Kept so that the end of the slide-out can report its distance, measured along z only.
        log->landingZ = rb->position().z;
        phase_ = Phase::SlidingOut;
        Trigger("IsGrounded");
        if (auto* t = trail.Get()) t->emitting(false);
        if (auto* d = dust.Get()) d->Play();
        // Ends the looping flight sound. It must come before the impact clip, which plays on the
        // same source and would be cut off otherwise.
        if (auto* s = sound.Get()) s->Stop();
        PlayClip(groundImpact, false);
    }

private:
    void Trigger(const char* name) {
        if (auto* a = animator.Get()) a->SetTrigger(name);
    }

    // All clips share one source, so a new clip takes the place of the last. The loop flag is set
    // every time, or the impact would inherit looping from the flight. A missing source or clip
    // leaves things silent.
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
        engine::AudioSource* s = sound.Get();
        if (!s || !clip) return;
        s->clip(clip);
        s->loop(loop);
        s->Play();
    }

    Phase phase_ = Phase::Waiting;
    float elapsed_ = 0.0f;
};

// The world owns everything built here, the returned runner included; the log stays the caller's
// and is held by pointer. Loading the clips uses the audio system, so a backend should be chosen
// before this call.
SlideRunner& BuildScene(engine::World& world, RunLog& log) {
    engine::Camera& camera = AddMainCamera(world, Zephyrcraft::Palette::SkyHorizon);
    camera.clearFlags(engine::CameraClearFlags::Sky);
    engine::GameObject& cameraObject = camera.gameObject();
    world.Extension<engine::RenderSettings>().environment(Zephyrcraft::Props::Sky());
    engine::Light& sun = AddSun(world);
    sun.ambient(Zephyrcraft::Palette::AmbientSky);
    sun.groundAmbient(Zephyrcraft::Palette::AmbientGround);

    // The box colliders take their size from the object's scale, as the drawn boxes do.
    engine::MeshRenderer& groundShape = AddShape(world, "Ground", engine::MeshShape::Box, {0.0f, -0.5f, 105.0f},
                                                 {300.0f, 1.0f, 400.0f}, engine::Color::White());
    // Grass squares of about 8 m on the top face.
    groundShape.material().mainTexture(Zephyrcraft::Props::GrassTiles());
    groundShape.material().textureScale({38.0f, 50.0f});
    engine::GameObject& ground = groundShape.gameObject();
    // SlideRunner recognizes the landing by this tag, not by the object's name.
    ground.tag("Ground");
    ground.AddComponent<engine::BoxCollider>();
    // Markers every 10 units along the track, so the slide-out reads on screen.
    for (int z = 30; z <= 130; z += 10) {
        engine::GameObject& marker = world.CreateGameObject("Marker");
        // Raised by 0.01 so that the stripe does not flicker against the ground's top face, which
        // lies at exactly y = 0.
        marker.transform().position({0.0f, 0.01f, static_cast<float>(z)});
        marker.AddComponent<engine::MeshRenderer>().mesh(Zephyrcraft::Props::Stripe());
    }

    engine::GameObject& ramp = AddShape(world, "Ramp", engine::MeshShape::Box, kRampCentre,
                                        {3.0f, kRampThickness, kRampLength}, Zephyrcraft::Palette::RampOrange)
                                   .gameObject();
    // A positive turn about +x tips the +z end down, making the slope's forward axis about (0,
    // -0.42, 0.91).
    ramp.transform().rotation(glm::angleAxis(glm::radians(kRampDegrees), engine::Vector3(1.0f, 0.0f, 0.0f)));
    ramp.AddComponent<engine::BoxCollider>();
    const engine::Quaternion slope = ramp.transform().rotation();
    // From the plank's centre to its upper face: half the thickness along the tilted up axis, not
    // along world y.
    const engine::Vector3 surface = slope * engine::Vector3(0.0f, kRampThickness * 0.5f, 0.0f);
    // The start lies 1.5 units in from the upper edge, at about (0, 10.8, 0.6).
    const engine::Vector3 top = kRampCentre + surface + slope * engine::Vector3(0.0f, 0.0f, -kRampLength * 0.5f + 1.5f);
    // The middle of the lower edge, at about (0, 1.3, 21.0). The trigger is placed from it, so
    // changing the ramp's measures moves both.
    const engine::Vector3 end = kRampCentre + surface + slope * engine::Vector3(0.0f, 0.0f, kRampLength * 0.5f);

    // The trigger volume over the last three units of the slope; drawn as a faint box.
    engine::GameObject& finish = AddShape(world, "Finish", engine::MeshShape::Box, end + engine::Vector3(0.0f, 1.0f, -1.5f),
                                          {3.2f, 3.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 0.18f})
                                     .gameObject();
    finish.tag("Finish");
    // The box is not tilted with the ramp: it spans z from about 18 to 21, ending level with the
    // slope's edge.
    finish.AddComponent<engine::BoxCollider>().isTrigger(true);

    engine::GameObject& character = world.CreateGameObject("Character");
    character.transform().position(top + engine::Vector3(0.0f, 0.02f, 0.0f));
    auto& capsule = character.AddComponent<engine::CapsuleCollider>();
    capsule.radius(0.35f);
    capsule.height(1.8f);
    // Half the height, which puts the object's origin at the character's feet. Logged positions
    // are therefore positions of the feet.
    capsule.center({0.0f, 0.9f, 0.0f});
    auto& body = character.AddComponent<engine::Rigidbody>();
    body.isKinematic(true);
    // The launch speed is about 16.6 units a second, fast enough for a body to move a good part of
    // its own width in one step; continuous detection looks for contacts along the way.
    body.collisionDetectionMode(engine::CollisionDetectionMode::Continuous);

    engine::GameObject& model = world.CreateGameObject("Model", &character);
    engine::Animator& animator = Zephyrcraft::CharacterRig::Build(model);

    engine::GameObject& shadow = Zephyrcraft::MoveBlobShadow::CreateShadow(world, 1.2f, 0.03f);
    shadow.AddComponent<Zephyrcraft::MoveBlobShadow>().player = &character;

    engine::GameObject& sensorObject = world.CreateGameObject("Sensor", &character);
    sensorObject.transform().localPosition({0.0f, 0.9f, 0.0f});
    auto& sensorBox = sensorObject.AddComponent<engine::BoxCollider>();
    // The exit comes when the whole box is out. Its back face trails the character by 0.3, so the
    // launch is due at about z = 21.3, just past the ramp's edge.
    sensorBox.size({0.6f, 0.6f, 0.6f});
    sensorBox.isTrigger(true);
    auto& sensor = sensorObject.AddComponent<FinishSensor>();

    engine::GameObject& dustObject = world.CreateGameObject("Dust", &character);
    dustObject.transform().localPosition({0.0f, 0.05f, -0.3f});
    auto& dust = dustObject.AddComponent<engine::ParticleSystem>();
    dust.playOnAwake(false);
    dust.emissionRate(45.0f);
    // Upwards and backwards, against the direction of travel, so the dust is left behind the
    // character.
    dust.velocity({0.0f, 1.6f, -2.0f});
    dust.shape().angle = 35.0f;
    dust.gravityModifier(0.4f);
    dust.main().startColor = {0.85f, 0.78f, 0.60f, 0.9f};
    dust.main().startSize = 0.28f;
    dust.main().startLifetime = 0.7f;
    // Well above what is needed: 45 particles a second living 0.7 s leave about 32 alive at once.
    dust.main().maxParticles = 200;
    // Awake already started it (it ran as the component was added): dust only on the ground.
    dust.Stop();

    engine::GameObject& trailObject = world.CreateGameObject("Trail", &character);
    trailObject.transform().localPosition({0.0f, 0.9f, -0.3f});
    auto& trail = trailObject.AddComponent<engine::TrailRenderer>();
    // Off until Launch turns it on; the landing turns it off again.
    trail.emitting(false);
    trail.time(1.2f);
    trail.startWidth(0.45f);
    trail.endWidth(0.0f);
    trail.startColor({0.35f, 0.95f, 1.0f, 0.9f});
    trail.endColor({0.35f, 0.95f, 1.0f, 0.0f});

    auto& sound = character.AddComponent<engine::AudioSource>();
    auto& audio = world.Extension<engine::AudioSystem>();

    // Sits on the same object as the rigidbody and capsule, whose collisions it handles.
    // Components wake as they are added, before the fields below are set, so the runner must not
    // rely on them in an Awake.
    auto& runner = character.AddComponent<SlideRunner>();
    runner.log = &log;
    runner.body = engine::Ref<engine::Rigidbody>(&body);
    runner.animator = engine::Ref<engine::Animator>(&animator);
    runner.dust = engine::Ref<engine::ParticleSystem>(&dust);
    runner.trail = engine::Ref<engine::TrailRenderer>(&trail);
    runner.sound = engine::Ref<engine::AudioSource>(&sound);
    runner.slideStart = audio.LoadClip("slide_start");
    runner.flightLoop = audio.LoadClip("flight_loop");
    runner.groundImpact = audio.LoadClip("ground_impact");
    runner.downhill = slope * engine::Vector3(0.0f, 0.0f, 1.0f);
    // The callback holds a Ref, not a plain reference, so a sensor event after the runner is gone
    // does nothing.
    engine::Ref<SlideRunner> runnerRef(&runner);
    sensor.onLeftFinish = [runnerRef] {
        if (SlideRunner* r = runnerRef.Get()) r->Launch();
    };

    cameraObject.AddComponent<FollowCamera>().target = engine::Ref<engine::GameObject>(&character);
    return runner;
}

// The file a screenshot goes to: the given path with a label before its extension.
std::filesystem::path ShotPath(const std::string& base, const std::string& label) {
    std::filesystem::path path(base);
    const std::string extension = path.has_extension() ? path.extension().string() : std::string(".png");
    path.replace_extension();
    path += "_" + label + extension;
    return path;
}

// Returns 0 only when the character landed and every picture asked for was written. A bad size, a
// window that does not open, or a run that ends before the landing returns 1.
int RunPhysicsDemo(const PhysicsDemoOptions& options) {
    engine::Window::Settings settings;
    if (!ReadSizeOption("physics", options.size, settings)) return 1;
    const bool windowed = ShouldOpenWindow(options.headless);
    engine::World world(DemoClock(!windowed));
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;
    if (windowed) {
        // Chosen only when there is a window, and before BuildScene loads the clips.
        world.Extension<engine::AudioSystem>().UseBackend(engine::AudioBackendKind::SdlMixer);
        if (!OpenDemoWindow(world, "physics", options.size, settings)) return 1;
    }
    world.Extension<engine::PhysicsWorld>().gravity({0.0f, -9.81f, 0.0f});

    RunLog log;
    SlideRunner& runner = BuildScene(world, log);
    const engine::Ref<SlideRunner> runnerRef(&runner);
    auto& renderer = world.Extension<engine::Renderer3D>();
    // Every file asked for, with whether the renderer took the request: one never taken (the run
    // ended before its moment, or the window closed) is reported too. The renderer takes one
    // picture a frame, so moments that fall on the same frame queue up for the next ones.
    const bool shots = windowed && !options.screenshot.empty();
    std::vector<std::filesystem::path> wanted;
    std::vector<bool> requested;
    std::deque<std::size_t> queue;
    // Returns the index shared by wanted and requested, which must grow together. ClearScreenshot
    // runs here, before the loop, for the named pictures, so that a file from an earlier run is
    // not taken for a new one.
    auto want = [&](const std::string& label) {
        wanted.push_back(ShotPath(options.screenshot, label));
        ClearScreenshot(wanted.back());
        requested.push_back(false);
        return wanted.size() - 1;
    };
    // Without pictures the three indices are mere placeholders. The loop may still queue them, but
    // it reads the queue only when shots is set, so the empty lists are never indexed.
    const std::size_t rampShot = shots ? want("ramp") : 0, airShot = shots ? want("air") : 0,
                      landedShot = shots ? want("landed") : 0;

    // Named moments: a second into the slide, half a second into the flight, a second after landing.
    const int fps = 60;
    bool shotRamp = false, shotAir = false, shotLanded = false;
    int frame = 0;
    // A copy, since it shrinks once the character rests: rest seen at frame 500 lowers it from 900
    // to 560. It is never raised, so rest at frame 880 still ends at 900.
    int lastFrame = options.frames;
    for (; frame < lastFrame && !world.QuitRequested(); ++frame) {
        const int now = static_cast<int>(world.time().frameCount());
        // Tested with >= and latched by the flag, so each moment is queued once: a slide starting
        // in frame 30 asks for its picture at 90.
        if (!shotRamp && log.slideFrame >= 0 && now >= log.slideFrame + fps) shotRamp = true, queue.push_back(rampShot);
        if (!shotAir && log.launchedFrame >= 0 && now >= log.launchedFrame + fps / 2) shotAir = true, queue.push_back(airShot);
        if (!shotLanded && log.landedFrame >= 0 && now >= log.landedFrame + fps) shotLanded = true, queue.push_back(landedShot);
        // Frame 0 counts as a multiple, so an interval of 30 gives 0000, 0030, 0060 and so on.
        if (shots && options.screenshotEvery > 0 && frame % options.screenshotEvery == 0)
            queue.push_back(want(Format("%04.0f", frame)));
        // One request a frame, made before Step so that the frame about to be drawn can serve it.
        // If two pictures fall due together, the second is of the next frame.
        if (shots && !queue.empty()) {
            requested[queue.front()] = renderer.RequestScreenshot(wanted[queue.front()]);
            queue.pop_front();
        }
        world.Step();
        // Once the character rests, a little more to see it stand, then done.
        if (log.restedFrame >= 0 && lastFrame > frame + fps) lastFrame = frame + fps;
    }

    // ReportScreenshot stands first in the && below, so every file gets its report even after one
    // has failed.
    bool shotsWritten = true;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        shotsWritten = ReportScreenshot("physics", wanted[i], requested[i]) && shotsWritten;
    // Asking for pictures without a window is reported too, and its result goes into the exit
    // code.
    if (!windowed && !options.screenshot.empty()) shotsWritten = ReportNoDisplay("physics");
    if (stats) std::cout << stats->Report("demo physics") << '\n';
    const SlideRunner* finished = runnerRef.Get();
    // The landing decides success, not coming to rest: a run stopped by its frame limit during the
    // slide-out still passes.
    if (!finished || log.landedFrame < 0) {
        std::cerr << "demo physics: the character had not landed after " << frame << " frames\n";
        return 1;
    }
    std::cout << "demo physics: " << frame << " frames" << (windowed ? " drawn" : " headless") << '\n';
    return shotsWritten ? 0 : 1;
}

}  // namespace

void AddPhysicsDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* physics = demo->add_subcommand("physics", "Slide down a ramp, launch, land and slide out, printing the events");
    // Shared because CLI11 writes into these fields while parsing, after this function has
    // returned; the callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<PhysicsDemoOptions>();
    physics->add_option("--frames", options->frames, "Frames to run at most")
        ->check(WholeNumberCheck(1))
        ->capture_default_str();
    physics->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    physics->add_option("--screenshot", options->screenshot,
                        "Write PNG screenshots on the ramp, in the air and after landing (FILE_ramp.png, FILE_air.png, "
                        "FILE_landed.png); exits 1 when one is not written");
    physics->add_option("--screenshot-every", options->screenshotEvery, "Also write FILE_NNNN.png every N frames")
        ->check(WholeNumberCheck(1));
    AddSizeOption(*physics, options->size);
    physics->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    // The run's result is stored through ExitCode() because a CLI11 callback returns nothing.
    physics->callback([options] { ExitCode() = RunPhysicsDemo(*options); });
}

}  // namespace zephyrcraft_app
