/*
 * Drives a scene through its life: objects are created, woken, started, updated each frame and
 * torn down. objects_ owns every object, while roots_ and the children lists are plain pointers
 * that give the hierarchy its order. Enabling a component enters it in the frame hook lists and in
 * the queue of pending starts, and Step walks both. Hooks may create, disable or destroy things
 * during those walks, so removal only nulls entries, and the lists are compacted when no walk is
 * running. Ordinary destruction waits in a queue that Step empties after rendering.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/assert.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/lifecycle_hooks.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/core/world_context.hpp"

namespace engine {

namespace {
thread_local World* currentWorld = nullptr;
// Atomic because worlds on different threads draw from the same counter; the first world gets 1.
std::atomic<std::uint64_t> lastSerial{0};
// Marks a component as absent from a hook list, since 0 is a valid slot.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}  // namespace

World::World(std::unique_ptr<Clock> clock)
    : context_(std::make_unique<WorldContext>(WorldContext::Current())),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      previousCurrent_(currentWorld),
      serial_(++lastSerial) {
    // previousCurrent_ was read in the initializer list, before this assignment, so the destructor
    // can hand the thread back to the earlier world.
    currentWorld = this;
}

World::~World() {
    // Hooks that run during the teardown must find this world through Current(), even when another
    // one was current.
    World* previous = std::exchange(currentWorld, this);
    // However the world ends (a frame-limited run, a test, a closed window, a signal), its
    // components hear the quit hook while everything still exists.
    if (!quitSent_) SendQuit();
    // Set after the quit hook, so TearingDown() is still false while components hear it.
    tearingDown_ = true;
    // Children-first teardown of every root, with the usual disable and destroy hooks.
    while (!roots_.empty()) {
        // roots_ is read afresh on each turn, so a root that a destroy hook creates is torn down
        // too. DeleteObject takes the root out of the list, which is what ends the loop.
        GameObject& root = *roots_.back();
        DestroyTree(root);
        DeleteObject(root);
    }
    objects_.clear();
    // Extensions go last, newest first: objects may have talked to them while being destroyed.
    for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) extensions_.erase(*it);
    // If worlds A and B were created in that order, destroying B finds B current and restores A.
    // Destroying A first finds B current and leaves it so.
    currentWorld = previous == this ? previousCurrent_ : previous;
    if (currentWorld == this) currentWorld = nullptr;
}

World* World::Current() { return currentWorld; }

// ---- objects --------------------------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    return CreateGameObject(std::move(name), parent, std::make_unique<Transform>());
}

GameObject& World::CreateGameObject(std::string name, GameObject* parent, std::unique_ptr<Transform> transform) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& object = *objects_.back();
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    } else {
        roots_.push_back(&object);
    }
    // OnAttached reads this flag to decide whether a component wakes now, so it is settled before
    // the transform is attached. An object made under an inactive parent starts inactive.
    object.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // Taken before the move below, which leaves the unique_ptr empty.
    object.transform_ = transform.get();
    object.Attach(std::move(transform));
    return object;
}

void World::Destroy(GameObject& object, float delaySeconds) {
    ZC_ASSERT(&object.world() == this, "World::Destroy of an object another world owns");
    // The due time is in scaled time: a delay of 2.5 asked for at 10.0 falls due at 12.5, and the
    // wait stands still while the time scale is 0. The object isn't marked as pending until then,
    // so searches still find it.
    if (delaySeconds > 0.0f) {
        timedDestroy_.push_back({Ref<GameObject>(&object), time_.timeAsDouble() + delaySeconds});
        return;
    }
    // A second request in the same frame must not queue the object twice. Until FlushDestroyed
    // runs, the object stays active and its components keep getting their frame hooks.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroy_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    ZC_ASSERT(&component.world() == this, "World::Destroy of a component another world owns");
    if (&component == &component.gameObject().transform()) {
        Debug::LogError("The transform of an object can't be destroyed; destroy the object instead", &component);
        return;
    }
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingDestroy_.emplace_back(&component);
}

// DestroyTree runs the hooks and deletes the descendants but leaves the object itself allocated;
// DeleteObject then unlinks and frees it. The two go together in this order, and the reference is
// dangling afterwards.
void World::DestroyImmediate(GameObject& object) {
    ZC_ASSERT(&object.world() == this, "World::DestroyImmediate of an object another world owns");
    DestroyTree(object);
    DeleteObject(object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because DestroySceneObjects looks at roots only; a mark on a child
    // would have no effect.
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->survivesSceneLoad_ = true;
}

void World::DestroySceneObjects() {
    // Collected first because DestroyImmediate erases from roots_, which would upset a loop over
    // it. They are Refs because one root's destroy hooks may delete another root in the list.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* root : roots_) {
        if (!root->survivesSceneLoad_) doomed.emplace_back(root);
    }
    for (auto& ref : doomed) {
        if (GameObject* root = ref.Get()) DestroyImmediate(*root);
    }
}

// For "a/b/c", first is "a" and rest starts as "b/c", then becomes "c", then empty. When the path
// breaks off under one root, the next root of the same name is tried; below a root only the first
// active child with a matching name is followed. A name without a slash that matches no active
// root falls through to a search of all objects in creation order.
GameObject* World::Find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* root : roots_) {
        if (!root->activeInHierarchy_ || root->Name() != first) continue;
        if (slash == std::string_view::npos) return root;
        GameObject* node = root;
        std::string_view rest = nameOrPath.substr(slash + 1);
        while (node && !rest.empty()) {
            auto next = rest.find('/');
            std::string_view part = rest.substr(0, next);
            GameObject* found = nullptr;
            for (GameObject* child : node->children_) {
                if (child->Name() == part && child->activeInHierarchy_) {
                    found = child;
                    break;
                }
            }
            node = found;
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        if (node) return node;
    }
    if (slash != std::string_view::npos) return nullptr;
    // Not a root: search the whole scene.
    for (const auto& object : objects_) {
        if (object->activeInHierarchy_ && !object->destroyPending_ && object->Name() == nameOrPath) return object.get();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy_ && !object->destroyPending_ && object->tag_ == tag) out.push_back(object.get());
    }
    return out;
}

void World::Reparent(GameObject& object, GameObject* parent) {
    // A reference to the list the object is in now; it must be picked before parent_ changes. The
    // object then goes to the end of its new siblings.
    auto& oldSiblings = object.parent_ ? object.parent_->children_ : roots_;
    std::erase(oldSiblings, &object);
    object.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&object);
    // The world matrix now depends on another parent; mark it before any hook can read it.
    object.transform().Invalidate();

    // Hooks run only when the effective state changes: moving an active object between two active
    // parents wakes and disables nothing.
    bool nowActive = object.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    if (nowActive && !object.activeInHierarchy_)
        ActivateTree(object);
    else if (!nowActive && object.activeInHierarchy_)
        DeactivateTree(object);
}

// ---- lifecycle ------------------------------------------------------------------------------

void World::OnAttached(Component& component) {
    GameObject& object = component.gameObject();
    if (!object.activeInHierarchy_) return;  // wakes on first activation
    component.awoken_ = true;
    LifecycleHooks::Awake(component);
    // Awake may have disabled the component, deactivated the object or asked for destruction, so
    // all three are tested again here.
    if (component.enabled_ && object.activeInHierarchy_ && !component.destroyPending_) Enable(component);
}

void World::Enable(Component& component) {
    // Makes a repeated call harmless: a second entry in a hook list would run the hook twice a
    // frame and lose track of the first slot.
    if (component.enabledActive_) return;
    component.enabledActive_ = true;
    for (int hook = 0; hook < Component::kFrameHooks; ++hook) {
        // This bit is set once a call has shown that the type only inherits the base's hook, so
        // enabling the component again doesn't put it back on that list.
        if (component.inheritedHooks_ & (1u << hook)) continue;
        component.hookSlots_[hook] = hookLists_[hook].size();
        hookLists_[hook].push_back(&component);
    }
    // The component is in the hook lists already, but ForEachUpdatable passes over it until
    // started_ is set, so Start comes before its first update.
    if (!component.started_) pendingStart_.push_back(&component);
    LifecycleHooks::OnEnable(component);
}

void World::Disable(Component& component) {
    if (!component.enabledActive_) return;
    component.enabledActive_ = false;
    DropFromHookLists(component);
    // Nulled rather than erased, since RunStarts may be walking this list by index. If the
    // component is enabled again before it has started, Enable queues it anew.
    std::replace(pendingStart_.begin(), pendingStart_.end(), &component, static_cast<Component*>(nullptr));
    LifecycleHooks::OnDisable(component);
}

// Marks a subtree active in the hierarchy before any hook runs, so that a parent's hooks already
// see its active children; records the objects parent first.
void World::MarkActive(GameObject& object, std::vector<Ref<GameObject>>& order) {
    object.activeInHierarchy_ = true;
    order.emplace_back(&object);
    for (GameObject* child : object.children_) {
        if (child->activeSelf_ && !child->activeInHierarchy_ && !child->destroyPending_) MarkActive(*child, order);
    }
}

// The reverse: children first, in reverse sibling order, then the object itself.
void World::MarkInactive(GameObject& object, std::vector<Ref<GameObject>>& order) {
    for (auto it = object.children_.rbegin(); it != object.children_.rend(); ++it) {
        if ((*it)->activeInHierarchy_) MarkInactive(**it, order);
    }
    object.activeInHierarchy_ = false;
    order.emplace_back(&object);
}

void World::ActivateTree(GameObject& root) {
    std::vector<Ref<GameObject>> order;
    MarkActive(root, order);
    // Parent first: wake and enable each object's components. A hook may deactivate or destroy
    // part of the tree; what it switched off is skipped.
    for (auto& ref : order) {
        GameObject* object = ref.Get();
        if (!object || object->destroyPending_) continue;
        // The size is read on each turn because a hook may add components. One added here was
        // already handled by OnAttached, as the object is marked active; the loop then finds it
        // awoken, and Enable returns early.
        for (std::size_t i = 0; i < object->components_.size() && object->activeInHierarchy_; ++i) {
            Component& c = *object->components_[i];
            if (c.destroyPending_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                LifecycleHooks::Awake(c);
            }
            if (c.enabled_ && object->activeInHierarchy_) Enable(c);
        }
    }
}

void World::DeactivateTree(GameObject& root) {
    std::vector<Ref<GameObject>> order;
    MarkInactive(root, order);
    // Children first, then each object's components in reverse; an object a hook switched back on
    // keeps its components.
    for (auto& ref : order) {
        GameObject* object = ref.Get();
        if (!object || object->activeInHierarchy_) continue;
        for (std::size_t i = object->components_.size(); i-- > 0;) {
            // A disable hook may have shortened the list, leaving i past its end.
            if (i >= object->components_.size()) continue;
            Component& c = *object->components_[i];
            Disable(c);
            // Disable by itself stops no coroutines; deactivating the object does. Delayed calls
            // aren't cancelled here, only when the component is destroyed.
            coroutines_.StopAllOf(c);
        }
    }
}

// With children B and C under A, C is torn down and deleted first, then B, and then A's own
// components from last to first. Each component is disabled before it hears OnDestroy. A itself is
// left for the caller to delete.
void World::DestroyTree(GameObject& object) {
    object.destroyPending_ = true;
    // A copy, because DeleteObject erases each child from children_ as the loop goes, and Refs,
    // because a hook may delete a sibling.
    std::vector<Ref<GameObject>> children(object.children_.rbegin(), object.children_.rend());
    for (auto& ref : children) {
        if (GameObject* child = ref.Get()) {
            DestroyTree(*child);
            DeleteObject(*child);
        }
    }
    for (std::size_t i = object.components_.size(); i-- > 0;) {
        if (i >= object.components_.size()) continue;
        Component& c = *object.components_[i];
        c.destroyPending_ = true;
        Disable(c);
        // A component that never woke, its object having never been active, gets no OnDestroy to
        // match.
        if (c.awoken_) LifecycleHooks::OnDestroy(c);
        coroutines_.StopAllOf(c);
        delayedCalls_.CancelAll(c);
    }
    object.activeInHierarchy_ = false;
}

void World::DeleteObject(GameObject& object) {
    // Searched from the back: teardown and most destroys take the newest objects first, which keeps
    // destroying many objects linear.
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    // std::next(at).base() turns the reverse iterator into a forward one on the same element. For
    // [A, B, C] with C found, at.base() is the end, and one step further points at C.
    if (auto at = std::find(siblings.rbegin(), siblings.rend(), &object); at != siblings.rend())
        siblings.erase(std::next(at).base());
    for (Component* c : [&] {
             std::vector<Component*> all;
             for (auto& owned : object.components_) all.push_back(owned.get());
             return all;
         }()) {
        // No raw pointer to a component may outlive it in these lists, whether or not it was
        // disabled beforehand.
        std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
        DropFromHookLists(*c);
    }
    auto it = std::find_if(objects_.rbegin(), objects_.rend(), [&](const auto& o) { return o.get() == &object; });
    if (it != objects_.rend()) objects_.erase(std::next(it).base());
}

void World::FlushDestroyed() {
    for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
        if (!it->object) {
            it = timedDestroy_.erase(it);
        } else if (it->due <= time_.timeAsDouble()) {
            // Called without a delay, it only queues the object in pendingDestroy_ and leaves
            // timedDestroy_ alone, so the iterator stays valid. The object is then destroyed in
            // the loop below, in the same flush.
            Destroy(*it->object.Get());
            it = timedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // A destroy hook may destroy more; keep going until nothing is pending.
    while (!pendingDestroy_.empty()) {
        // Swapped out so that hooks can push into pendingDestroy_ without disturbing the loop;
        // what they add forms the next batch. An entry whose target went with its parent reads as
        // null and is skipped.
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (auto& ref : batch) {
            Object* target = ref.Get();
            if (!target) continue;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyTree(*object);
                DeleteObject(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                GameObject& owner = component->gameObject();
                Disable(*component);
                if (component->awoken_) LifecycleHooks::OnDestroy(*component);
                coroutines_.StopAllOf(*component);
                delayedCalls_.CancelAll(*component);
                std::replace(pendingStart_.begin(), pendingStart_.end(), component, static_cast<Component*>(nullptr));
                std::erase_if(owner.components_, [&](const auto& c) { return c.get() == component; });
            }
        }
    }
}

// ---- frame loop -----------------------------------------------------------------------------

void World::AdvanceClock() {
    double now = clock_->Now();
    // The first frame has no earlier reading to subtract, so it takes the clock's own value,
    // capped at the maximum step. A clock that runs backwards gives a frame of zero length.
    double real = started_ ? now - lastClock_ : 0.0;
    if (!started_) real = std::min(now, static_cast<double>(Time::kMaximumDeltaTime));
    started_ = true;
    lastClock_ = now;
    if (real < 0.0) real = 0.0;

    float unscaled = static_cast<float>(real);
    // Only game time is capped, so a long stall shows in full in the unscaled values. Below the
    // cap, a frame of 0.02 s at a time scale of 0.5 adds 0.01 to time_ and 0.02 to unscaledTime_.
    float clamped = std::min(unscaled, Time::kMaximumDeltaTime);
    time_.unscaledDeltaTime_ = unscaled;
    time_.unscaledTime_ += real;
    time_.deltaTime_ = clamped * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    ++time_.frameCount_;
}

void World::RunSystems(FramePhase phase) {
    auto& systems = systems_[static_cast<int>(phase)];
    // By id: a system may add or remove systems while it runs. The list keeps its room between
    // frames; a phase run from inside itself (never done) takes a list of its own.
    std::vector<SystemId> nested;
    std::vector<SystemId>& kept = runningSystems_[static_cast<int>(phase)];
    std::vector<SystemId>& ids = kept.empty() ? kept : nested;
    ids.clear();
    for (const System& s : systems) ids.push_back(s.id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const SystemId id = ids[i];
        // Looked up again for each id, so a system removed by an earlier one doesn't run. One
        // added meanwhile isn't in ids and waits for the phase's next run.
        auto it = std::find_if(systems.begin(), systems.end(), [id](const System& s) { return s.id == id; });
        if (it == systems.end()) continue;
        // This copy keeps the function alive if the system removes itself. The iterator can't be
        // used after the call, since adding a system may move the vector.
        const std::shared_ptr<const std::function<void()>> work = it->work;
        // One failing system is logged, and the rest of the phase still runs.
        try {
            (*work)();
        } catch (const std::exception& error) {
            Debug::LogException(error);
        }
    }
    // Emptying the list also marks it as free: the check above takes a non-empty one to be in use.
    ids.clear();
}

void World::RunStarts() {
    // Starts may enable more components; those start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // The pointer is copied out because Start may enable components, and the push can
        // reallocate the list.
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->enabledActive_) continue;
        // Set before the hook, so that a component switched off and on inside its own Start isn't
        // queued again.
        c->started_ = true;
        LifecycleHooks::Start(*c);
    }
    std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });
}

template <class F> void World::ForEachUpdatable(int hookIndex, F&& hook) {
    std::vector<Component*>& list = hookLists_[hookIndex];
    const auto bit = static_cast<std::uint8_t>(1u << hookIndex);
    // Components enabled during the pass wait for the next one.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabledActive_) continue;
        // After the hook, c may already be deleted. That would have nulled its slot, so list[i] is
        // compared with c before anything is read through c.
        hook(*c);
        // The hook reached the base's body: this component has none, and leaves the list.
        if (list[i] == c && (c->inheritedHooks_ & bit)) {
            list[i] = nullptr;
            c->hookSlots_[hookIndex] = kNoSlot;
            updatablesDirty_ = true;
        }
    }
}

void World::DropFromHookLists(Component& component) {
    for (int hook = 0; hook < Component::kFrameHooks; ++hook) {
        std::size_t& slot = component.hookSlots_[hook];
        if (slot == kNoSlot) continue;
        // Later entries must keep their index, because other components' slots refer to it and a
        // pass may be under way. Hence a null here, which CompactUpdatables removes.
        hookLists_[hook][slot] = nullptr;
        slot = kNoSlot;
        updatablesDirty_ = true;
    }
}

void World::CompactUpdatables() {
    if (!updatablesDirty_) return;
    for (int hook = 0; hook < Component::kFrameHooks; ++hook) {
        std::vector<Component*>& list = hookLists_[hook];
        std::erase(list, nullptr);
        // Erasing the nulls shifted the entries, so each component's slot is written again; a
        // stale one would later null another component's entry.
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->hookSlots_[hook] = i;
    }
    updatablesDirty_ = false;
}

void World::Step() {
    ZC_ASSERT(!stepping_, "World::Step called from inside its own frame");
    stepping_ = true;
    // A destructor clears the flag even when an exception leaves the frame; otherwise the
    // assertion above would fail on the next Step.
    struct EndOfStep {
        bool& stepping;
        ~EndOfStep() { stepping = false; }
    } endOfStep{stepping_};
    World* previous = std::exchange(currentWorld, this);

    // The engine's frame order, written down once.
    AdvanceClock();
    RunSystems(FramePhase::InputPoll);
    input_.BeginFrame();
    RunStarts();

    const double fixedStep = time_.fixedDeltaTime_;
    // Catches up in whole steps and carries the rest over: with a step of 0.02 and time_ at 0.05,
    // it runs for 0.02 and 0.04 and leaves 0.01. A frame may therefore run physics several times
    // or not at all. The 1e-9 keeps rounding error from delaying a step that is exactly due.
    while (time_.fixedTime_ + fixedStep <= time_.time_ + 1e-9) {
        time_.fixedTime_ += fixedStep;
        time_.inFixedStep_ = true;
        ForEachUpdatable(0, [](Component& c) { LifecycleHooks::FixedUpdate(c); });
        RunSystems(FramePhase::Physics);
        RunSystems(FramePhase::Contacts);
        time_.inFixedStep_ = false;
    }

    ForEachUpdatable(1, [](Component& c) { LifecycleHooks::Update(c); });
    coroutines_.ResumeFrame();
    delayedCalls_.Run();
    RunSystems(FramePhase::Tweens);
    ForEachUpdatable(2, [](Component& c) { LifecycleHooks::LateUpdate(c); });
    RunSystems(FramePhase::InterfaceKeys);
    RunSystems(FramePhase::Effects);
    RunSystems(FramePhase::Render);
    coroutines_.ResumeEndOfFrame();

    // After rendering, so objects destroyed during the frame are still there for it. Compaction
    // follows because destroying components nulls more slots.
    FlushDestroyed();
    CompactUpdatables();
    if (QuitSignals::Received()) quitRequested_ = true;
    // A world that is ending drops a scene load asked for in its last frame: the old scene hears
    // the quit hook, and no new scene wakes after it.
    if (quitRequested_) {
        if (!quitSent_) SendQuit();
    } else {
        scenes_.ProcessPendingLoad();
    }

    currentWorld = previous ? previous : this;
}

void World::Run(std::int64_t maxFrames) {
    // A negative maxFrames sets no limit, and 0 runs no frame.
    for (std::int64_t frame = 0; !quitRequested_ && (maxFrames < 0 || frame < maxFrames); ++frame) Step();
    // Step sends the hook itself once a quit is requested; this covers a Quit made before the loop
    // ran any frame.
    if (quitRequested_ && !quitSent_) SendQuit();
}

void World::Quit() { quitRequested_ = true; }

void World::SendQuit() {
    // Set before the hooks run, so that nothing they trigger can send the quit a second time.
    quitSent_ = true;
    for (auto* c : FindObjectsOfType<Component>(false)) LifecycleHooks::OnApplicationQuit(*c);
}

void World::SetApplicationPaused(bool paused) {
    for (auto* c : FindObjectsOfType<Component>(false)) LifecycleHooks::OnApplicationPause(*c, paused);
}

World::SystemId World::AddSystem(FramePhase phase, std::string name, std::function<void()> work) {
    // Ids are never reused, so an old id can't come to mean a newer system. Within a phase,
    // systems run in the order they were added.
    SystemId id = nextSystemId_++;
    systems_[static_cast<int>(phase)].push_back(
        {id, std::move(name), std::make_shared<const std::function<void()>>(std::move(work))});
    return id;
}

void World::RemoveSystem(SystemId id) {
    // An id doesn't tell its phase, so every list is searched; an unknown id removes nothing.
    for (auto& systems : systems_) std::erase_if(systems, [id](const System& s) { return s.id == id; });
}

}  // namespace engine
