/*
 * Runs tweens, which move a property, a text or a sequence's timeline a little further each frame.
 * A tween is a slot, reached through handles checked by generation, plus a record at one shared
 * index of hot_, position_ and timing_; the slot's dense field links them. Update does plain value
 * tweens inline and sends the rest through UpdateSlow to Advance or AdvanceSequence, which move
 * the position, render and fire callbacks. KillSlot only marks a record and Compact removes it
 * after the walk, so indices hold still during a frame. Callbacks may kill tweens or grow the
 * arrays, so references aren't kept across them.
 */
#include "engine/tween/tween_manager.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/ease_inline.hpp"
#include "engine/tween/property_write.hpp"
#include "engine/ui/text.hpp"

namespace engine {

namespace {

// Sets or clears one bit of a tween's flags.
void SetFlag(std::uint16_t& flags, std::uint16_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= static_cast<std::uint16_t>(~bit);
}

constexpr float kPi = 3.14159265358979323846f;

// Relies on the transform properties standing next to each other in the enum, with position first
// and local rotation last.
bool IsTransformProperty(TweenProperty property) {
    return property >= TweenProperty::TransformPosition && property <= TweenProperty::TransformLocalRotation;
}

// Starts at 1 because FromSerial takes 0 as the serial of no manager. It is atomic since managers
// may be made on several threads, while the registry below is per thread.
std::atomic<std::uint32_t> nextManagerSerial{1};

// The managers alive on this thread, for handles to find theirs without holding a pointer.
std::vector<TweenManager*>& Registry() {
    thread_local std::vector<TweenManager*> managers;
    return managers;
}

// The stand-in target of tweens that animate no object (sequences): never dies.
Object& Immortal() {
    // Both functions are null, so its Get and Set do nothing. A static object outlives the frames,
    // so a sequence's token keeps pointing at a living object.
    static TweenAccessor immortal(nullptr, nullptr);
    return immortal;
}

// Swallows and logs whatever a callback throws, so that one failing callback can't break off the
// frame's walk or leave a half-finished kill or sweep behind.
void Invoke(const TweenCallback& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Debug::LogException(error);
    } catch (...) {
        Debug::LogError("A tween callback threw something that is not an exception");
    }
}

Vector3 V3(const float* l) { return {l[0], l[1], l[2]}; }
// Lanes hold a quaternion as x, y, z, w, but the constructor takes w first. PutQ writes the same
// lane order, so the two must change together.
Quaternion Q(const float* l) { return Quaternion(l[3], l[0], l[1], l[2]); }
void PutV3(float* l, const Vector3& v) {
    l[0] = v.x;
    l[1] = v.y;
    l[2] = v.z;
    // The fourth lane is cleared because callers copy and blend all four lanes, even for a
    // three-part value.
    l[3] = 0.0f;
}
void PutQ(float* l, const Quaternion& q) {
    l[0] = q.x;
    l[1] = q.y;
    l[2] = q.z;
    l[3] = q.w;
}

// A rotation applied n times, by its angle about its axis.
Quaternion Power(const Quaternion& rotation, float n) {
    float angle = glm::angle(rotation);
    // A turn this small has no dependable axis, so it counts as no rotation. Written as a negated
    // test, it also catches a NaN angle.
    if (!(angle > 1e-6f)) return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(angle * n, glm::axis(rotation));
}

// A xorshift step: it changes the caller's state in place. A state of 0 would stay 0 for good,
// which is why the seeds in this code are ORed with 1.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Keeps the top 24 bits, as many as a float holds exactly, and divides by 2^24. The result runs
// from 0 up to but not including 1: the largest is 16777215 / 16777216.
float RandomUnit(std::uint32_t& state) { return static_cast<float>(NextRandom(state) >> 8) * (1.0f / 16777216.0f); }

// The punch's offset along its vector at progress t: vibrato oscillations whose first swing reaches
// the full punch, the backward swings scaled by the elasticity, the whole fading out to rest.
float PunchWave(float t, int vibrato, float elasticity) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float swings = static_cast<float>(std::max(1, vibrato));
    float wave = std::sin(2.0f * kPi * swings * t);
    // Negative halves are the backward swings. An elasticity of 0 removes them, 1 keeps them at
    // full size, and NaN counts as 0.
    if (wave < 0.0f) wave *= std::clamp(std::isnan(elasticity) ? 0.0f : elasticity, 0.0f, 1.0f);
    // The first quarter of the first swing is where the sine reaches 1. With 10 swings that is t =
    // 0.025, as sin(2 * pi * 10 * 0.025) = 1.
    const float firstPeak = 1.0f / (4.0f * swings);
    // Holding the envelope at 1 until the first peak lets that peak reach the full punch. From
    // there it falls in a straight line to 0 at t = 1, so the target ends at rest.
    const float envelope = t <= firstPeak ? 1.0f : (1.0f - t) / (1.0f - firstPeak);
    return wave * envelope;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx. For C3 A9, the second byte
// masked with C0 gives 80, so it counts as a continuation.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The byte offsets where the code points of a UTF-8 text begin, and its length at the end.
std::vector<std::uint32_t> CodePointStarts(const std::string& text) {
    // The closing length makes the list one longer than the number of code points, so starts[k +
    // 1] - starts[k] is a character's size. A one-byte letter followed by a two-byte one gives 0,
    // 1, 3; an empty text gives just 0.
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) starts.push_back(static_cast<std::uint32_t>(i));
    }
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    return starts;
}

}  // namespace

// ---- per-kind data ---------------------------------------------------------------------------

struct TweenManager::TextData {
    // One tag or one visible code point of the text being typed, as a byte range into it, so the
    // pieces go stale whenever that text changes.
    struct Piece {
        std::uint32_t begin;
        std::uint32_t length;
        bool tag;
    };
    std::string input;   // the text as given
    std::string from;    // what shows before typing
    std::string to;      // what is typed out
    std::string prefix;  // kept in front (relative tweens)
    bool rich = false;
    ScrambleMode mode = ScrambleMode::None;
    // One string per character, since a character may take several bytes.
    std::vector<std::string> customChars;
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> fromStarts;
    // How many pieces are not tags. Progress through the text, and its speed, are counted in
    // these.
    std::size_t visible = 0;
    // The count shown last. The largest value stands for nothing shown yet, so the first render
    // writes the text even when its count is 0.
    std::size_t lastCount = static_cast<std::size_t>(-1);
    std::uint32_t random = 1;
    // Kept between frames so that building the text can reuse its storage.
    std::string buffer;

    // Cuts the text to type into pieces and resets what was shown. It must run after from and to
    // are set and before Distance or RenderText read the result. Rich "<b>Hi</b>" gives a tag of 3
    // bytes, H, i and a tag of 4 bytes, with visible at 2.
    void Prepare() {
        pieces.clear();
        visible = 0;
        lastCount = static_cast<std::size_t>(-1);
        for (std::size_t i = 0; i < to.size();) {
            if (rich && to[i] == '<') {
                std::size_t close = to.find('>', i + 1);
                // A '<' that is never closed falls through and is typed as an ordinary character.
                if (close != std::string::npos) {
                    pieces.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(close + 1 - i), true});
                    i = close + 1;
                    continue;
                }
            }
            // Takes the following continuation bytes along, so a character of several bytes is
            // never shown in part.
            std::size_t end = i + 1;
            while (end < to.size() && IsContinuation(static_cast<unsigned char>(to[end]))) ++end;
            pieces.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i), false});
            ++visible;
            i = end;
        }
        fromStarts = CodePointStarts(from);
    }

    void AppendScramble() {
        static const char* const upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static const char* const lower = "abcdefghijklmnopqrstuvwxyz";
        static const char* const digits = "0123456789";
        static const char* const all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        const char* set = nullptr;
        std::size_t size = 0;
        switch (mode) {
            case ScrambleMode::All: set = all, size = 62; break;
            case ScrambleMode::Uppercase: set = upper, size = 26; break;
            case ScrambleMode::Lowercase: set = lower, size = 26; break;
            case ScrambleMode::Numerals: set = digits, size = 10; break;
            case ScrambleMode::Custom:
                // Custom characters are whole strings of possibly several bytes, so they are added
                // here and don't reach the single-byte pick at the end. An empty set adds nothing,
                // which also keeps the remainder from dividing by zero.
                if (!customChars.empty()) buffer += customChars[NextRandom(random) % customChars.size()];
                return;
            case ScrambleMode::None: return;
        }
        buffer += set[NextRandom(random) % size];
    }
};

// The path of a shake, drawn once at the start of the tween. Rendering only reads it, so the same
// progress gives the same offset, forwards, backwards or after a jump.
struct TweenManager::ShakeData {
    std::vector<Vector3> points;  // first and last at rest

    // Blends between the two points around t. With 4 segments, t = 0.6 scales to 2.4, so the
    // result lies 0.4 of the way from point 2 to point 3. It needs at least two points, which
    // Generate provides.
    Vector3 At(float t) const {
        const std::size_t segments = points.size() - 1;
        const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
        // At t = 1 the scaled value equals the segment count. The cap keeps k + 1 inside the list,
        // and f becomes 1, which gives the last point.
        const std::size_t k = std::min(static_cast<std::size_t>(scaled), segments - 1);
        const float f = scaled - static_cast<float>(k);
        return points[k] + (points[k + 1] - points[k]) * f;
    }

    void Generate(const Vector3& strength, int vibrato, float randomness, bool fadeOut, bool planar,
                  std::uint32_t random) {
        // Two segments are the fewest that leave a moving point between the two resting ends.
        const int segments = std::max(2, vibrato);
        // std::clamp passes NaN through, so it is replaced first. The range is in degrees, up to
        // half a turn.
        randomness = std::clamp(std::isnan(randomness) ? 0.0f : randomness, 0.0f, 180.0f);
        const float spread = glm::radians(randomness);
        int axes[3];
        int count = 0;
        for (int a = 0; a < (planar ? 2 : 3); ++a) {
            // Only the axes with some strength take part, and two-lane properties have just x and
            // y. With no axis left the directions stay zero and the target rests.
            if (strength[a] != 0.0f) axes[count++] = a;
        }
        // All points begin at zero and the loop below skips the first and the last, which is what
        // makes the shake start and end at rest.
        points.assign(static_cast<std::size_t>(segments) + 1, Vector3(0.0f));
        Vector3 direction(0.0f);
        float angle = RandomUnit(random) * 2.0f * kPi;
        for (int k = 1; k < segments; ++k) {
            Vector3 d(0.0f);
            if (count == 1) {
                // One axis: back and forth, the reach varied by the randomness.
                float sign = (k % 2 == 1) ? 1.0f : -1.0f;
                // At a randomness of 180 the reach varies between 1 and just above 0.5, so a swing
                // keeps at least half the strength. At 0 all swings are full.
                d[axes[0]] = sign * (1.0f - RandomUnit(random) * randomness / 360.0f);
            } else if (count == 2) {
                // The first point keeps the random starting angle. Later ones turn half a circle,
                // to the opposite side, give or take up to the spread.
                if (k > 1) angle += kPi + (RandomUnit(random) * 2.0f - 1.0f) * spread;
                d[axes[0]] = std::cos(angle);
                d[axes[1]] = std::sin(angle);
            } else if (count == 3) {
                if (k == 1) {
                    // A height picked evenly between -1 and 1, with an even angle around, spreads
                    // directions evenly over the sphere. Picking two angles evenly would crowd
                    // them at the poles.
                    float z = RandomUnit(random) * 2.0f - 1.0f;
                    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                    d = {r * std::cos(angle), r * std::sin(angle), z};
                } else {
                    // Turn the reverse of the last direction by up to the randomness about a random
                    // axis at right angles to it.
                    Vector3 back = -direction;
                    // The helper must not be nearly parallel to the direction, or the cross
                    // product below would be close to zero and couldn't be normalized.
                    Vector3 helper = std::fabs(back.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
                    Vector3 side = glm::normalize(glm::cross(back, helper));
                    // Together, side and up span the plane at right angles to the direction, so
                    // the mix of them below is a unit axis in that plane.
                    Vector3 up = glm::cross(back, side);
                    float around = RandomUnit(random) * 2.0f * kPi;
                    Vector3 axis = side * std::cos(around) + up * std::sin(around);
                    d = glm::angleAxis(RandomUnit(random) * spread, axis) * back;
                }
                // Kept before strength and fading are applied, so the next turn starts from a
                // vector of unit length.
                direction = d;
            }
            // With 10 segments and fading, point 3 reaches 1 - 3/10 = 0.7 of the strength.
            float reach = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
            // The product works axis by axis, so each axis keeps its own strength.
            points[static_cast<std::size_t>(k)] = strength * d * reach;
        }
    }
};

// What a sequence plays: its entries with their places on the timeline, and how far the children
// have been brought. It is shared so that a running sweep can hold it while a callback kills the
// sequence.
struct TweenManager::SequenceData {
    struct Item {
        float at;
        // Covers the child's delay and all its loops, not one pass.
        float length;
        std::uint32_t child;  // kNone for callbacks and for tweens killed since
        // Compared before the child is used, as its slot may have been reused by another tween
        // since.
        std::uint32_t generation;
        TweenCallback callback;
    };
    std::vector<Item> items;
    float duration = 0.0f;
    // Where the tween or interval added last begins; Join places the next tween there. A callback
    // doesn't move it.
    float lastAt = 0.0f;
    float last = -1.0f;  // the timeline position the children were last brought to; -1 before the start
    // Set by the first advance. The building methods refuse changes from then on.
    bool locked = false;
};

// ---- life -------------------------------------------------------------------------------------

TweenManager::TweenManager(World& world) : world_(world), serial_(nextManagerSerial.fetch_add(1)) {
    Registry().push_back(this);
    systemId_ = world_.AddSystem(FramePhase::Tweens, "Tweens", [this] {
        const Time& time = world_.time();
        Update(time.deltaTime(), time.unscaledDeltaTime());
    });
}

TweenManager::~TweenManager() {
    // The system's function captures this manager, so it has to go before the manager does.
    world_.RemoveSystem(systemId_);
    std::erase(Registry(), this);
}

// Searches the living managers, so a handle that outlives its manager gets null instead of a
// dangling pointer. Serials are not reused, so a later manager at the same address doesn't match.
TweenManager* TweenManager::FromSerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (TweenManager* manager : Registry()) {
        if (manager->serial_ == serial) return manager;
    }
    return nullptr;
}

// ---- slots ------------------------------------------------------------------------------------

std::uint32_t TweenManager::Create(Kind kind, TweenProperty property, Object& animated, float duration) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        // A reused slot keeps the generation that KillSlot raised, so handles to its former tween
        // no longer resolve.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.live = true;
    s.dense = static_cast<std::uint32_t>(hot_.size());
    // The slot owns a share of the target's token and the record has the bare pointer. The token
    // thus stays readable after the target dies, when its object field is how the tween finds out.
    s.tokenKeep = animated.Token();

    Hot h{};
    h.target = &animated;
    h.token = s.tokenKeep.get();
    // Negative and NaN durations become 0, which makes a tween that ends at once.
    h.duration = duration > 0.0f ? duration : 0.0f;
    h.flags = kUnstarted | kStartPending | kPlayPending;
    // Marks what the four-lane blend inlined in Update can't do. RefreshSpecial decides it again
    // when the ease changes.
    if (kind != Kind::Value) h.flags |= kSpecial;
    // Punches and shakes bring their own wave, and a sequence's children their own eases, so these
    // start out linear.
    h.ease = kind == Kind::Value || kind == Kind::Rotation || kind == Kind::Text ? kDefaultEase : Ease::Linear;
    h.property = property;

    Timing t{};
    EaseParameters parameters = DefaultEaseParameters(h.ease);
    t.loops = 1;
    h.easeA = parameters.overshootOrAmplitude;
    h.easeB = parameters.period;
    t.slot = slot;
    t.loopType = LoopType::Restart;
    t.kind = kind;

    // The three arrays grow together, as one index must mean the same tween in all of them.
    hot_.push_back(h);
    position_.push_back(0.0f);
    timing_.push_back(t);
    return slot;
}

// Turns a handle into a slot, or kNone if it belongs to another manager or its tween has been
// killed. Public operations start here, so a stale handle is harmless.
std::uint32_t TweenManager::Resolve(const Tween& tween) const {
    if (tween.manager_ != serial_ || tween.slot_ >= slots_.size()) return kNone;
    const Slot& s = slots_[tween.slot_];
    return s.live && s.generation == tween.generation_ ? tween.slot_ : kNone;
}

Tween TweenManager::HandleOf(std::uint32_t slot) const { return Tween(serial_, slot, slots_[slot].generation); }

// A tween lives as long as the object it animates and, if it was registered under a different one,
// that one too. It must not be asked about a killed record, whose token has been released.
bool TweenManager::Alive(std::size_t dense) const {
    const Hot& h = hot_[dense];
    return h.token->object && (!(h.flags & kOwned) || timing_[dense].owner->object);
}

// Asked after callbacks have run, with numbers saved before. Killing raises both of them, so a
// slot that was freed, or freed and taken by a new tween, is recognised.
bool TweenManager::Same(std::uint32_t slot, std::uint32_t generation, std::uint32_t serial) const {
    const Slot& s = slots_[slot];
    return s.live && s.generation == generation && s.serial == serial;
}

// Files the tween under the object that target-wide operations look it up by, replacing any former
// one. A null owner leaves it filed under none.
void TweenManager::Register(std::uint32_t slot, const Object* owner) {
    Unregister(slot);
    Slot& s = slots_[slot];
    const std::size_t i = s.dense;
    if (!owner) return;
    s.ownerKeep = owner->Token();
    s.ownerId = owner->InstanceId();
    s.targetStamp = ++stamp_;
    // The fresh stamp is what makes this entry count. Older entries for the same slot may still be
    // in the list, but their stamps no longer match.
    byTarget_[s.ownerId].entries.push_back({slot, s.targetStamp});
    // A component dies no later than its scene object, so when the registered target owns the
    // animated component, the component's token alone answers for both (one fewer heap read a frame).
    const Object* animated = hot_[i].token->object;
    const auto* component = dynamic_cast<const Component*>(animated);
    if (owner == animated || (component && &component->gameObject() == owner)) return;
    // From here on the owner's life is checked as well as the animated object's. The bare pointer
    // is good for as long as ownerKeep holds the token.
    timing_[i].owner = s.ownerKeep.get();
    hot_[i].flags |= kOwned;
}

// Entries aren't removed when a tween leaves a list; the slot's stamp just stops matching theirs.
// A single compare then tells a live entry from a leftover.
bool TweenManager::Current(const IndexEntry& entry, bool idList) const {
    const Slot& s = slots_[entry.slot];
    return (idList ? s.idStamp : s.targetStamp) == entry.stamp;
}

// Notes one more leftover and sweeps the list once at least half of it is stale, so that removals
// stay cheap on average. With 5 entries the first two removals are only counted; at the third, 3 *
// 2 >= 5 and the sweep leaves 2. The slot's stamp must be changed before this call, or its entry
// would survive the sweep.
void TweenManager::Retire(IndexList& list, bool idList) {
    if (++list.stale * 2 < list.entries.size()) return;
    std::erase_if(list.entries, [&](const IndexEntry& e) { return !Current(e, idList); });
    list.stale = 0;
}

void TweenManager::Unregister(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.ownerId == 0) return;
    // Cleared before Retire, so that a sweep there drops this tween's entry.
    s.targetStamp = 0;
    auto it = byTarget_.find(s.ownerId);
    if (it != byTarget_.end()) {
        Retire(it->second, false);
        // An empty list is removed, so the map doesn't collect objects that no longer have tweens.
        if (it->second.entries.empty()) byTarget_.erase(it);
    }
    s.ownerId = 0;
    // The record must not keep a pointer to the token about to be released.
    if (s.dense != kNone) {
        timing_[s.dense].owner = nullptr;
        hot_[s.dense].flags &= static_cast<std::uint16_t>(~kOwned);
    }
    s.ownerKeep.reset();
}

// Moves the tween from its old id to the new one. An empty id stands for none, and that is how
// KillSlot takes a tween out of the index.
void TweenManager::IndexId(std::uint32_t slot, std::string id) {
    Slot& s = slots_[slot];
    if (!s.id.empty()) {
        s.idStamp = 0;
        auto it = byId_.find(s.id);
        if (it != byId_.end()) {
            Retire(it->second, true);
            if (it->second.entries.empty()) byId_.erase(it);
        }
    }
    s.id = std::move(id);
    if (!s.id.empty()) {
        s.idStamp = ++stamp_;
        byId_[s.id].entries.push_back({slot, s.idStamp});
    }
}

// Must follow any change of the ease: a custom curve is read from the slot, which the inline path
// in Update doesn't do.
void TweenManager::RefreshSpecial(std::size_t dense) {
    Hot& h = hot_[dense];
    SetFlag(h.flags, kSpecial, timing_[dense].kind != Kind::Value || h.ease == Ease::CustomCurve);
}

// Ends a tween: takes it out of its sequence and the indexes, frees its slot and marks its record
// dead. The record stays in place until Compact, since a walk may be in progress. Killing a dead
// slot does nothing.
void TweenManager::KillSlot(std::uint32_t slot) {
    if (!slots_[slot].live) return;
    if (slots_[slot].sequence) {
        // The tweens of a sequence die with it, where they are.
        std::shared_ptr<SequenceData> data = slots_[slot].sequence;
        // Walks by index, as callbacks run inside the loop and could still add to a sequence that
        // hasn't started.
        for (std::size_t k = 0; k < data->items.size(); ++k) {
            std::uint32_t child = data->items[k].child;
            if (child == kNone) continue;
            // Both links are cut before the child is killed, so the nested call doesn't search
            // this sequence for it again.
            data->items[k].child = kNone;
            if (slots_[child].live && slots_[child].generation == data->items[k].generation) {
                slots_[child].parent = kNone;
                KillSlot(child);
            }
        }
        if (!slots_[slot].live) return;  // a kill callback of a child killed the sequence itself
    }
    Slot& s = slots_[slot];
    if (s.parent != kNone && slots_[s.parent].sequence) {
        // Leaves the entry in the parent without a child. Its stretch of the timeline remains as a
        // pause, so the other tweens keep their times.
        for (auto& item : slots_[s.parent].sequence->items) {
            if (item.child == slot) item.child = kNone;
        }
    }
    hot_[s.dense].flags |= kDead;
    ++deadCount_;
    // Comes before dense is cleared, because it also has to wipe the owner pointer in the record.
    Unregister(slot);
    IndexId(slot, std::string());
    // Moved out of the slot, so that the kill callback can still run after the slot has been given
    // up.
    std::shared_ptr<Callbacks> callbacks = std::move(s.callbacks);
    // An accessor may be the caller (a setter that kills its own tween): it goes when the frame is done.
    if (s.accessor) graveyard_.push_back(std::move(s.accessor));
    s.tokenKeep.reset();
    s.curve.reset();
    s.text.reset();
    s.shake.reset();
    s.sequence.reset();
    s.parent = kNone;
    s.live = false;
    // These go back to their defaults here because Create doesn't set them for the next tween in
    // this slot.
    s.startedOnce = false;
    s.valuesKnown = false;
    s.relative = false;
    s.speedBased = false;
    s.autoKill = true;
    s.rotateMode = RotateMode::Shortest;
    s.dense = kNone;
    // From here on, handles to this tween are stale.
    ++s.generation;
    ++s.serial;
    freeSlots_.push_back(slot);
    // Comes last, when the tween is fully gone. The callback may make a new tween that takes this
    // very slot, so nothing of the slot may be touched after it.
    if (callbacks && callbacks->calls[static_cast<int>(CallbackKind::Kill)])
        Invoke(callbacks->calls[static_cast<int>(CallbackKind::Kill)]);
}

// Closes the gaps left by dead records and keeps the order of the rest, so tweens that write the
// same property still do so in the same order. With a dead record at 1, the one at 2 moves to 1
// and its slot's dense follows. Records change index here, so no caller may hold one across it;
// Update calls it after its walk.
void TweenManager::Compact() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < hot_.size(); ++read) {
        if (hot_[read].flags & kDead) continue;
        if (write != read) {
            hot_[write] = hot_[read];
            position_[write] = position_[read];
            timing_[write] = timing_[read];
            slots_[timing_[write].slot].dense = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    hot_.resize(write);
    position_.resize(write);
    timing_.resize(write);
    deadCount_ = 0;
}

// Runs one kind of callback, if set, and tells whether the tween is still the same afterwards. On
// false the caller must stop, as the slot may be free or hold another tween.
bool TweenManager::Fire(std::uint32_t slot, CallbackKind kind) {
    const Slot& s = slots_[slot];
    if (!s.callbacks) return true;
    // Keeps the function alive while it runs, even if it kills the tween or replaces its own
    // callback.
    std::shared_ptr<Callbacks> keep = s.callbacks;
    const TweenCallback& call = keep->calls[static_cast<int>(kind)];
    if (!call) return true;
    // Copied out first, because a callback that makes tweens may grow slots_ and leave s dangling.
    const std::uint32_t generation = s.generation;
    const std::uint32_t serial = s.serial;
    Invoke(call);
    return Same(slot, generation, serial);
}

// Returns true when the operation must not go on. A sequence places its children by their times,
// so moving one on its own would put it out of step.
bool TweenManager::NestedRefusal(std::uint32_t slot, const char* operation) const {
    if (slots_[slot].parent == kNone) return false;
    Debug::LogWarning(std::string("A tween inside a sequence is controlled through its sequence; ") + operation +
                      " was ignored");
    return true;
}

// ---- creation ---------------------------------------------------------------------------------

Tween TweenManager::CreateValue(TweenProperty property, Object& target, const TweenValue& end, float duration) {
    std::uint32_t slot = Create(Kind::Value, property, target, duration);
    // Stored as given. Whether it is an end value, a distance or a start is settled later, by
    // Startup, From or ChangeValues.
    std::copy(end.lanes, end.lanes + 4, slots_[slot].endInput);
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateRotation(TweenProperty property, Object& target, const Vector3& eulerEnd, float duration,
                                   RotateMode mode) {
    std::uint32_t slot = Create(Kind::Rotation, property, target, duration);
    Slot& s = slots_[slot];
    PutV3(s.endInput, eulerEnd);
    s.rotateMode = mode;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreatePunch(TweenProperty property, Object& target, const Vector3& punch, float duration,
                                int vibrato, float elasticity) {
    std::uint32_t slot = Create(Kind::Punch, property, target, duration);
    Slot& s = slots_[slot];
    PutV3(s.endInput, punch);
    s.vibrato = vibrato;
    // One field serves two kinds: the elasticity of a punch and the randomness of a shake.
    s.shapeParameter = elasticity;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateShake(TweenProperty property, Object& target, const Vector3& strength, float duration,
                                int vibrato, float randomness, bool fadeOut) {
    std::uint32_t slot = Create(Kind::Shake, property, target, duration);
    Slot& s = slots_[slot];
    PutV3(s.endInput, strength);
    s.vibrato = vibrato;
    s.shapeParameter = randomness;
    s.fadeOut = fadeOut;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateText(Text& target, std::string endText, float duration, bool richText, ScrambleMode mode,
                               std::string scrambleChars) {
    std::uint32_t slot = Create(Kind::Text, TweenProperty::TextContent, target, duration);
    auto data = std::make_unique<TextData>();
    data->input = std::move(endText);
    data->rich = richText;
    data->mode = mode;
    // Split by code point, so that scrambling draws whole characters even when they take several
    // bytes.
    std::vector<std::uint32_t> starts = CodePointStarts(scrambleChars);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        data->customChars.push_back(scrambleChars.substr(starts[k], starts[k + 1] - starts[k]));
    // Steps the manager's seed so that text tweens made one after another scramble differently.
    // The OR with 1 keeps the state from being 0, where the generator would stick.
    seed_ = seed_ * 1664525u + 1013904223u;
    data->random = seed_ | 1u;
    slots_[slot].text = std::move(data);
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateAccessor(TweenAccessor::Getter getter, TweenAccessor::Setter setter, const TweenValue& end,
                                   float duration) {
    // Made before the record, which needs an object to watch. Moving the pointer into the slot
    // leaves the object where it is, so the record's pointer stays right.
    auto accessor = std::make_unique<TweenAccessor>(std::move(getter), std::move(setter));
    std::uint32_t slot = Create(Kind::Value, TweenProperty::Accessor, *accessor, duration);
    Slot& s = slots_[slot];
    // There is no Register call here: an accessor tween has no target to be found by until
    // SetTarget gives it one.
    s.accessor = std::move(accessor);
    std::copy(end.lanes, end.lanes + 4, s.endInput);
    return HandleOf(slot);
}

Sequence TweenManager::CreateSequence() {
    // The property is only a filler, since sequences are never read from or written to one. The
    // length starts at 0 and grows as entries are added.
    std::uint32_t slot = Create(Kind::Sequence, TweenProperty::TextContent, Immortal(), 0.0f);
    Slot& s = slots_[slot];
    s.sequence = std::make_shared<SequenceData>();
    // A sequence has no values to read, so it counts as known and started up from the outset. Its
    // Start callback is still pending.
    s.valuesKnown = true;
    Hot& h = hot_[s.dense];
    h.flags &= ~kUnstarted;
    h.ease = Ease::Linear;
    return Sequence(serial_, slot, s.generation);
}

// ---- values -----------------------------------------------------------------------------------

bool TweenManager::Startup(std::size_t dense) {
    const std::uint32_t slot = timing_[dense].slot;
    Object* target = hot_[dense].token->object;
    if (!target) return false;
    if (!slots_[slot].valuesKnown) {
        float current[4] = {0, 0, 0, 0};
        const Kind kind = timing_[dense].kind;
        if (kind != Kind::Text && kind != Kind::Sequence) ReadProperty(hot_[dense].property, *target, current);
        // A getter may have made tweens; take the references only now.
        Hot& h = hot_[dense];
        Slot& s = slots_[slot];
        const float* in = s.endInput;
        switch (kind) {
            case Kind::Value: {
                const int lanes = h.property == TweenProperty::Accessor ? 4 : PropertyLanes(h.property);
                for (int k = 0; k < 4; ++k) {
                    h.start[k] = current[k];
                    // From a current value of 2 with an input of 5, an absolute tween changes by 3
                    // and ends at 5, a relative one changes by 5 and ends at 7. Lanes the property
                    // doesn't have don't change.
                    h.change[k] = k >= lanes ? 0.0f : (s.relative ? in[k] : in[k] - current[k]);
                }
                break;
            }
            case Kind::Rotation: {
                const Quaternion now = Q(current);
                switch (s.rotateMode) {
                    case RotateMode::Shortest: {
                        Quaternion end = s.relative ? EulerToQuaternion(QuaternionToEuler(now) + V3(in))
                                                    : EulerToQuaternion(V3(in));
                        PutQ(h.start, now);
                        // In this mode change holds the end rotation itself, not a difference.
                        // Distance and Render treat it that way.
                        PutQ(h.change, end);
                        break;
                    }
                    case RotateMode::Full: {
                        Vector3 from = QuaternionToEuler(now);
                        Vector3 to = s.relative ? from + V3(in) : V3(in);
                        PutV3(h.start, from);
                        // Kept as angles, so a turn of more than a full circle isn't lost, as it
                        // would be in a quaternion.
                        PutV3(h.change, to - from);
                        break;
                    }
                    case RotateMode::WorldAxisAdd:
                    case RotateMode::LocalAxisAdd:
                        PutQ(h.start, now);
                        // The angles to add are turned into a rotation at each render; the mode
                        // decides there on which side of the start it is applied.
                        PutV3(h.change, V3(in));
                        break;
                }
                break;
            }
            case Kind::Punch:
            case Kind::Shake:
                std::copy(current, current + 4, h.start);
                PutV3(h.change, V3(in));
                if (kind == Kind::Shake) {
                    s.shake = std::make_unique<ShakeData>();
                    // Drawn at the start rather than at creation, with a stepped seed so that
                    // shakes differ from each other.
                    seed_ = seed_ * 1664525u + 1013904223u;
                    const bool planar = PropertyLanes(h.property) == 2;
                    s.shake->Generate(V3(in), s.vibrato, s.shapeParameter, s.fadeOut, planar, seed_ | 1u);
                }
                break;
            case Kind::Text: {
                TextData& d = *s.text;
                d.from = static_cast<Text*>(target)->text();
                d.to = d.input;
                // A relative text tween keeps the old text in front and types the new one after
                // it.
                if (s.relative) d.prefix = d.from;
                d.Prepare();
                break;
            }
            case Kind::Sequence: break;
        }
        // The start of the first loop. SyncLoop works out the start of later loops from it, as
        // h.start itself moves with incremental loops.
        std::copy(h.start, h.start + 4, s.baseStart);
        s.valuesKnown = true;
    }
    hot_[dense].flags &= ~kUnstarted;
    // Speed needs the distance just found, and the loop's start needs the change, so both wait
    // until the values are known.
    ApplySpeed(dense);
    SyncLoop(dense);
    return true;
}

float TweenManager::Distance(std::size_t dense) const {
    const Hot& h = hot_[dense];
    const Slot& s = slots_[timing_[dense].slot];
    switch (timing_[dense].kind) {
        case Kind::Value: {
            float sum = 0.0f;
            for (float c : h.change) sum += c * c;
            return std::sqrt(sum);
        }
        case Kind::Rotation:
            if (s.rotateMode == RotateMode::Shortest) {
                // A quaternion and its negative are the same rotation, so the sign is dropped to
                // get the shorter angle. Rounding can push the dot just over 1, where acos would
                // give NaN.
                float dot = std::fabs(glm::dot(Q(h.start), Q(h.change)));
                return glm::degrees(2.0f * std::acos(std::min(1.0f, dot)));
            }
            return glm::length(V3(h.change));
        case Kind::Text: return s.text ? static_cast<float>(s.text->visible) : 0.0f;
        default: return 0.0f;
    }
}

void TweenManager::ApplySpeed(std::size_t dense) {
    const Slot& s = slots_[timing_[dense].slot];
    // Until the values are known there is no distance; Startup, From and ChangeValues call this
    // again once there is.
    if (!s.speedBased || !s.valuesKnown) return;
    hot_[dense].duration = s.speed > 0.0f ? Distance(dense) / s.speed : 0.0f;
}

// Brings the mirror flag and the loop's start in line with the loop number. It has to follow any
// change of the loop, loop type, base start or change, and come before rendering.
void TweenManager::SyncLoop(std::size_t dense) {
    Hot& h = hot_[dense];
    const Timing& tm = timing_[dense];
    // Yoyo runs its odd loops in reverse: loop 0 forwards, loop 1 backwards, and so on.
    SetFlag(h.flags, kMirror, tm.loopType == LoopType::Yoyo && (tm.loop & 1));
    const Slot& s = slots_[tm.slot];
    const bool lanesStart =
        tm.kind == Kind::Value || (tm.kind == Kind::Rotation && s.rotateMode == RotateMode::Full);
    if (!s.valuesKnown || !lanesStart) return;
    // Incremental loops go on from where the last one ended. With a base of 0 and a change of 10,
    // loop 2 runs from 20 to 30.
    const float loops = tm.loopType == LoopType::Incremental ? static_cast<float>(tm.loop) : 0.0f;
    for (int k = 0; k < 4; ++k) h.start[k] = s.baseStart[k] + h.change[k] * loops;
}

float TweenManager::Eased(std::size_t dense, float t) const {
    const Hot& h = hot_[dense];
    if (h.ease == Ease::CustomCurve) {
        const auto& curve = slots_[timing_[dense].slot].curve;
        // Without a curve the progress is passed through unchanged, which is linear.
        return curve ? curve->Evaluate(t) : t;
    }
    return EvaluateEase(h.ease, t, h.easeA, h.easeB);
}

// Writes the value for the present position to the target. It doesn't move time, so it can be
// repeated, and it does nothing when the target is gone or the values aren't known yet.
void TweenManager::Render(std::size_t dense) {
    const Timing& tm = timing_[dense];
    if (tm.kind == Kind::Sequence) return;
    Hot& h = hot_[dense];
    Object* target = h.token->object;
    const Slot& s = slots_[tm.slot];
    if (!target || !s.valuesKnown) return;
    // A tween with no length is at its end.
    float p = h.duration > 0.0f ? std::clamp(position_[dense] / h.duration, 0.0f, 1.0f) : 1.0f;
    if (h.flags & kMirror) p = 1.0f - p;
    const float e = Eased(dense, p);
    float v[4];
    switch (tm.kind) {
        case Kind::Value:
            for (int k = 0; k < 4; ++k) v[k] = h.start[k] + h.change[k] * e;
            break;
        case Kind::Rotation: {
            const bool incremental = tm.loopType == LoopType::Incremental;
            // Finished loops count as whole turns: halfway through loop 2, f is 2.5 times the
            // angles to add.
            const float f = e + (incremental ? static_cast<float>(tm.loop) : 0.0f);
            Quaternion q;
            switch (s.rotateMode) {
                case RotateMode::Shortest: {
                    const Quaternion from = Q(h.start), to = Q(h.change);
                    q = glm::slerp(from, to, e);
                    // The rotation from start to end is one loop's turn. It is applied once more
                    // for each finished loop, on the left, and so about axes outside the object.
                    if (incremental && tm.loop > 0) q = Power(to * glm::inverse(from), static_cast<float>(tm.loop)) * q;
                    break;
                }
                case RotateMode::Full: q = EulerToQuaternion(V3(h.start) + V3(h.change) * e); break;
                // Multiplying on the left adds the turn about the world's axes, on the right, as
                // in the next case, about the object's own.
                case RotateMode::WorldAxisAdd: q = EulerToQuaternion(V3(h.change) * f) * Q(h.start); break;
                case RotateMode::LocalAxisAdd: q = Q(h.start) * EulerToQuaternion(V3(h.change) * f); break;
            }
            PutQ(v, q);
            WriteProperty(h.property, *target, v);
            return;
        }
        case Kind::Punch:
        case Kind::Shake: {
            const Vector3 offset = tm.kind == Kind::Punch ? V3(h.change) * PunchWave(e, s.vibrato, s.shapeParameter)
                                                          : s.shake->At(e);
            if (IsRotationProperty(h.property)) {
                // Rotations can't be shaken by adding to quaternion lanes, so the offset is taken
                // as angles and applied to the start rotation.
                PutQ(v, Q(h.start) * EulerToQuaternion(offset));
                WriteProperty(h.property, *target, v);
                return;
            }
            // The offset has three parts; a fourth lane keeps its start value.
            for (int k = 0; k < 4; ++k) v[k] = h.start[k] + (k < 3 ? offset[k] : 0.0f);
            break;
        }
        case Kind::Text: RenderText(dense, e); return;
        case Kind::Sequence: return;
    }
    // Rotations have returned above, so their quaternion lanes are never rounded.
    if (h.flags & kSnap) {
        for (float& lane : v) lane = std::round(lane);
    }
    WriteProperty(h.property, *target, v);
}

// Builds the text in order: prefix, typed part with its tags, tags still ahead, then the old
// text's remainder or scrambled characters.
void TweenManager::RenderText(std::size_t dense, float eased) {
    TextData& d = *slots_[timing_[dense].slot].text;
    auto* text = static_cast<Text*>(hot_[dense].token->object);
    // Eases can overshoot, so progress is clamped before it is turned into a number of characters.
    const float reach = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(d.visible);
    // Rounds to the nearest character: halfway through 5 characters gives 2.5, which shows 3.
    const std::size_t count = std::min(d.visible, static_cast<std::size_t>(std::lround(reach)));
    // Without scrambling the text changes only when another character is reached.
    if (d.mode == ScrambleMode::None && count == d.lastCount) return;
    d.lastCount = count;
    d.buffer.assign(d.prefix);
    std::size_t shown = 0;
    std::size_t k = 0;
    for (; k < d.pieces.size(); ++k) {
        const TextData::Piece& piece = d.pieces[k];
        if (!piece.tag) {
            // Stops at the first character not yet reached, so tags right behind the last shown
            // one are still taken. Rich "<b>Hi</b>" at a count of 1 gives "<b>H" here, and the
            // loop below adds "</b>".
            if (shown == count) break;
            ++shown;
        }
        d.buffer.append(d.to, piece.begin, piece.length);
    }
    // The tags still ahead close what the typed part opened.
    if (d.rich) {
        for (; k < d.pieces.size(); ++k) {
            if (d.pieces[k].tag) d.buffer.append(d.to, d.pieces[k].begin, d.pieces[k].length);
        }
    }
    // Typing replaces the old text in place: going from "Old" to "Newer", a count of 1 shows
    // "Nld".
    if (d.mode == ScrambleMode::None) {
        // The old text shows through only while typing: the finished text is exactly the end text.
        if (d.prefix.empty() && count < d.visible && count + 1 < d.fromStarts.size())
            d.buffer.append(d.from, d.fromStarts[count]);
    } else {
        // One random character for each one still missing, so the number of visible characters
        // stays the same while typing.
        for (std::size_t r = count; r < d.visible; ++r) d.AppendScramble();
    }
    text->text(d.buffer);
}

// ---- frame update -----------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback that updates the manager again gets nothing done. This comes before the graveyard
    // is cleared, because one of the accessors in it may be running right now.
    if (updating_) return;
    // Accessors of tweens killed between frames are released here, those killed during the walk at
    // its end.
    graveyard_.clear();
    updating_ = true;
    // Resets the flag even when something thrown, by a setter for example, leaves the walk early.
    // Otherwise no later frame would update.
    struct Guard {
        TweenManager& manager;
        ~Guard() { manager.updating_ = false; }
    } guard{*this};

    // Tweens made during the walk (by callbacks) first update next frame.
    const std::size_t count = hot_.size();
    constexpr std::size_t kFar = 32;
    for (std::size_t i = 0; i < count; ++i) {
        // The targets live all over the heap: fetch well ahead their tokens and objects, straight
        // from the records, so that the checks and writes below rarely wait for memory.
        if (i + kFar < count) {
            const Hot& far = hot_[i + kFar];
            const char* object = reinterpret_cast<const char*>(far.target);
            // Only hints to the processor, so a record of a killed tween with an outdated pointer
            // does no harm here: prefetching doesn't fault on a bad address.
            __builtin_prefetch(far.token);
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
            // A transform's setter also reads its dirty flag, further in (and, when the world pose
            // has been read since, its scene object: not fetched, as the address would have to be
            // read from the transform first, a wait the loop does not pay for).
            if (IsTransformProperty(far.property)) __builtin_prefetch(object + 128);
        }
        const Hot& h = hot_[i];
        const std::uint16_t flags = h.flags;
        if (flags & kSkip) {
            // A paused tween dies with its target too, instead of lingering until someone touches it.
            // Nested tweens are their sequence's to check.
            if (!(flags & (kDead | kNested)) && !Alive(i)) KillSlot(timing_[i].slot);
            continue;
        }
        const float dt = (flags & kIndependent) ? unscaledDeltaTime : deltaTime;
        Object* target = h.target;
        // The same test as Alive, written out for the hot loop.
        if (!(flags & kSlow) && h.token->object && (!(flags & kOwned) || timing_[i].owner->object)) {
            const float position = position_[i] + ((flags & kBackwards) ? -dt : dt);
            // Only positions strictly between the ends are taken here. On reaching an end nothing
            // has been stored yet, so UpdateSlow starts from the old position with the full time
            // step and handles the loop or completion.
            if (position > 0.0f && position < h.duration) {
                position_[i] = position;
                float p = position / h.duration;
                if (flags & kMirror) p = 1.0f - p;
                const float e = EvaluateEaseInline(h.ease, p, h.easeA, h.easeB);
                float v[4];
                for (int k = 0; k < 4; ++k) v[k] = h.start[k] + h.change[k] * e;
                if (flags & kSnap) {
                    for (float& lane : v) lane = std::round(lane);
                }
                // A setter may make tweens and so move the arrays, so the record isn't read again
                // after this call.
                WritePropertyInline(h.property, *target, v);
                continue;
            }
        }
        UpdateSlow(i, dt);
    }

    updating_ = false;
    graveyard_.clear();
    // Waits until a quarter of the records are dead, for example 25 of 100, so that the cost of
    // moving records is spread over many kills.
    if (deadCount_ > 0 && deadCount_ * 4 >= hot_.size()) Compact();
}

// Takes a tween through its stages in order: alive, delay over, values read, Start, Play, then the
// advance itself. A tween can pass through several in one frame, and a callback that ends or
// changes it stops the chain.
void TweenManager::UpdateSlow(std::size_t dense, float dt) {
    const std::uint32_t slot = timing_[dense].slot;
    if (!Alive(dense)) {
        KillSlot(slot);
        return;
    }
    if (hot_[dense].flags & kDelaying) {
        Timing& tm = timing_[dense];
        tm.delayElapsed += dt;
        if (tm.delayElapsed < tm.delay) return;
        // Time beyond the delay isn't lost: with a delay of 0.5, 0.45 already waited and a step of
        // 0.1, the tween moves on by 0.05.
        dt = tm.delayElapsed - tm.delay;
        tm.delayElapsed = tm.delay;
        hot_[dense].flags &= ~kDelaying;
    }
    if ((hot_[dense].flags & kUnstarted) && !Startup(dense)) {
        KillSlot(slot);
        return;
    }
    if (hot_[dense].flags & kStartPending) {
        // Cleared before the callback runs. Nothing sets it again, not even a restart, so Start
        // fires at most once in a tween's life.
        hot_[dense].flags &= ~kStartPending;
        slots_[slot].startedOnce = true;
        if (!Fire(slot, CallbackKind::Start)) return;
    }
    if (hot_[dense].flags & kPlayPending) {
        hot_[dense].flags &= ~kPlayPending;
        if (!Fire(slot, CallbackKind::Play)) return;
    }
    // Takes the slot, not the index, and Advance looks the record up afresh, since the callbacks
    // may have grown the arrays.
    Advance(slot, dt);
}

// Moves a tween by dt, which may cross several loops at once, then renders and fires callbacks.
// The new loop and position are worked out in wide types first and stored together, so callbacks
// see the finished state.
void TweenManager::Advance(std::uint32_t slot, float dt) {
    const std::size_t i = slots_[slot].dense;
    if (timing_[i].kind == Kind::Sequence) {
        AdvanceSequence(slot, dt);
        return;
    }
    Hot& h = hot_[i];
    Timing& tm = timing_[i];
    const float duration = h.duration;
    const bool finite = tm.loops >= 0;
    // With infinite loops the last one is out of reach, so the completion branch isn't taken.
    const std::int64_t lastLoop = finite ? tm.loops - 1 : std::numeric_limits<std::int64_t>::max();
    std::int64_t loop = tm.loop;
    double position = position_[i];
    std::int64_t steps = 0;
    bool completed = false;
    bool rewound = false;

    if (!(duration > 0.0f)) {
        // An empty tween ends at once; with infinite loops it counts one loop per frame.
        if (h.flags & kBackwards) {
            steps = loop;
            loop = 0;
            rewound = true;
        } else if (finite) {
            // All remaining loops finish together: 3 loops at loop 0 give 3 steps.
            steps = lastLoop - loop + 1;
            loop = lastLoop;
            completed = true;
        } else {
            steps = 1;
            ++loop;
        }
        position = 0.0;
    } else if (!(h.flags & kBackwards)) {
        position += dt;
        if (position >= duration) {
            // With a duration of 1 and 3 loops, a position of 2.5 in loop 0 makes 2 passes and
            // lands in loop 2 at 0.5. A position of 3.2 makes 3 passes, more than the 2 that are
            // left, so the tween completes.
            const double passes = std::floor(position / duration);
            if (finite && passes > static_cast<double>(lastLoop - loop)) {
                steps = lastLoop - loop + 1;
                loop = lastLoop;
                position = duration;
                completed = true;
            } else {
                // The cap keeps the conversion to an integer in range when a tiny duration meets a
                // long step.
                const auto whole = static_cast<std::int64_t>(std::min(passes, 1e15));
                steps = whole;
                loop += whole;
                position = std::clamp(position - static_cast<double>(whole) * duration, 0.0, static_cast<double>(duration));
            }
        }
    } else {
        position -= dt;
        // Standing exactly at 0 belongs to the present loop unless it is the first, where there is
        // nothing further back and the tween is rewound.
        if (position < 0.0 || (position <= 0.0 && loop == 0)) {
            // Going back 0.3 below zero with a duration of 1 in loop 2 is one pass, to loop 1 at
            // 0.7. At least one pass is needed whenever the position is below zero.
            const double passes = std::max(1.0, std::ceil(-position / duration));
            if (loop == 0 || passes > static_cast<double>(loop)) {
                // Going back over the start, the loops crossed are those that had been finished.
                steps = loop;
                loop = 0;
                position = 0.0;
                rewound = true;
            } else {
                const auto whole = static_cast<std::int64_t>(passes);
                steps = whole;
                loop -= whole;
                position = std::clamp(position + static_cast<double>(whole) * duration, 0.0, static_cast<double>(duration));
            }
        }
    }

    position_[i] = static_cast<float>(position);
    tm.loop = static_cast<std::int32_t>(std::min<std::int64_t>(loop, std::numeric_limits<std::int32_t>::max()));
    // A completed tween is paused too, so one that isn't killed automatically rests until it is
    // restarted or played backwards.
    if (completed) h.flags |= kComplete | kPaused;
    if (rewound) h.flags |= kPaused;
    // The loop may have changed, so the mirror flag and start value are renewed before rendering.
    SyncLoop(i);
    Render(i);

    if ((hot_[i].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    // Looks for the callback first, as a huge number of steps would otherwise be counted through
    // for nothing.
    if (steps > 0 && slots_[slot].callbacks && slots_[slot].callbacks->calls[static_cast<int>(CallbackKind::StepComplete)]) {
        for (std::int64_t k = 0; k < steps; ++k) {
            if (!Fire(slot, CallbackKind::StepComplete)) return;
        }
    }
    if (completed) {
        if (!Fire(slot, CallbackKind::Complete)) return;
        // Fire has just confirmed that the slot still holds this tween, so it is the right one to
        // kill.
        if (slots_[slot].autoKill) KillSlot(slot);
    } else if (rewound) {
        Fire(slot, CallbackKind::Rewind);
    }
}

// ---- sequences --------------------------------------------------------------------------------

float TweenManager::Timeline(std::size_t dense) const {
    const float duration = hot_[dense].duration;
    if (!(duration > 0.0f)) return 0.0f;
    float p = std::clamp(position_[dense] / duration, 0.0f, 1.0f);
    if (hot_[dense].flags & kMirror) p = 1.0f - p;
    return std::clamp(Eased(dense, p), 0.0f, 1.0f) * duration;
}

// Moves a sequence one boundary at a time, not by whole passes as Advance does, because its
// children and callbacks must be swept through each pass. With a duration of 2, position 1.5 and a
// step of 1, it sweeps to the end, begins the next loop and goes on with the remaining 0.5.
void TweenManager::AdvanceSequence(std::uint32_t slot, float dt) {
    // Keeps the entries alive should a callback kill the sequence during the sweep.
    std::shared_ptr<SequenceData> data = slots_[slot].sequence;
    data->locked = true;
    bool completed = false;
    bool rewound = false;
    for (;;) {
        // Looked up again on each turn and after sweeps and callbacks.
        std::size_t i = slots_[slot].dense;
        const float duration = hot_[i].duration;
        const float position = position_[i];
        const bool finite = timing_[i].loops >= 0;
        if (!(hot_[i].flags & kBackwards)) {
            const float target = position + dt;
            if (duration > 0.0f && target < duration) {
                position_[i] = target;
                if (!SweepTo(slot, Timeline(i), true)) return;
                break;
            }
            // What is left of the step after reaching the end; an empty sequence uses it up
            // entirely.
            dt = duration > 0.0f ? target - duration : 0.0f;
            position_[i] = duration;
            if (!SweepTo(slot, Timeline(i), true)) return;
            i = slots_[slot].dense;
            // The last loop's StepComplete isn't fired here but below, once the sequence is marked
            // complete.
            if (finite && timing_[i].loop >= timing_[i].loops - 1) {
                completed = true;
                break;
            }
            if (!Fire(slot, CallbackKind::StepComplete)) return;
            i = slots_[slot].dense;
            ++timing_[i].loop;
            position_[i] = 0.0f;
            SyncLoop(i);
            // A restarting loop brings its tweens back to their starts first.
            if (timing_[i].loopType != LoopType::Yoyo && !SweepTo(slot, -1.0f, false)) return;
            // Moves to the start of the new pass, and from -1 this also crosses callbacks placed
            // at 0. After a yoyo turn the mirrored position is still the end, so nothing happens.
            if (!SweepTo(slot, Timeline(slots_[slot].dense), true)) return;
            // An empty sequence with infinite loops would never leave this loop, so it does one
            // pass a frame.
            if (!finite && !(duration > 0.0f)) break;
            if (duration > 0.0f && !(dt > 0.0f)) break;
        } else {
            const float target = position - dt;
            if (target > 0.0f) {
                position_[i] = target;
                if (!SweepTo(slot, Timeline(i), true)) return;
                break;
            }
            dt = -target;
            position_[i] = 0.0f;
            if (!SweepTo(slot, Timeline(i), true)) return;
            i = slots_[slot].dense;
            if (timing_[i].loop == 0) {
                rewound = true;
                break;
            }
            if (!Fire(slot, CallbackKind::StepComplete)) return;
            i = slots_[slot].dense;
            // Enters the previous loop at its end. Unless it is a yoyo, the children are jumped
            // there without callbacks, as no time passes in between.
            --timing_[i].loop;
            position_[i] = duration;
            SyncLoop(i);
            if (timing_[i].loopType != LoopType::Yoyo && !SweepTo(slot, Timeline(i), false)) return;
            if (!(duration > 0.0f) || !(dt > 0.0f)) break;
        }
    }
    const std::size_t i = slots_[slot].dense;
    if (completed) hot_[i].flags |= kComplete | kPaused;
    if (rewound) hot_[i].flags |= kPaused;
    if ((hot_[i].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    if (completed) {
        // The complete flag is already set when these run, so both callbacks find the sequence
        // finished.
        if (!Fire(slot, CallbackKind::StepComplete) || !Fire(slot, CallbackKind::Complete)) return;
        if (slots_[slot].autoKill) KillSlot(slot);
    } else if (rewound) {
        Fire(slot, CallbackKind::Rewind);
    }
}

// Brings the children from the last timeline position to a new one and fires the timeline
// callbacks in between, unless told to be silent. It returns false when the sequence was killed or
// changed meanwhile, and callers must then stop. Going to -1 puts the children before their
// starts, so that everything, even at time 0, can be crossed again.
bool TweenManager::SweepTo(std::uint32_t sequenceSlot, float to, bool callbacks) {
    std::shared_ptr<SequenceData> data = slots_[sequenceSlot].sequence;
    if (!data) return false;
    const float from = data->last;
    if (to == from) return true;
    // Stored before the children move, so a callback that moves the sequence again starts from the
    // new position.
    data->last = to;
    const std::uint32_t generation = slots_[sequenceSlot].generation;
    const std::uint32_t serial = slots_[sequenceSlot].serial;
    const std::size_t count = data->items.size();
    // Forwards in the order the items were added, backwards in reverse; each tween is brought to
    // its own time on the timeline, so a tween starts from where the ones before it left the target.
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = to > from ? n : count - 1 - n;
        const SequenceData::Item& item = data->items[k];
        const float end = item.at + item.length;
        if (item.child == kNone) {
            if (!item.callback || !callbacks) continue;
            // The point being left doesn't count and the point reached does, so a callback at 2
            // fires on the way from 1 to 2 and not again from 2 to 3. Going backwards works the
            // same way.
            const bool crossed = to > from ? (from < item.at && item.at <= to) : (to <= item.at && item.at < from);
            if (!crossed) continue;
            Invoke(item.callback);
        } else {
            // Takes the tweens whose stretch the step overlaps. One that was already over before a
            // forward step is left alone, so it doesn't overwrite what later tweens have done.
            const bool touched = to > from ? (to >= item.at && from < end) : (from > item.at && to < end);
            if (!touched) continue;
            const std::uint32_t child = item.child;
            if (slots_[child].generation != item.generation) continue;
            // The time is counted from the child's place on the timeline. Past its end it is held
            // at its length; before its beginning it is negative, which GotoChild takes as not yet
            // started.
            GotoChild(child, std::min(to - item.at, item.length), callbacks);
        }
        if (!Same(sequenceSlot, generation, serial)) return false;
    }
    return true;
}

// Places a nested tween at a time counted from its own beginning, delay included. Unlike Advance
// it sets the position outright, in either direction, and never kills a finished child, so the
// sequence can play it again.
void TweenManager::GotoChild(std::uint32_t slot, float seconds, bool callbacks) {
    std::size_t i = slots_[slot].dense;
    if (!Alive(i)) {
        KillSlot(slot);
        return;
    }
    Timing& tm = timing_[i];
    const float delay = tm.delay;
    if (seconds < delay) {
        // Before the tween's start: it shows its start value once it has one.
        tm.delayElapsed = std::max(0.0f, seconds);
        // Without a start value there is nothing to put back, and the target is left as it is.
        if (hot_[i].flags & kUnstarted) return;
        position_[i] = 0.0f;
        tm.loop = 0;
        hot_[i].flags &= ~kComplete;
        SyncLoop(i);
        if (tm.kind == Kind::Sequence)
            SweepTo(slot, -1.0f, callbacks);
        else
            Render(i);
        return;
    }
    tm.delayElapsed = delay;
    if ((hot_[i].flags & kUnstarted) && !Startup(i)) {
        KillSlot(slot);
        return;
    }
    if (hot_[i].flags & kStartPending) {
        // Cleared even in a silent sweep, so a child that was started silently doesn't fire Start
        // later.
        hot_[i].flags &= ~kStartPending;
        slots_[slot].startedOnce = true;
        if (callbacks && !Fire(slot, CallbackKind::Start)) return;
    }
    i = slots_[slot].dense;
    const std::int32_t loops = std::max(1, timing_[i].loops);
    const float duration = hot_[i].duration;
    const float local = seconds - delay;
    const bool wasComplete = hot_[i].flags & kComplete;
    // A completed tween's loop number stops one short of its loops, so completion is counted as
    // all of them.
    const std::int64_t doneBefore = wasComplete ? loops : timing_[i].loop;
    bool complete = false;
    std::int32_t loop = loops - 1;
    float position = duration;
    if (!(duration > 0.0f) || local >= duration * static_cast<float>(loops)) {
        complete = true;
    } else {
        // A local time of 2.5 with a duration of 1 and 3 loops gives loop 2 at 0.5.
        loop = std::min(loops - 1, static_cast<std::int32_t>(std::floor(local / duration)));
        position = std::clamp(local - static_cast<float>(loop) * duration, 0.0f, duration);
    }
    position_[i] = position;
    timing_[i].loop = loop;
    SetFlag(hot_[i].flags, kComplete, complete);
    SyncLoop(i);
    if (timing_[i].kind == Kind::Sequence) {
        if (!SweepTo(slot, Timeline(i), callbacks)) return;
    } else {
        Render(i);
    }
    // The child is in place by now; a silent sweep needs no more.
    if (!callbacks) return;
    if ((hot_[slots_[slot].dense].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    const std::int64_t doneAfter = complete ? loops : loop;
    // Fires once for each loop boundary crossed, forwards or backwards. Going from loop 0 to the
    // end of 3 loops fires three times.
    for (std::int64_t k = std::min(doneBefore, doneAfter); k < std::max(doneBefore, doneAfter); ++k) {
        if (!Fire(slot, CallbackKind::StepComplete)) return;
    }
    // Only on becoming complete, so sweeping over a finished child again doesn't repeat it.
    if (complete && !wasComplete) Fire(slot, CallbackKind::Complete);
}

// ---- control ----------------------------------------------------------------------------------

bool TweenManager::PlaySlot(std::uint32_t slot) {
    const std::size_t i = slots_[slot].dense;
    std::uint16_t& flags = hot_[i].flags;
    if (!(flags & kPaused)) return false;
    const bool atStart = timing_[i].loop == 0 && position_[i] <= 0.0f;
    if ((flags & kBackwards) ? atStart : (flags & kComplete) != 0) return false;
    flags &= ~kPaused;
    // The Play callback isn't fired here but in UpdateSlow, after any delay.
    flags |= kPlayPending;
    Touch(slot);
    return true;
}

bool TweenManager::PauseSlot(std::uint32_t slot) {
    std::uint16_t& flags = hot_[slots_[slot].dense].flags;
    if (flags & kPaused) return false;
    flags |= kPaused;
    Touch(slot);
    return true;
}

// Turns the tween forwards and resumes it unless it is complete. It reports a change if either of
// the two happened.
bool TweenManager::PlayForwardSlot(std::uint32_t slot) {
    std::uint16_t& flags = hot_[slots_[slot].dense].flags;
    bool changed = (flags & kBackwards) != 0;
    flags &= ~kBackwards;
    if ((flags & kPaused) && !(flags & kComplete)) {
        flags &= ~kPaused;
        flags |= kPlayPending;
        changed = true;
    }
    if (changed) Touch(slot);
    return changed;
}

bool TweenManager::PlayBackwardsSlot(std::uint32_t slot) {
    const std::size_t i = slots_[slot].dense;
    std::uint16_t& flags = hot_[i].flags;
    bool changed = !(flags & kBackwards);
    flags |= kBackwards;
    const bool atStart = timing_[i].loop == 0 && position_[i] <= 0.0f;
    // At the very start the direction still changes, but there is nothing to play back, so the
    // tween isn't resumed.
    if (!atStart) {
        // A finished tween leaves its end by going backwards, so it is no longer complete.
        flags &= ~kComplete;
        if (flags & kPaused) {
            flags &= ~kPaused;
            flags |= kPlayPending;
            changed = true;
        }
    }
    if (changed) Touch(slot);
    return changed;
}

// Puts the tween back to its start, facing forwards, then either leaves it paused or plays it;
// Rewind and Restart differ just in that.
bool TweenManager::RewindSlot(std::uint32_t slot, bool includeDelay, bool play) {
    const std::size_t i = slots_[slot].dense;
    Timing& tm = timing_[i];
    std::uint16_t& flags = hot_[i].flags;
    // Worked out before the reset below wipes it. The Rewind callback fires only for a tween that
    // had actually moved.
    const bool moved = slots_[slot].startedOnce && (tm.loop > 0 || position_[i] > 0.0f || (flags & kComplete));
    tm.loop = 0;
    position_[i] = 0.0f;
    flags &= ~(kComplete | kBackwards);
    if (includeDelay) {
        tm.delayElapsed = 0.0f;
        if (tm.delay > 0.0f) flags |= kDelaying;
    } else {
        // Without the delay, it counts as already waited out.
        tm.delayElapsed = tm.delay;
        flags &= ~kDelaying;
    }
    if (play) {
        flags &= ~kPaused;
        flags |= kPlayPending;
    } else {
        flags |= kPaused;
    }
    SyncLoop(i);
    Touch(slot);
    // Read here so that the check at the end covers what setters and callbacks do during the sweep
    // or render.
    const std::uint32_t generation = slots_[slot].generation;
    const std::uint32_t serial = slots_[slot].serial;
    if (tm.kind == Kind::Sequence) {
        // Silent, so jumping back doesn't run the callbacks on the timeline.
        if (!SweepTo(slot, -1.0f, false)) return true;
    } else {
        Render(i);
    }
    if (moved && Same(slot, generation, serial)) Fire(slot, CallbackKind::Rewind);
    return true;
}

// Jumps to the end of the last loop. It refuses a tween that is already there or loops forever, as
// that one has no end. StepComplete isn't fired for the loops skipped.
bool TweenManager::CompleteSlot(std::uint32_t slot, bool withCallbacks) {
    std::size_t i = slots_[slot].dense;
    if ((hot_[i].flags & kComplete) || timing_[i].loops < 0) return false;
    if ((hot_[i].flags & kUnstarted) && !Startup(i)) {
        KillSlot(slot);
        return false;
    }
    // Remembered before the flag is cleared, so that Start can still be fired before Complete.
    const bool startPending = hot_[i].flags & kStartPending;
    hot_[i].flags &= ~(kDelaying | kPlayPending | kStartPending | kBackwards);
    timing_[i].delayElapsed = timing_[i].delay;
    slots_[slot].startedOnce = true;
    Touch(slot);
    const std::uint32_t generation = slots_[slot].generation;
    const std::uint32_t serial = slots_[slot].serial;
    if (withCallbacks && startPending && !Fire(slot, CallbackKind::Start)) return true;
    i = slots_[slot].dense;
    timing_[i].loop = timing_[i].loops - 1;
    position_[i] = hot_[i].duration;
    hot_[i].flags |= kComplete | kPaused;
    SyncLoop(i);
    if (timing_[i].kind == Kind::Sequence) {
        if (!SweepTo(slot, Timeline(i), withCallbacks)) return true;
    } else {
        Render(i);
    }
    // Rendering may have run a setter, and a setter may kill the tween.
    if (!Same(slot, generation, serial)) return true;
    if (withCallbacks && !Fire(slot, CallbackKind::Complete)) return true;
    if (slots_[slot].autoKill) KillSlot(slot);
    return true;
}

bool TweenManager::KillSlotFrom(std::uint32_t slot, bool complete) {
    const std::uint32_t generation = slots_[slot].generation;
    if (complete) CompleteSlot(slot, true);
    // Completing may already have killed the tween, and a callback may have put a new one in its
    // slot. The generation check spares the newcomer.
    if (slots_[slot].live && slots_[slot].generation == generation) KillSlot(slot);
    return true;
}

// The one place that carries out an operation on a slot. The flag means whatever the operation
// needs: include the delay for Rewind and Restart, run callbacks for Complete, complete first for
// Kill.
bool TweenManager::ApplyOperation(std::uint32_t slot, Operation operation, bool flag) {
    // A tween whose target has died is cleaned up here instead of being operated on.
    if (!Alive(slots_[slot].dense)) {
        KillSlot(slot);
        return false;
    }
    switch (operation) {
        case Operation::Play: return PlaySlot(slot);
        case Operation::Pause: return PauseSlot(slot);
        case Operation::TogglePause:
            return (hot_[slots_[slot].dense].flags & kPaused) ? PlaySlot(slot) : PauseSlot(slot);
        case Operation::PlayForward: return PlayForwardSlot(slot);
        case Operation::PlayBackwards: return PlayBackwardsSlot(slot);
        case Operation::Rewind: return RewindSlot(slot, flag, false);
        case Operation::Restart: return RewindSlot(slot, flag, true);
        case Operation::Complete: return CompleteSlot(slot, flag);
        case Operation::Kill: return KillSlotFrom(slot, flag);
    }
    return false;
}

// Copies the live entries of an index list into handles, leaving out stale ones. With an id given,
// it also drops tweens that carry another.
std::vector<Tween> TweenManager::Collect(const IndexList& list, bool idList, const std::string_view* id) const {
    std::vector<Tween> handles;
    // Limited to the list's size, so the subtraction can't wrap round.
    handles.reserve(list.entries.size() - std::min(list.stale, list.entries.size()));
    for (const IndexEntry& entry : list.entries) {
        if (!Current(entry, idList)) continue;
        const Slot& s = slots_[entry.slot];
        if (!s.live || (id && s.id != *id)) continue;
        handles.push_back(HandleOf(entry.slot));
    }
    return handles;
}

int TweenManager::ApplyToHandles(const std::vector<Tween>& handles, Operation operation, bool flag) {
    // Handles, not slots: the operations run callbacks that may change the lists and reuse slots.
    int changed = 0;
    for (const Tween& handle : handles) {
        // An earlier handle's callback may have killed this tween, so each is resolved just before
        // its turn.
        const std::uint32_t slot = Resolve(handle);
        // Tweens inside sequences are reached through their sequences only.
        if (slot != kNone && slots_[slot].parent == kNone && ApplyOperation(slot, operation, flag)) ++changed;
    }
    return changed;
}

int TweenManager::ApplyToTarget(const Object& target, Operation operation, bool flag) {
    auto it = byTarget_.find(target.InstanceId());
    // The list is copied before anything runs, since an operation that kills tweens may sweep the
    // list or erase it from the map.
    return it == byTarget_.end() ? 0 : ApplyToHandles(Collect(it->second, false, nullptr), operation, flag);
}

int TweenManager::ApplyToId(std::string_view id, Operation operation, bool flag) {
    // An empty id means no id, so it matches nothing instead of all unnamed tweens.
    if (id.empty()) return 0;
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : ApplyToHandles(Collect(it->second, true, nullptr), operation, flag);
}

int TweenManager::ApplyToTargetAndId(const Object& target, std::string_view id, Operation operation, bool flag) {
    if (id.empty()) return 0;
    auto it = byTarget_.find(target.InstanceId());
    // Goes through the target's tweens and compares their ids.
    return it == byTarget_.end() ? 0 : ApplyToHandles(Collect(it->second, false, &id), operation, flag);
}

int TweenManager::ApplyToAll(Operation operation, bool flag) {
    std::vector<Tween> handles;
    handles.reserve(hot_.size());
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        // Children of sequences are gathered too, but ApplyToHandles passes them over.
        if (!(hot_[i].flags & kDead)) handles.push_back(HandleOf(timing_[i].slot));
    }
    return ApplyToHandles(handles, operation, flag);
}

std::vector<Tween> TweenManager::TweensOf(const Object& target) const {
    auto it = byTarget_.find(target.InstanceId());
    return it == byTarget_.end() ? std::vector<Tween>() : Collect(it->second, false, nullptr);
}

std::vector<Tween> TweenManager::TweensWithId(std::string_view id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? std::vector<Tween>() : Collect(it->second, true, nullptr);
}

// Counts paused and nested tweens as well. One whose target has died counts until something kills
// it.
std::size_t TweenManager::ActiveCount() const { return hot_.size() - deadCount_; }

std::size_t TweenManager::PlayingCount() const {
    std::size_t playing = 0;
    for (const Hot& h : hot_) {
        if (!(h.flags & kSkip)) ++playing;
    }
    return playing;
}

// ---- one tween --------------------------------------------------------------------------------

bool TweenManager::IsActive(const Tween& tween) const {
    const std::uint32_t slot = Resolve(tween);
    // A tween whose target is gone is dead already; the next update only tidies it away.
    return slot != kNone && Alive(slots_[slot].dense);
}

void TweenManager::SetDelay(const Tween& tween, float seconds) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetDelay")) return;
    const std::size_t i = slots_[slot].dense;
    Timing& tm = timing_[i];
    // Negative and NaN delays become 0.
    tm.delay = seconds > 0.0f ? seconds : 0.0f;
    // A tween that has started keeps going; the new delay applies from its next restart.
    if (slots_[slot].startedOnce) return;
    // Time already waited counts towards the new delay.
    SetFlag(hot_[i].flags, kDelaying, tm.delayElapsed < tm.delay);
}

void TweenManager::SetLoops(const Tween& tween, int loops, LoopType type) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetLoops")) return;
    const std::size_t i = slots_[slot].dense;
    // Any negative number means endless, and 0 is raised to one loop.
    timing_[i].loops = loops < 0 ? -1 : std::max(1, loops);
    timing_[i].loopType = type;
    // The mirror flag and start value depend on the loop type, which may have changed in the
    // middle of a run.
    SyncLoop(i);
}

void TweenManager::SetEase(const Tween& tween, Ease ease, float overshootOrAmplitude, float period) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    const std::size_t i = slots_[slot].dense;
    hot_[i].ease = ease;
    hot_[i].easeA = overshootOrAmplitude;
    hot_[i].easeB = period;
    // An empty curve stands in until a real one is set.
    if (ease == Ease::CustomCurve && !slots_[slot].curve) slots_[slot].curve = std::make_shared<const AnimationCurve>();
    RefreshSpecial(i);
}

void TweenManager::SetEase(const Tween& tween, const AnimationCurve& curve) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    // The tween has its own copy, so later changes to the caller's curve don't reach it.
    slots_[slot].curve = std::make_shared<const AnimationCurve>(curve);
    const std::size_t i = slots_[slot].dense;
    hot_[i].ease = Ease::CustomCurve;
    RefreshSpecial(i);
}

void TweenManager::SetId(const Tween& tween, std::string id) {
    std::uint32_t slot = Resolve(tween);
    if (slot != kNone) IndexId(slot, std::move(id));
}

// Changes what the tween is filed under and whose death ends it. What it animates stays the same.
void TweenManager::SetTarget(const Tween& tween, const Object& target) {
    std::uint32_t slot = Resolve(tween);
    if (slot != kNone) Register(slot, &target);
}

// When off, a finished tween stays paused at its end and can be restarted, but it keeps its slot
// until it is killed.
void TweenManager::SetAutoKill(const Tween& tween, bool autoKill) {
    std::uint32_t slot = Resolve(tween);
    if (slot != kNone) slots_[slot].autoKill = autoKill;
}

void TweenManager::SetRelative(const Tween& tween, bool relative) {
    std::uint32_t slot = Resolve(tween);
    // Relative values are read at the start; later it is too late.
    if (slot != kNone && !slots_[slot].valuesKnown) slots_[slot].relative = relative;
}

// Turns the tween round: it starts at the given value and ends where the target is now. The target
// jumps to the start at once, even if a delay is still to run.
void TweenManager::From(const Tween& tween, bool relative) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    std::size_t i = slots_[slot].dense;
    const Kind kind = timing_[i].kind;
    const RotateMode mode = slots_[slot].rotateMode;
    const bool supported = kind == Kind::Value || kind == Kind::Text ||
                           (kind == Kind::Rotation && (mode == RotateMode::Shortest || mode == RotateMode::Full));
    if (!supported) {
        Debug::LogWarning("This kind of tween can't run from its end value; From was ignored");
        return;
    }
    if (slots_[slot].valuesKnown) {
        Debug::LogWarning("From must be set before the tween starts; it was ignored");
        return;
    }
    Object* target = hot_[i].token->object;
    if (!target) return;
    float current[4] = {0, 0, 0, 0};
    if (kind != Kind::Text) ReadProperty(hot_[i].property, *target, current);
    // Looked up again, because a getter may have made tweens.
    i = slots_[slot].dense;
    Hot& h = hot_[i];
    Slot& s = slots_[slot];
    const float* in = s.endInput;
    if (kind == Kind::Value) {
        const int lanes = h.property == TweenProperty::Accessor ? 4 : PropertyLanes(h.property);
        for (int k = 0; k < 4; ++k) {
            // From a current value of 10 with an input of 4, the tween starts at 4 and changes by
            // 6. As a relative one it starts at 14 and changes by -4. Lanes the property doesn't
            // have stay as they are.
            const float from = k >= lanes ? current[k] : (relative ? current[k] + in[k] : in[k]);
            h.start[k] = from;
            h.change[k] = current[k] - from;
        }
    } else if (kind == Kind::Rotation) {
        const Quaternion now = Q(current);
        if (mode == RotateMode::Shortest) {
            PutQ(h.start, relative ? EulerToQuaternion(QuaternionToEuler(now) + V3(in)) : EulerToQuaternion(V3(in)));
            // As in Startup, change holds the end rotation itself in this mode.
            PutQ(h.change, now);
        } else {
            const Vector3 to = QuaternionToEuler(now);
            const Vector3 from = relative ? to + V3(in) : V3(in);
            PutV3(h.start, from);
            PutV3(h.change, to - from);
        }
    } else {
        TextData& d = *s.text;
        // The given text becomes the old one and what the target shows now is typed over it.
        d.from = d.input;
        d.to = static_cast<Text*>(target)->text();
        d.Prepare();
    }
    std::copy(h.start, h.start + 4, s.baseStart);
    // Marks the values as settled, so that Startup doesn't read the target again and take the
    // jumped-to start for its current value.
    s.valuesKnown = true;
    s.relative = false;
    h.flags &= ~kUnstarted;
    ApplySpeed(i);
    SyncLoop(i);
    Render(i);
}

void TweenManager::SetSpeedBased(const Tween& tween, bool speedBased) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetSpeedBased")) return;
    Slot& s = slots_[slot];
    const std::size_t i = s.dense;
    const Kind kind = timing_[i].kind;
    if (kind != Kind::Value && kind != Kind::Rotation && kind != Kind::Text) {
        Debug::LogWarning("Only value, rotation and text tweens can be speed-based; SetSpeedBased was ignored");
        return;
    }
    // Without this, a second call would take the worked-out duration for a speed.
    if (speedBased == s.speedBased) return;
    s.speedBased = speedBased;
    if (speedBased) {
        // The number given as the duration is now read as units per second. It is kept so that
        // switching back restores it.
        s.speed = hot_[i].duration;
        ApplySpeed(i);
    } else {
        hot_[i].duration = s.speed;
    }
}

void TweenManager::SetIndependentUpdate(const Tween& tween, bool independent) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    // Chooses unscaled time in Update. It has no effect on a nested tween, which gets its time
    // from the sequence.
    SetFlag(hot_[slots_[slot].dense].flags, kIndependent, independent);
}

void TweenManager::SetSnapping(const Tween& tween, bool snapping) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    SetFlag(hot_[slots_[slot].dense].flags, kSnap, snapping);
}

void TweenManager::SetCallback(const Tween& tween, CallbackKind kind, TweenCallback callback) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || kind == CallbackKind::Count) return;
    Slot& s = slots_[slot];
    // Copy on write: a callback being run must outlive its own replacement.
    auto fresh = s.callbacks ? std::make_shared<Callbacks>(*s.callbacks) : std::make_shared<Callbacks>();
    // Noted before the callback is moved away below. An empty callback removes the one that was
    // set.
    const bool set = static_cast<bool>(callback);
    fresh->calls[static_cast<int>(kind)] = std::move(callback);
    s.callbacks = std::move(fresh);
    // The flag lets an update without this callback skip the lookup in the slot.
    if (kind == CallbackKind::Update) SetFlag(hot_[s.dense].flags, kUpdateCallback, set);
}

// The handle operations: a stale handle does nothing, a tween nested in a sequence is refused.
bool TweenManager::ApplyToHandle(const Tween& tween, Operation operation, const char* name, bool flag) {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && !NestedRefusal(slot, name) && ApplyOperation(slot, operation, flag);
}

bool TweenManager::Play(const Tween& tween) { return ApplyToHandle(tween, Operation::Play, "Play", false); }

bool TweenManager::Pause(const Tween& tween) { return ApplyToHandle(tween, Operation::Pause, "Pause", false); }

bool TweenManager::TogglePause(const Tween& tween) {
    return ApplyToHandle(tween, Operation::TogglePause, "TogglePause", false);
}

bool TweenManager::PlayForward(const Tween& tween) {
    return ApplyToHandle(tween, Operation::PlayForward, "PlayForward", false);
}

bool TweenManager::PlayBackwards(const Tween& tween) {
    return ApplyToHandle(tween, Operation::PlayBackwards, "PlayBackwards", false);
}

bool TweenManager::Rewind(const Tween& tween, bool includeDelay) {
    return ApplyToHandle(tween, Operation::Rewind, "Rewind", includeDelay);
}

bool TweenManager::Restart(const Tween& tween, bool includeDelay, float changeDelayTo) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "Restart")) return false;
    // A negative value leaves the delay as it was. The nested check comes first so that a refused
    // call changes nothing.
    if (changeDelayTo >= 0.0f) timing_[slots_[slot].dense].delay = changeDelayTo;
    return ApplyOperation(slot, Operation::Restart, includeDelay);
}

// Jumps to a time counted without the delay but across all loops, then plays on or stays paused.
// Timeline callbacks of a sequence are skipped on the way.
bool TweenManager::Goto(const Tween& tween, float seconds, bool andPlay) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "Goto")) return false;
    std::size_t i = slots_[slot].dense;
    // Rendering needs the start values, so they are read now if the tween hasn't been started up.
    if (!Alive(i) || ((hot_[i].flags & kUnstarted) && !Startup(i))) {
        KillSlot(slot);
        return false;
    }
    i = slots_[slot].dense;
    Timing& tm = timing_[i];
    std::uint16_t& flags = hot_[i].flags;
    // A jump counts the delay as waited out.
    tm.delayElapsed = tm.delay;
    flags &= ~kDelaying;
    const float duration = hot_[i].duration;
    const bool finite = tm.loops >= 0;
    // An empty tween with finite loops has a total of 0, so any time completes it.
    const float total = finite ? duration * static_cast<float>(tm.loops) : std::numeric_limits<float>::infinity();
    const float t = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, total);
    bool complete = false;
    if (finite && t >= total) {
        tm.loop = tm.loops - 1;
        position_[i] = duration;
        complete = true;
    } else if (duration > 0.0f) {
        // With a duration of 1, 3.25 seconds is loop 3 at 0.25.
        double whole = std::floor(static_cast<double>(t) / duration);
        // Capped at the largest loop number that fits the field.
        tm.loop = static_cast<std::int32_t>(std::min(whole, 2147483647.0));
        position_[i] = std::clamp(t - static_cast<float>(whole) * duration, 0.0f, duration);
    } else {
        tm.loop = 0;
        position_[i] = 0.0f;
    }
    SetFlag(flags, kComplete, complete);
    // A jump to the very end leaves the tween paused there, whatever andPlay says.
    if (andPlay && !complete) {
        flags &= ~kPaused;
        flags |= kPlayPending;
    } else {
        flags |= kPaused;
    }
    SyncLoop(i);
    Touch(slot);
    if (tm.kind == Kind::Sequence)
        SweepTo(slot, Timeline(i), false);
    else
        Render(i);
    return true;
}

bool TweenManager::Complete(const Tween& tween, bool withCallbacks) {
    return ApplyToHandle(tween, Operation::Complete, "Complete", withCallbacks);
}

bool TweenManager::Kill(const Tween& tween, bool complete) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return false;
    // A tween inside a sequence can leave it, but not be completed on its own.
    if (slots_[slot].parent != kNone) {
        KillSlot(slot);
        return true;
    }
    return KillSlotFrom(slot, complete);
}

bool TweenManager::IsPlaying(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    // Uses the same flags by which Update passes a record over.
    return slot != kNone && !(hot_[slots_[slot].dense].flags & kSkip);
}

bool TweenManager::IsComplete(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && (hot_[slots_[slot].dense].flags & kComplete);
}

bool TweenManager::IsBackwards(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && (hot_[slots_[slot].dense].flags & kBackwards);
}

bool TweenManager::HasStartedOnce(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && slots_[slot].startedOnce;
}

bool TweenManager::IsNested(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && slots_[slot].parent != kNone;
}

float TweenManager::Elapsed(const Tween& tween, bool includeLoops) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0.0f;
    const std::size_t i = slots_[slot].dense;
    const float loops = includeLoops ? static_cast<float>(timing_[i].loop) : 0.0f;
    // Leaves out the delay. In loop 1 of a 2-second tween at 0.5, it gives 2.5 with loops and 0.5
    // without.
    return position_[i] + loops * hot_[i].duration;
}

// Gives one pass or all loops, without the delay; endless loops give infinity.
float TweenManager::Duration(const Tween& tween, bool includeLoops) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0.0f;
    const std::size_t i = slots_[slot].dense;
    const float duration = hot_[i].duration;
    if (!includeLoops) return duration;
    if (timing_[i].loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(timing_[i].loops);
}

int TweenManager::CompletedLoops(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0;
    const std::size_t i = slots_[slot].dense;
    // At completion the loop number stays on the last loop, one short of the number finished, so
    // the full count is returned instead.
    return (hot_[i].flags & kComplete) ? timing_[i].loops : timing_[i].loop;
}

int TweenManager::Loops(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0 : timing_[slots_[slot].dense].loops;
}

float TweenManager::Delay(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0.0f : timing_[slots_[slot].dense].delay;
}

float TweenManager::ElapsedDelay(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0.0f : timing_[slots_[slot].dense].delayElapsed;
}

std::string TweenManager::Id(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? std::string() : slots_[slot].id;
}

Object* TweenManager::Target(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    // A tween registered under no object has no target to report. Otherwise the token answers,
    // whose object is null once the target is gone.
    if (slot == kNone || slots_[slot].ownerId == 0) return nullptr;
    return slots_[slot].ownerKeep->object;
}

// Gives a value tween a new start, a new end or both, while its position stays. Nothing is
// rendered here, so the change shows with the next write. What isn't given is kept or, for the
// start, may be read from the target.
bool TweenManager::ChangeValues(const Tween& tween, const TweenValue* start, const TweenValue* end,
                                bool snapStartValue) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return false;
    std::size_t i = slots_[slot].dense;
    if (timing_[i].kind != Kind::Value) {
        Debug::LogWarning("Only value tweens can change their start and end values");
        return false;
    }
    const TweenProperty property = hot_[i].property;
    // An accessor doesn't say how many lanes it uses, so 0 switches the check off for it.
    const int lanes = property == TweenProperty::Accessor ? 0 : PropertyLanes(property);
    if ((start && lanes && start->count != lanes) || (end && lanes && end->count != lanes)) {
        Debug::LogWarning("The new value is not of the kind the tween animates; the values were not changed");
        return false;
    }
    float current[4] = {0, 0, 0, 0};
    const bool needCurrent = !start && (snapStartValue || !slots_[slot].valuesKnown);
    if (needCurrent) {
        Object* target = hot_[i].token->object;
        if (!target) return false;
        ReadProperty(property, *target, current);
        // Looked up again, as a getter may have made tweens.
        i = slots_[slot].dense;
    }
    Hot& h = hot_[i];
    Slot& s = slots_[slot];
    float from[4];
    float to[4];
    for (int k = 0; k < 4; ++k) {
        // A given start wins, then the target's present value if it was asked for or nothing is
        // known yet, then the old start.
        from[k] = start ? start->lanes[k] : (needCurrent ? current[k] : s.baseStart[k]);
        if (end)
            to[k] = end->lanes[k];
        else if (s.valuesKnown)
            to[k] = s.baseStart[k] + h.change[k];
        else
            to[k] = s.relative ? from[k] + s.endInput[k] : s.endInput[k];
    }
    for (int k = 0; k < 4; ++k) {
        s.baseStart[k] = from[k];
        // With an old run from 0 to 10 and a new start of 4, the change becomes 6 and the tween
        // still ends at 10.
        h.change[k] = to[k] - from[k];
        // Both ends are absolute now, which is why relative is switched off below.
        s.endInput[k] = to[k];
    }
    // Set before the calls below, which do nothing while the values are unknown.
    s.valuesKnown = true;
    s.relative = false;
    h.flags &= ~kUnstarted;
    ApplySpeed(i);
    SyncLoop(i);
    return true;
}

// ---- sequence building ------------------------------------------------------------------------

bool TweenManager::SequenceAdd(const Sequence& sequence, Placement placement, float atSeconds, const Tween& tween) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence) return false;
    std::shared_ptr<SequenceData> data = slots_[parent].sequence;
    if (data->locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    const std::uint32_t child = Resolve(tween);
    if (child == kNone) {
        Debug::LogWarning("Only a live tween can be added to a sequence");
        return false;
    }
    // Walks from the sequence up through the ones that contain it. If the tween is among them,
    // adding it would close a circle and kills and sweeps would recurse forever.
    for (std::uint32_t up = parent; up != kNone; up = slots_[up].parent) {
        if (up == child) {
            Debug::LogWarning("A sequence can't contain itself");
            return false;
        }
    }
    if (slots_[child].parent != kNone || slots_[child].startedOnce) {
        Debug::LogWarning("A tween that is already in a sequence or has started can't be added to a sequence");
        return false;
    }
    const std::size_t i = slots_[child].dense;
    Timing& tm = timing_[i];
    if (tm.loops < 0) {
        Debug::LogWarning("Infinite loops count as one loop inside a sequence");
        tm.loops = 1;
    }
    // The length must be fixed now, but without known values there is no distance to work it out
    // from. If From has settled the values already, the duration is right and is kept.
    if (slots_[child].speedBased && !slots_[child].valuesKnown) {
        Debug::LogWarning("A tween inside a sequence can't be speed-based; its speed is taken as its duration");
        slots_[child].speedBased = false;
        hot_[i].duration = slots_[child].speed;
    }
    // A delay of 0.5, a duration of 2 and 3 loops take up 6.5 seconds of the timeline.
    const float length = tm.delay + hot_[i].duration * static_cast<float>(tm.loops);
    hot_[i].flags |= kNested;
    // Its sequence plays it, so it fires no Play of its own.
    hot_[i].flags &= ~kPlayPending;
    slots_[child].parent = parent;
    float at = 0.0f;
    switch (placement) {
        case Placement::Append: at = data->duration; break;
        case Placement::Join: at = data->lastAt; break;
        case Placement::Insert: at = atSeconds > 0.0f ? atSeconds : 0.0f; break;
        case Placement::Prepend:
            // Everything already there moves back by the new tween's length, and the tween itself
            // goes to 0.
            for (auto& item : data->items) item.at += length;
            data->duration += length;
            break;
    }
    data->items.push_back({at, length, child, slots_[child].generation, {}});
    data->lastAt = at;
    // Inserting past the end stretches the sequence: with a length of 3, a 1-second tween at 5
    // makes it 6, with a pause between.
    data->duration = std::max(data->duration, at + length);
    // The record has its own copy of the length, which the update works with, so it must follow
    // the data.
    hot_[slots_[parent].dense].duration = data->duration;
    return true;
}

bool TweenManager::SequenceInterval(const Sequence& sequence, bool prepend, float seconds) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence) return false;
    SequenceData& data = *slots_[parent].sequence;
    if (data.locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    seconds = seconds > 0.0f ? seconds : 0.0f;
    if (prepend) {
        for (auto& item : data.items) item.at += seconds;
        // The last added tween has moved, so the place where Join puts the next one moves along.
        data.lastAt += seconds;
    } else {
        // Set before the length grows, so a tween joined after an interval starts together with
        // the interval, not after it.
        data.lastAt = data.duration;
    }
    data.duration += seconds;
    hot_[slots_[parent].dense].duration = data.duration;
    return true;
}

bool TweenManager::SequenceCallback(const Sequence& sequence, float atSeconds, bool append, TweenCallback callback) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence || !callback) return false;
    SequenceData& data = *slots_[parent].sequence;
    if (data.locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    const float at = append ? data.duration : (atSeconds > 0.0f ? atSeconds : 0.0f);
    // Having no child marks the entry as a callback for SweepTo. It takes no time and leaves
    // lastAt alone, so Join still lines up with the tween or interval before it.
    data.items.push_back({at, 0.0f, kNone, 0, std::move(callback)});
    // A callback placed past the end lengthens the sequence, as it would otherwise never be
    // reached.
    data.duration = std::max(data.duration, at);
    hot_[slots_[parent].dense].duration = data.duration;
    return true;
}

}  // namespace engine
