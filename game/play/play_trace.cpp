/*
 * Samples each frame of a run for where the camera and the character stand and how well one sees
 * the other, writing a sample as one JSON line and keeping it in memory. The constructor hooks
 * Record into the frame loop, after the camera has settled, and subscribes two events that just
 * flip recording_: a started run turns it on, the player's reset turns it off. Record fills a
 * TraceFrame from the main camera, the player and physics queries, passes it to Line if there is a
 * stream, then moves it into frames_.
 */
#include "game/play/play_trace.hpp"

#include <algorithm>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/play/play_report.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

namespace {

using Json = nlohmann::ordered_json;

const char* StateName(PlayerState state) {
    switch (state) {
        case PlayerState::Launch: return "Launch";
        case PlayerState::CanUseJetpack: return "CanUseJetpack";
        case PlayerState::UsingJetPack: return "UsingJetPack";
        case PlayerState::FuelEnd: return "FuelEnd";
        case PlayerState::Grounded: return "Grounded";
        case PlayerState::Reset: return "Reset";
    }
    // Reached only by a value outside the cases above, which then reads as "Reset".
    return "Reset";
}

// Climbs from the collider's own object through its parents, so a collider on root itself counts
// as well as one on a descendant.
bool Within(const engine::Collider& collider, const engine::GameObject& root) {
    for (const engine::Transform* t = &collider.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// The character's drawn parts (its trails and effects are not the character) in window pixels.
std::array<float, 4> ScreenBox(const engine::Camera& camera, const engine::GameObject& character) {
    // The box starts inside out, so the first projected corner replaces all four bounds.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    const float height = static_cast<float>(engine::Screen::height());
    for (const engine::MeshRenderer* part : character.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!part->visible()) continue;
        const engine::Bounds& box = part->localBounds();
        const engine::Matrix4& toWorld = part->transform().localToWorldMatrix();
        // The three bits of corner pick the signs: 5 (binary 101) is +x, -y, +z. All eight are
        // projected because, once rotated, any of them may be the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 local = box.center + box.extents * engine::Vector3(corner & 1 ? 1.0f : -1.0f,
                                                                                    corner & 2 ? 1.0f : -1.0f,
                                                                                    corner & 4 ? 1.0f : -1.0f);
            const engine::Vector3 at = camera.WorldToScreenPoint(engine::Vector3(toWorld * glm::vec4(local, 1.0f)));
            // A corner level with or behind the camera has no usable projection and would distort
            // the box.
            if (at.z <= 0.0f) continue;
            any = true;
            x0 = std::min(x0, at.x);
            x1 = std::max(x1, at.x);
            // Flips y to count down from the top: with a height of 960, 900 becomes 60.
            y0 = std::min(y0, height - at.y);
            y1 = std::max(y1, height - at.y);
        }
    }
    // Keeps the inside-out starting bounds from being returned when nothing was projected.
    if (!any) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {x0, y0, x1, y1};
}

Json Triple(const engine::Vector3& v) {
    return Json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)});
}

}  // namespace

PlayTrace::PlayTrace(engine::World& world, std::ostream* out) : world_(world), out_(out) {
    // After the late updates (the follow camera's last move) and before the frame is drawn.
    system_ = world_.AddSystem(engine::FramePhase::Effects, "play trace", [this] { Record(); });
    subscriptions_.push_back(PlayJournal::RunStarted.Subscribe([this] { recording_ = true; }));
    subscriptions_.push_back(PlayerController::OnReset.Subscribe([this] { recording_ = false; }));
}

// The system's callback holds this, so it must go first; the world has to outlive the trace.
PlayTrace::~PlayTrace() { world_.RemoveSystem(system_); }

void PlayTrace::Record() {
    if (!recording_) return;
    GameManager* manager = GameManager::Instance();
    PlayerController* player = manager ? manager->playerController.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::main();
    // Such a frame leaves no sample, so frames_ can have gaps in time.
    if (!player || !camera) return;
    TraceFrame frame;
    frame.t = world_.time().time();
    frame.phase = StateName(player->playerCurrentState);
    frame.camera = camera->transform().position();
    frame.character = player->transform().position();
    frame.screenBox = ScreenBox(*camera, player->gameObject());
    for (const engine::Collider* collider : engine::Physics::OverlapPoint(frame.camera))
        if (!Within(*collider, player->gameObject())) frame.cameraInside = true;
    const engine::Vector3 way = frame.character - frame.camera;
    const float distance = glm::length(way);
    // Guards the division that makes the ray's unit direction; closer than this, occluded keeps
    // its default.
    if (distance > 1e-4f) {
        // The first solid hit decides, so this relies on hits coming nearest first: trigger, wall,
        // ball gives occluded.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(frame.camera, way / distance, distance)) {
            const engine::Collider* collider = hit.collider();
            if (!collider || collider->isTrigger()) continue;
            // The character's own ball is the first solid the ray should meet.
            frame.occluded = !Within(*collider, player->gameObject());
            break;
        }
    }
    // Written before the move below empties frame, and flushed so that finished lines survive an
    // abrupt end.
    if (out_) *out_ << Line(frame) << '\n' << std::flush;
    frames_.push_back(std::move(frame));
}

std::string PlayTrace::Line(const TraceFrame& frame) {
    // The ordered JSON type keeps insertion order, so these assignments fix the order of members
    // in the line.
    Json line;
    line["t"] = ShortestFloat(frame.t);
    line["phase"] = frame.phase;
    line["camera"] = Triple(frame.camera);
    line["character"] = Triple(frame.character);
    line["screen_box"] = Json::array({ShortestFloat(frame.screenBox[0]), ShortestFloat(frame.screenBox[1]),
                                      ShortestFloat(frame.screenBox[2]), ShortestFloat(frame.screenBox[3])});
    line["camera_inside"] = frame.cameraInside;
    line["occluded"] = frame.occluded;
    return line.dump();
}

}  // namespace Zephyrcraft
