#include "platform/Routine.h"

#include <cstddef>
#include <new>
#include <utility>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SlotTable.h"
#include "platform/Time.h"

namespace platform {
namespace {
struct Slot {
    Routine::Handle handle;
    bool resuming = false;
    bool stopRequested = false;
};

struct Scheduler {
    SlotTable<Slot> slots;  // a slot is live from Start until the routine is released
    bool inEndOfFrame = false;
};

// Freed routine frames by size class, reused by the next routine of that class. Main-thread
// work, but kept per thread so nothing is shared by accident; the blocks live as long as the
// thread (bounded by the most routines alive at once). The first routine of a thread stocks every
// class with a few frames (about 190 KiB), so a kind of routine that first starts mid-run (the
// invincibility blink of a power-up) finds one ready. Under AddressSanitizer frames go straight to
// the heap, so a use after a routine ended is still caught.
constexpr std::size_t k_FrameGrain = 64;
constexpr std::size_t k_PooledClasses = 32;  // frames up to 2 KiB
constexpr int k_StockedFrames = 4;
// Small frames are the common timers and switches; a stove of hobs and their flames keeps some
// forty of them alive at once, so these classes start deeper.
constexpr std::size_t k_DeepClasses = 6;
constexpr int k_DeepStockedFrames = 48;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_FreeFrames[k_PooledClasses] = {};
thread_local bool t_FramesStocked = false;

void StockFrames() {
    t_FramesStocked = true;
    for (std::size_t c = 1; c < k_PooledClasses; ++c)
        for (int i = 0, n = c <= k_DeepClasses ? k_DeepStockedFrames : k_StockedFrames; i < n; ++i) {
            auto* block = static_cast<FreeFrame*>(::operator new(c * k_FrameGrain));
            block->next = t_FreeFrames[c];
            t_FreeFrames[c] = block;
        }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_PoolFrames = false;
#else
constexpr bool k_PoolFrames = true;
#endif

std::size_t FrameClass(std::size_t size) { return (size + k_FrameGrain - 1) / k_FrameGrain; }

Scheduler& S() {
    static Scheduler* s = new Scheduler;  // outlives static destruction of objects that own routines
    return *s;
}

void Release(std::uint32_t index) {
    auto& slots = S().slots;
    Slot& slot = slots[index];
    const Routine::Handle h = std::exchange(slot.handle, {});
    slot.stopRequested = false;
    slots.Erase(index);
    if (h) h.destroy();  // after the slot is free: destructors of locals may start or stop routines
}

// Resumes one routine; frees it when it finished or was stopped from inside.
void ResumeSlot(std::uint32_t index) {
    auto& slots = S().slots;
    {
        Slot& slot = slots[index];
        slot.resuming = true;
        slot.handle.promise().wait = {};
        Routine::Handle h = slot.handle;
        h.resume();
    }
    Slot& slot = slots[index];  // the table may have grown during resume
    slot.resuming = false;
    if (slot.stopRequested || slot.handle.done()) Release(index);
}

// Live, not on the stack and not asked to stop: the passes over all routines may resume it.
Slot* Idle(std::uint32_t index) {
    Slot* slot = S().slots.Live(index);
    return slot && !slot->resuming && !slot->stopRequested ? slot : nullptr;
}

std::int64_t WaitFrame() {
    // A wait set during the end-of-frame phase cannot be met before the next frame.
    return S().inEndOfFrame ? Time::frameCount() : Time::frameCount() - 1;
}

bool OwnerGone(const Routine::promise_type& p) { return !p.persistent && !p.owner; }

bool IsReady(const RoutineWait& w) {
    using K = RoutineWait::Kind;
    const std::int64_t frame = Time::frameCount();
    switch (w.kind) {
        case K::None: return true;
        case K::NextFrame: return frame > w.afterFrame;
        case K::GameSeconds: return frame > w.afterFrame && Time::time() >= w.until;
        case K::RealSeconds: return frame > w.afterFrame && Time::realtimeSinceStartup() >= w.until;
        case K::EndOfFrame: return false;
        case K::Until: return frame > w.afterFrame && w.predicate();
        case K::Other: return !w.other.running();
    }
    return false;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!k_PoolFrames || c >= k_PooledClasses) return ::operator new(size);
    if (!t_FramesStocked) StockFrames();
    if (FreeFrame* frame = t_FreeFrames[c]) {
        t_FreeFrames[c] = frame->next;
        return frame;
    }
    return ::operator new(c * k_FrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = FrameClass(size);
    if (!k_PoolFrames || c >= k_PooledClasses) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeFrame*>(frame);
    block->next = t_FreeFrames[c];
    t_FreeFrames[c] = block;
}

bool RoutineHandle::running() const {
    const Slot* slot = S().slots.Get({index, generation});
    return slot && !slot->stopRequested;
}

using K = RoutineWait::Kind;
using Awaiter = Routine::WaitAwaiter;

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = {K::GameSeconds, Time::time() + w.seconds, Time::frameCount(), {}, {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {K::RealSeconds, Time::realtimeSinceStartup() + w.seconds, Time::frameCount(), {}, {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(NextFrame) {
    wait = {K::NextFrame, 0, Time::frameCount(), {}, {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = {K::EndOfFrame, 0, WaitFrame(), {}, {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    if (w.predicate && w.predicate()) return {true};
    wait = {K::Until, 0, Time::frameCount(), std::move(w.predicate), {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto p = std::move(w.predicate);
    return await_transform(WaitUntil([p = std::move(p)] { return !p || !p(); }));
}
Awaiter Routine::promise_type::await_transform(RoutineHandle other) {
    if (!other.running()) return {true};
    wait = {K::Other, 0, Time::frameCount(), {}, other};
    return {false};
}
Awaiter Routine::promise_type::await_transform(Routine&& child) {
    const RoutineHandle h = Routines::Start(std::move(child), persistent ? nullptr : owner.get());
    return await_transform(h);
}

RoutineHandle Routines::Start(Routine routine, Component* owner) {
    if (!routine.valid()) return {};
    const SlotId id = S().slots.Insert();
    Slot& slot = S().slots[id.index];
    slot.handle = routine.Release();
    slot.stopRequested = false;
    auto& promise = slot.handle.promise();
    promise.owner = owner;
    promise.persistent = owner == nullptr;
    ResumeSlot(id.index);
    return {id.index, id.generation};
}

void Routines::Stop(RoutineHandle handle) {
    if (!handle.running()) return;
    Slot& slot = S().slots[handle.index];
    if (slot.resuming) {
        slot.stopRequested = true;  // it is on the stack right now; freed when it suspends
        return;
    }
    Release(handle.index);
}

void Routines::StopAllOwnedBy(const Component* owner) {
    if (!owner) return;
    auto& slots = S().slots;
    for (std::uint32_t i = 1; i < slots.slotCount(); ++i) {
        const Slot* slot = slots.Live(i);
        if (!slot || slot->stopRequested) continue;
        const auto& p = slot->handle.promise();
        const SlotId id = slots.IdAt(i);
        if (!p.persistent && p.owner.handle() == owner->handle()) Stop({id.index, id.generation});
    }
}

bool Routines::IsRunning(RoutineHandle handle) { return handle.running(); }
std::size_t Routines::RunningCount() { return S().slots.liveCount(); }

void Routines::ResumeReady() {
    // Routines started during this pass have already run to their first wait.
    const std::uint32_t count = S().slots.slotCount();
    for (std::uint32_t i = 1; i < count; ++i) {
        const Slot* slot = Idle(i);
        if (!slot) continue;
        const auto& p = slot->handle.promise();
        if (OwnerGone(p)) {
            Release(i);
            continue;
        }
        if (IsReady(p.wait)) ResumeSlot(i);
    }
}

void Routines::ResumeEndOfFrame() {
    auto& s = S();
    s.inEndOfFrame = true;
    const std::uint32_t count = s.slots.slotCount();
    const std::int64_t frame = Time::frameCount();
    for (std::uint32_t i = 1; i < count; ++i) {
        const Slot* slot = Idle(i);
        if (!slot) continue;
        const auto& w = slot->handle.promise().wait;
        if (w.kind == K::EndOfFrame && frame > w.afterFrame) ResumeSlot(i);
    }
    s.inEndOfFrame = false;
}

void Routines::Clear() {
    auto& slots = S().slots;
    for (std::uint32_t i = 1; i < slots.slotCount(); ++i) {
        const Slot* slot = slots.Live(i);
        if (slot && !slot->resuming) Release(i);
    }
}

}  // namespace platform
