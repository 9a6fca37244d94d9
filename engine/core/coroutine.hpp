#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class World;

// Suspends a timed sequence for a number of seconds of scaled engine time.
struct WaitSeconds {
    float seconds = 0.0f;
};
// Suspends for a number of seconds of unscaled time.
struct WaitSecondsRealtime {
    float seconds = 0.0f;
};
// Suspends until the next frame.
struct NextFrame {};
// Suspends until the end of this frame, after rendering.
struct EndOfFrame {};
// Suspends until the predicate holds, checked once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
};

// A timed sequence: a C++20 coroutine started on a component with StartCoroutine. It may
// co_await the waits above or another Coroutine, which then runs to its end first.
class [[nodiscard]] Coroutine {
public:
    enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        std::int64_t waitSetAtTick = 0;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    if (auto parent = self.promise().parent) return parent;  // back to the awaiting sequence
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        auto await_transform(Coroutine&& inner) {
            struct InnerAwaiter {
                Coroutine inner;
                bool await_ready() const noexcept { return !inner.handle_ || inner.handle_.done(); }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> outer) noexcept {
                    inner.handle_.promise().parent = outer;
                    outer.promise().child = inner.handle_;
                    outer.promise().wait = WaitKind::None;
                    return inner.handle_;
                }
                void await_resume() {
                    if (!inner.handle_) return;
                    if (auto parent = inner.handle_.promise().parent) parent.promise().child = nullptr;
                    if (auto error = inner.handle_.promise().error) std::rethrow_exception(error);
                }
            };
            return InnerAwaiter{std::move(inner)};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Destroy(); }

    // Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    void Destroy() {
        if (handle_) std::exchange(handle_, nullptr).destroy();
    }
    Handle handle_;
};

// Identifies a running sequence; stays safe to use after the sequence has ended.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace engine
