#pragma once
// Work that spans frames, as C++20 coroutines:
//
//     Routine Countdown() { co_await WaitForSeconds(1); ... }
//     StartRoutine(Countdown());            // on a component, which owns it
//
// A routine runs at once up to its first wait. Waits in game seconds stand still at time
// scale 0; real-time waits do not. Deactivating or destroying the owner's object stops its
// routines. Routines that belong to no screen run on the persistent runner.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/Object.h"

namespace platform {

class Component;

struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    // True while the routine has not finished and has not been stopped.
    bool running() const;
    explicit operator bool() const { return running(); }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

// --- the waits ------------------------------------------------------------------------------
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

struct RoutineWait {
    enum class Kind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Other };
    Kind kind = Kind::None;
    double until = 0;
    std::int64_t afterFrame = 0;  // never resumes in or before this frame
    std::function<bool()> predicate;
    RoutineHandle other;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        Ref<Component> owner;
        bool persistent = false;

        // Frames come from a stocked pool kept per size: a power-up or a hit starts routines
        // mid-run, and those frames must not reach the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(RoutineHandle other);
        // Awaiting a routine that was not started yet starts it with the same owner and waits for it.
        WaitAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle;
};

// The scheduler. Scene::Tick drives it; components start routines through StartRoutine.
class Routines {
public:
    // Starts the routine owned by `owner` (null owner: persistent). Runs it to its first wait.
    static RoutineHandle Start(Routine routine, Component* owner);
    static RoutineHandle StartPersistent(Routine routine) { return Start(std::move(routine), nullptr); }
    static void Stop(RoutineHandle handle);
    static void StopAllOwnedBy(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static std::size_t RunningCount();

    // Frame phases (called by the scene).
    static void ResumeReady();
    static void ResumeEndOfFrame();
    // Drops every routine (tests, shutdown).
    static void Clear();
};

// Routines that belong to no screen: catalogue loading, music restarts.
class RoutineRunner {
public:
    static RoutineHandle StartPersistent(Routine routine) { return Routines::StartPersistent(std::move(routine)); }
};

}  // namespace platform
