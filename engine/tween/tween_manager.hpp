#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_extension.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/loop_type.hpp"
#include "engine/tween/rotate_mode.hpp"
#include "engine/tween/scramble_mode.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_accessor.hpp"
#include "engine/tween/tween_property.hpp"
#include "engine/tween/tween_value.hpp"

namespace engine {

class World;

// A world's tweens: made through Tweens (or here), advanced once a frame in FramePhase::Tweens,
// addressed by handle, by registered target, by id or by both. Records live in dense arrays that
// the frame loop walks front to back; a killed record is skipped until the arrays are compacted
// (in order, so tweens keep updating in the order they were made). Targets are reached through
// their life tokens, checked before every write; a tween whose target died is killed. Handles
// carry the slot's generation, so a handle of a killed tween never reaches the slot's next one.
// The frame loop walks one 64-byte record per tween (values, target, its life token, the common
// case's timing), fetches tokens and targets 32 records ahead, and writes the common properties
// and eases inline (property_write.hpp and ease_inline.hpp, internal).
// The definitions are split by job, a file each: tween_manager.cpp (the record store: the slots
// handles address, the dense records, the indexes by target and by id, killing and compaction,
// firing callbacks), tween_manager_create (a record of each kind), _update (the frame loop with
// its inline common case, and the slow path through delays, starts and loops), _values (start
// values, speed-based durations, incremental loops, the eased value of lanes, rotations, punches
// and shakes), _text (typing a text out, tags kept whole, scrambled characters), _sequences
// (building a sequence and playing its timeline), _control (play, pause, direction, rewind,
// restart, goto, complete and kill of one tween), _scoped (the same for a target, an id, both or
// all, through the indexes) and _settings (one tween's settings, queries and ChangeValues); what
// they share is in tween_manager_internal.hpp (internal). Each group below names its file.
class TweenManager final : public WorldExtension {
public:
    // What a scoped operation does to each tween it reaches; the flag is the operation's option
    // (include delay for Rewind and Restart, with callbacks for Complete, complete for Kill).
    enum class Operation : std::uint8_t { Play, Pause, TogglePause, PlayForward, PlayBackwards, Rewind, Restart, Complete, Kill };

    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager with that serial on this thread, or null once it is gone.
    static TweenManager* FromSerial(std::uint32_t serial);

    // ---- creation (targets must be live objects of the property's kind; tween_manager_create.cpp,
    // text in tween_manager_text.cpp, sequences in tween_manager_sequences.cpp)
    // A tween of a lane property (position, scale, colour, alpha, size, camera value...).
    Tween CreateValue(TweenProperty property, Object& target, const TweenValue& end, float duration);
    // A rotation tween of a rotation property to Euler angles in degrees.
    Tween CreateRotation(TweenProperty property, Object& target, const Vector3& eulerEnd, float duration,
                         RotateMode mode);
    // A punch: the value swings about its start along the punch vector (Euler degrees for rotations)
    // with vibrato oscillations, going back past the start by the elasticity (0..1) each time,
    // fading out to rest at the start.
    Tween CreatePunch(TweenProperty property, Object& target, const Vector3& punch, float duration, int vibrato,
                      float elasticity);
    // A shake: the value jumps between vibrato (at least 2) random points within the strength,
    // each direction within randomness degrees of the reverse of the previous one, smaller
    // towards the end with fadeOut, and back to the start.
    Tween CreateShake(TweenProperty property, Object& target, const Vector3& strength, float duration, int vibrato,
                      float randomness, bool fadeOut);
    // Types a text out over the duration (see Tweens::Text), reading and writing the target's
    // string through the hook.
    Tween CreateText(const TweenTextHook& hook, Object& target, std::string endText, float duration, bool richText,
                     ScrambleMode mode, std::string scrambleChars);
    // The property that stands for a hook in this manager's tweens: the same for the same hook
    // (tween_manager.cpp).
    TweenProperty Hook(const TweenPropertyHook& hook);
    // A tween of a getter/setter pair; registered under no target unless one is set.
    Tween CreateAccessor(TweenAccessor::Getter getter, TweenAccessor::Setter setter, const TweenValue& end,
                         float duration);
    // An empty sequence.
    Sequence CreateSequence();

    // Advances every playing tween by the scaled (or, for independent tweens, unscaled) frame time
    // (tween_manager_update.cpp).
    void Update(float deltaTime, float unscaledDeltaTime);

    // ---- scoped operations; each answers how many tweens it changed. Tweens inside sequences are
    // reached through their sequences only (tween_manager_scoped.cpp).
    int ApplyToTarget(const Object& target, Operation operation, bool flag = true);
    int ApplyToId(std::string_view id, Operation operation, bool flag = true);
    int ApplyToTargetAndId(const Object& target, std::string_view id, Operation operation, bool flag = true);
    int ApplyToAll(Operation operation, bool flag = true);

    // Live tweens registered under a target / carrying an id, in creation order.
    std::vector<Tween> TweensOf(const Object& target) const;
    std::vector<Tween> TweensWithId(std::string_view id) const;
    // Live tweens (sequences and the tweens in them included), and those of them playing.
    std::size_t ActiveCount() const;
    std::size_t PlayingCount() const;

    // ---- one tween; the handles forward here (settings and queries in tween_manager_settings.cpp,
    // play, pause, rewind, goto, complete and kill in tween_manager_control.cpp)
    bool IsActive(const Tween& tween) const;
    void SetDelay(const Tween& tween, float seconds);
    void SetLoops(const Tween& tween, int loops, LoopType type);
    void SetEase(const Tween& tween, Ease ease, float overshootOrAmplitude, float period);
    void SetEase(const Tween& tween, const AnimationCurve& curve);
    void SetId(const Tween& tween, std::string id);
    void SetTarget(const Tween& tween, const Object& target);
    void SetAutoKill(const Tween& tween, bool autoKill);
    void SetRelative(const Tween& tween, bool relative);
    void From(const Tween& tween, bool relative);
    void SetSpeedBased(const Tween& tween, bool speedBased);
    void SetIndependentUpdate(const Tween& tween, bool independent);
    void SetSnapping(const Tween& tween, bool snapping);
    // The kind of callback a tween calls, in the order of their setters.
    enum class CallbackKind : std::uint8_t { Start, Play, Update, StepComplete, Complete, Rewind, Kill, Count };
    void SetCallback(const Tween& tween, CallbackKind kind, TweenCallback callback);

    bool Play(const Tween& tween);
    bool Pause(const Tween& tween);
    bool TogglePause(const Tween& tween);
    bool PlayForward(const Tween& tween);
    bool PlayBackwards(const Tween& tween);
    bool Rewind(const Tween& tween, bool includeDelay);
    bool Restart(const Tween& tween, bool includeDelay, float changeDelayTo);
    bool Goto(const Tween& tween, float seconds, bool andPlay);
    bool Complete(const Tween& tween, bool withCallbacks);
    bool Kill(const Tween& tween, bool complete);

    bool IsPlaying(const Tween& tween) const;
    bool IsComplete(const Tween& tween) const;
    bool IsBackwards(const Tween& tween) const;
    bool HasStartedOnce(const Tween& tween) const;
    bool IsNested(const Tween& tween) const;
    float Elapsed(const Tween& tween, bool includeLoops) const;
    float Duration(const Tween& tween, bool includeLoops) const;
    int CompletedLoops(const Tween& tween) const;
    int Loops(const Tween& tween) const;
    float Delay(const Tween& tween) const;
    float ElapsedDelay(const Tween& tween) const;
    std::string Id(const Tween& tween) const;
    Object* Target(const Tween& tween) const;

    bool ChangeValues(const Tween& tween, const TweenValue* start, const TweenValue* end, bool snapStartValue);

    // Sequence building (tween_manager_sequences.cpp).
    enum class Placement : std::uint8_t { Append, Join, Insert, Prepend };
    bool SequenceAdd(const Sequence& sequence, Placement placement, float atSeconds, const Tween& tween);
    bool SequenceInterval(const Sequence& sequence, bool prepend, float seconds);
    bool SequenceCallback(const Sequence& sequence, float atSeconds, bool append, TweenCallback callback);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Flags of a record, kept in its hot part.
    enum Flag : std::uint16_t {
        kDead = 1u << 0,
        kPaused = 1u << 1,
        kNested = 1u << 2,
        kBackwards = 1u << 3,
        kMirror = 1u << 4,  // the odd loops of a yoyo play the timeline backwards
        kSnap = 1u << 5,
        kIndependent = 1u << 6,
        kDelaying = 1u << 7,
        kUnstarted = 1u << 8,  // start values not read yet
        kSpecial = 1u << 9,    // not a plain lane value with a standard ease
        kPlayPending = 1u << 10,
        kUpdateCallback = 1u << 11,
        kComplete = 1u << 12,
        kStartPending = 1u << 13,  // the start callback has not run yet
        kOwned = 1u << 14,         // the registered object has a token of its own to check
    };
    static constexpr std::uint16_t kSkip = kDead | kPaused | kNested;
    static constexpr std::uint16_t kSlow =
        kDelaying | kUnstarted | kSpecial | kPlayPending | kUpdateCallback | kStartPending;

    enum class Kind : std::uint8_t { Value, Rotation, Punch, Shake, Text, Sequence };

    // What the frame loop reads for every tween: one cache line. The target is the animated object,
    // kept beside its token so that a write need not wait for the token's line (the token is still
    // checked before every write). The registered object's token, when it has one to check (kOwned),
    // is in the timing part.
    struct alignas(64) Hot {
        float start[4];
        float change[4];
        Object* target;
        LifeToken* token;
        float duration;
        float easeA;
        float easeB;
        std::uint16_t flags;
        Ease ease;
        TweenProperty property;
    };
    static_assert(sizeof(Hot) == 64);
    // What the slow path reads.
    struct Timing {
        // The registered object's token, read with kOwned only: null when the animated target's
        // token answers for both (one object, or the registered object owns the animated component).
        LifeToken* owner;
        float delay;
        float delayElapsed;
        std::int32_t loops;
        std::int32_t loop;
        std::uint32_t slot;
        LoopType loopType;
        Kind kind;
    };

    struct Callbacks {
        TweenCallback calls[static_cast<int>(CallbackKind::Count)];
    };
    struct TextData;
    struct ShakeData;
    struct SequenceData;

    // The cold part of a tween, stable while the tween lives (slots are reused with a new generation).
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t dense = kNone;
        std::uint32_t serial = 0;  // bumped by every control operation
        bool live = false;
        bool startedOnce = false;
        bool valuesKnown = false;
        bool relative = false;
        bool speedBased = false;
        bool autoKill = true;
        RotateMode rotateMode = RotateMode::Shortest;
        std::uint32_t parent = kNone;  // the sequence slot when nested
        std::uint64_t ownerId = 0;     // instance id of the registered target; 0 for none
        std::uint64_t targetStamp = 0;  // the entry of this tween in its target's index list; 0 for none
        std::uint64_t idStamp = 0;      // the same in its id's index list
        std::string id;
        float endInput[4] = {0, 0, 0, 0};
        float baseStart[4] = {0, 0, 0, 0};
        float speed = 0.0f;
        int vibrato = 0;
        float shapeParameter = 0.0f;  // punch elasticity or shake randomness
        bool fadeOut = true;
        std::shared_ptr<LifeToken> tokenKeep;
        std::shared_ptr<LifeToken> ownerKeep;
        std::shared_ptr<Callbacks> callbacks;
        std::shared_ptr<const AnimationCurve> curve;
        std::unique_ptr<TweenAccessor> accessor;
        std::unique_ptr<TextData> text;
        std::unique_ptr<ShakeData> shake;
        std::shared_ptr<SequenceData> sequence;
    };

    // The tweens of one target or one id, in the order they joined. Leaving is O(1): an entry whose
    // stamp is no longer its slot's is stale, skipped by readers and swept out once it makes up half
    // the list, so that killing k tweens of a target or an id costs O(k), whatever else is alive.
    struct IndexEntry {
        std::uint32_t slot;
        std::uint64_t stamp;
    };
    struct IndexList {
        std::vector<IndexEntry> entries;
        std::size_t stale = 0;
    };

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // ---- slots and records (tween_manager.cpp; the lookups inline in tween_manager_internal.hpp)
    std::uint32_t Create(Kind kind, TweenProperty property, Object& animated, float duration);
    std::uint32_t Resolve(const Tween& tween) const;  // slot index, or kNone
    Tween HandleOf(std::uint32_t slot) const;
    bool Alive(std::size_t dense) const;
    bool Same(std::uint32_t slot, std::uint32_t generation, std::uint32_t serial) const;
    void Register(std::uint32_t slot, const Object* owner);
    void Unregister(std::uint32_t slot);
    bool Current(const IndexEntry& entry, bool idList) const;
    void Retire(IndexList& list, bool idList);
    void IndexId(std::uint32_t slot, std::string id);
    void RefreshSpecial(std::size_t dense);
    void KillSlot(std::uint32_t slot);
    void Compact();
    bool Fire(std::uint32_t slot, CallbackKind kind);
    void Touch(std::uint32_t slot) { ++slots_[slot].serial; }
    bool NestedRefusal(std::uint32_t slot, const char* operation) const;

    // ---- the frame's slow path (tween_manager_update.cpp)
    void UpdateSlow(std::size_t dense, float deltaTime);
    void Advance(std::uint32_t slot, float deltaTime);

    // ---- a property read, written and sized, hooked or not (tween_manager.cpp)
    const TweenPropertyHook* HookOf(TweenProperty property) const {
        return property >= TweenProperty::Hooked
                   ? hooks_[static_cast<std::size_t>(property) - static_cast<std::size_t>(TweenProperty::Hooked)]
                   : nullptr;
    }
    void Read(TweenProperty property, Object& target, float* lanes) const;
    void Write(TweenProperty property, Object& target, const float* lanes) const;
    int Lanes(TweenProperty property) const;

    // ---- values (tween_manager_values.cpp, text in tween_manager_text.cpp)
    bool Startup(std::size_t dense);
    void SyncLoop(std::size_t dense);
    float Eased(std::size_t dense, float t) const;
    void Render(std::size_t dense);
    void RenderText(std::size_t dense, float eased);
    float Distance(std::size_t dense) const;
    void ApplySpeed(std::size_t dense);

    // ---- a sequence's timeline (tween_manager_sequences.cpp)
    void AdvanceSequence(std::uint32_t slot, float deltaTime);
    float Timeline(std::size_t dense) const;
    bool SweepTo(std::uint32_t sequenceSlot, float to, bool callbacks);
    void GotoChild(std::uint32_t slot, float seconds, bool callbacks);

    // ---- control of one record (tween_manager_control.cpp)
    bool PlaySlot(std::uint32_t slot);
    bool PauseSlot(std::uint32_t slot);
    bool PlayForwardSlot(std::uint32_t slot);
    bool PlayBackwardsSlot(std::uint32_t slot);
    bool RewindSlot(std::uint32_t slot, bool includeDelay, bool play);
    bool CompleteSlot(std::uint32_t slot, bool withCallbacks);
    bool KillSlotFrom(std::uint32_t slot, bool complete);
    bool ApplyOperation(std::uint32_t slot, Operation operation, bool flag);
    bool ApplyToHandle(const Tween& tween, Operation operation, const char* name, bool flag);

    // ---- scoped operations (tween_manager_scoped.cpp)
    std::vector<Tween> Collect(const IndexList& list, bool idList, const std::string_view* id) const;
    int ApplyToHandles(const std::vector<Tween>& handles, Operation operation, bool flag);

    World& world_;
    std::uint32_t serial_;
    std::uint64_t systemId_ = 0;
    bool updating_ = false;
    std::uint32_t seed_ = 0x9E3779B9u;
    std::size_t deadCount_ = 0;

    std::vector<const TweenPropertyHook*> hooks_;  // property Hooked + k is hooks_[k]
    std::vector<Hot> hot_;
    std::vector<float> position_;
    std::vector<Timing> timing_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    // Objects a killed tween still needs until the current update has left it.
    std::vector<std::unique_ptr<TweenAccessor>> graveyard_;
    std::uint64_t stamp_ = 0;
    std::unordered_map<std::uint64_t, IndexList> byTarget_;
    std::unordered_map<std::string, IndexList, StringHash, std::equal_to<>> byId_;
};

}  // namespace engine
