/*
 * Keeps the running coroutines in a list and resumes each one when its wait is over. A co_await
 * records the wait in the promise of the sequence that awaits, and each phase walks the list, asks
 * IsDue about the innermost promise and lets Advance resume it. An entry owns its root frame until
 * Finish destroys it; Compact then drops the emptied entry. Entries are not erased during a walk,
 * and a frame that is still running is only marked, so whoever called Advance has to finish it
 * afterwards.
 */
#include "engine/core/coroutine_scheduler.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {
// The time a waiting sequence measures against: set while a scheduler runs a sequence.
thread_local const Time* runningTime = nullptr;
// Per thread: each world runs on one thread, and the phases of worlds on other threads do not count.
thread_local std::int64_t tick = 0;

// Scopes nest: when a sequence starts another one, the outer sequence gets its own time back as
// the inner scope ends.
struct TimeScope {
    const Time* previous;
    explicit TimeScope(const Time& time) : previous(runningTime) { runningTime = &time; }
    ~TimeScope() { runningTime = previous; }
};

double Now(bool realtime) {
    if (!runningTime) return 0.0;
    return realtime ? runningTime->unscaledTimeAsDouble() : runningTime->timeAsDouble();
}
}  // namespace

std::suspend_always Coroutine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Seconds;
    // The deadline is absolute: a 0.5 second wait begun at time 10.0 gives 10.5, and the sequence
    // goes on in the first frame phase whose time has reached that.
    resumeAt = Now(false) + w.seconds;
    waitSetAtTick = tick;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = WaitKind::Realtime;
    resumeAt = Now(true) + w.seconds;
    waitSetAtTick = tick;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    waitSetAtTick = tick;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    waitSetAtTick = tick;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.predicate);
    waitSetAtTick = tick;
    return {};
}

std::int64_t CoroutineScheduler::CurrentTick() { return tick; }

CoroutineScheduler::~CoroutineScheduler() {
    for (Entry& e : entries_) {
        if (e.root) e.root.destroy();
    }
}

CoroutineHandle CoroutineScheduler::Start(Component& owner, Coroutine coroutine) {
    Coroutine::Handle root = coroutine.Release();
    // An empty coroutine gets the handle with id 0, which tests false and matches no entry because
    // ids begin at 1.
    if (!root) return {};
    entries_.push_back({nextId_++, &owner, root});
    std::uint64_t id = entries_.back().id;
    // Runs at once up to its first wait, like any call; the entry may move while it runs.
    Advance(entries_.back().id == id ? entries_.back() : entries_.back());
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || !it->root) return {id};
    // A sequence that ended without waiting, threw, or was stopped during its first step is
    // destroyed here instead of staying for the next phase. The caller still gets its id, for
    // which IsRunning then answers false.
    if (it->root.done() || it->stopRequested) {
        Finish(static_cast<std::size_t>(it - entries_.begin()));
        if (!walking_) Compact();
    }
    return {id};
}

void CoroutineScheduler::Advance(Entry& entry) {
    // Resume the innermost sequence: the one an outer sequence is waiting on.
    Coroutine::Handle leaf = entry.root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    leaf.promise().wait = Coroutine::WaitKind::None;
    leaf.promise().until = nullptr;

    // Copied now because entry refers into the vector and may dangle once the sequence has started
    // others.
    std::uint64_t id = entry.id;
    Component* owner = entry.owner;
    entry.running = true;
    {
        TimeScope scope(time_);
        leaf.resume();
    }
    // The vector may have grown while the sequence ran (it started others): find the entry again.
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    it->running = false;
    // An exception in an inner sequence is rethrown into the one awaiting it, so the root's
    // promise holds only what no level caught.
    if (auto error = it->root.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Debug::LogException(e, owner);
        } catch (...) {
            Debug::Write(LogType::Exception, "unknown exception in a timed sequence", owner);
        }
        it->stopRequested = true;
    }
}

bool CoroutineScheduler::IsDue(const Coroutine::promise_type& leaf, bool endOfFrame) const {
    // A wait set in phase 7 is stamped 7: it is passed over while tick is 7 and can come due from
    // 8 on. Even a wait of zero seconds therefore suspends until a later phase.
    if (leaf.waitSetAtTick >= tick) return false;  // set during this very phase
    switch (leaf.wait) {
        case Coroutine::WaitKind::EndOfFrame: return endOfFrame;
        case Coroutine::WaitKind::None: return !endOfFrame;
        case Coroutine::WaitKind::NextFrame: return !endOfFrame;
        case Coroutine::WaitKind::Seconds: return !endOfFrame && time_.timeAsDouble() >= leaf.resumeAt;
        case Coroutine::WaitKind::Realtime: return !endOfFrame && time_.unscaledTimeAsDouble() >= leaf.resumeAt;
        // A missing predicate counts as fulfilled, since calling an empty std::function would
        // throw.
        case Coroutine::WaitKind::Until: return !endOfFrame && (!leaf.until || leaf.until());
    }
    return false;
}

void CoroutineScheduler::ResumeFrame() { Resume(false); }
void CoroutineScheduler::ResumeEndOfFrame() { Resume(true); }

void CoroutineScheduler::Resume(bool endOfFrame) {
    ++tick;
    // While walking_ is set no entry is erased, which keeps the indexes valid. Restoring the
    // former value leaves compaction to the outermost walk if walks nest.
    bool wasWalking = std::exchange(walking_, true);
    // Sequences started during this walk are appended and wait for the next phase.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (!entries_[i].root || entries_[i].stopRequested) continue;
        Coroutine::Handle leaf = entries_[i].root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool due = false;
        try {
            due = IsDue(leaf.promise(), endOfFrame);
        } catch (const std::exception& e) {
            Debug::LogException(e, entries_[i].owner);
            // A predicate that throws ends its sequence, so it is not asked again, and logged
            // again, every frame.
            entries_[i].stopRequested = true;
        }
        if (due) Advance(entries_[i]);
        if (entries_[i].root && (entries_[i].root.done() || entries_[i].stopRequested)) Finish(i);
    }
    walking_ = wasWalking;
    if (!walking_) Compact();
}

void CoroutineScheduler::Finish(std::size_t index) {
    Entry& e = entries_[index];
    // A coroutine frame may only be destroyed while suspended. A sequence that stops itself
    // therefore runs on to its next wait, and Start or Resume destroys it once Advance returns.
    if (e.running) {
        e.stopRequested = true;  // destroyed once it suspends
        return;
    }
    // This also destroys the inner sequences, because the awaiter in each waiting frame holds the
    // Coroutine it waits for.
    if (e.root) std::exchange(e.root, nullptr).destroy();
}

void CoroutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.root; });
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id; });
    if (it == entries_.end()) return;
    it->stopRequested = true;
    Finish(static_cast<std::size_t>(it - entries_.begin()));
    if (!walking_) Compact();
}

void CoroutineScheduler::StopAllOf(const Component& owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner != &owner || !entries_[i].root) continue;
        entries_[i].stopRequested = true;
        Finish(i);
    }
    if (!walking_) Compact();
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // root is tested first because done() must not be called on a null handle. A stopped
        // sequence counts as ended even while it completes its current step.
        return e.id == handle.id && e.root && !e.stopRequested && !e.root.done();
    });
}

std::size_t CoroutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.root && !e.stopRequested && !e.root.done();
    }));
}

}  // namespace engine
