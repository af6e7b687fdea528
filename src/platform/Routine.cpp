#include "platform/Routine.h"

#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace platform {
namespace {
struct Slot {
    Routine::Handle handle;
    std::uint32_t generation = 1;
    bool active = false;
    bool resuming = false;
    bool stopRequested = false;
};

struct Scheduler {
    std::vector<Slot> slots{Slot{}};  // slot 0 unused: a default handle never runs
    std::vector<std::uint32_t> free;
    std::size_t running = 0;
    bool inEndOfFrame = false;
};

Scheduler& S() {
    static Scheduler* s = new Scheduler;  // outlives static destruction of objects that own routines
    return *s;
}

void Release(std::uint32_t index) {
    auto& s = S();
    Slot& slot = s.slots[index];
    Routine::Handle h = slot.handle;
    slot.handle = {};
    slot.active = false;
    slot.stopRequested = false;
    ++slot.generation;
    s.free.push_back(index);
    --s.running;
    if (h) h.destroy();  // after the slot is free: destructors of locals may start or stop routines
}

// Resumes one routine; frees it when it finished or was stopped from inside.
void ResumeSlot(std::uint32_t index) {
    auto& s = S();
    {
        Slot& slot = s.slots[index];
        slot.resuming = true;
        slot.handle.promise().wait = {};
        Routine::Handle h = slot.handle;
        h.resume();
    }
    Slot& slot = s.slots[index];  // the vector may have grown during resume
    slot.resuming = false;
    if (slot.stopRequested || slot.handle.done()) Release(index);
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
        case K::RealSeconds: return frame > w.afterFrame && Time::unscaledTime() >= w.until;
        case K::EndOfFrame: return false;
        case K::Until: return frame > w.afterFrame && w.predicate();
        case K::Other: return !w.other.running();
    }
    return false;
}
}  // namespace

bool RoutineHandle::running() const {
    const auto& s = S();
    if (index == 0 || index >= s.slots.size()) return false;
    const Slot& slot = s.slots[index];
    return slot.active && slot.generation == generation && !slot.stopRequested;
}

using K = RoutineWait::Kind;
using Awaiter = Routine::WaitAwaiter;

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = {K::GameSeconds, Time::time() + w.seconds, Time::frameCount(), {}, {}};
    return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {K::RealSeconds, Time::unscaledTime() + w.seconds, Time::frameCount(), {}, {}};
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
    auto& s = S();
    std::uint32_t index;
    if (!s.free.empty()) {
        index = s.free.back();
        s.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.slots.size());
        s.slots.push_back({});
    }
    Slot& slot = s.slots[index];
    slot.handle = routine.Release();
    slot.active = true;
    slot.stopRequested = false;
    auto& promise = slot.handle.promise();
    promise.owner = owner;
    promise.persistent = owner == nullptr;
    ++s.running;
    const RoutineHandle handle{index, slot.generation};
    ResumeSlot(index);
    return handle;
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
    auto& s = S();
    for (std::uint32_t i = 1; i < s.slots.size(); ++i) {
        Slot& slot = s.slots[i];
        if (!slot.active || slot.stopRequested) continue;
        const auto& p = slot.handle.promise();
        if (!p.persistent && p.owner.handle() == owner->handle()) Stop({i, slot.generation});
    }
}

bool Routines::IsRunning(RoutineHandle handle) { return handle.running(); }
std::size_t Routines::RunningCount() { return S().running; }

void Routines::ResumeReady() {
    auto& s = S();
    // Routines started during this pass have already run to their first wait.
    const std::size_t count = s.slots.size();
    for (std::uint32_t i = 1; i < count; ++i) {
        Slot& slot = s.slots[i];
        if (!slot.active || slot.resuming || slot.stopRequested) continue;
        const auto& p = slot.handle.promise();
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
    const std::size_t count = s.slots.size();
    const std::int64_t frame = Time::frameCount();
    for (std::uint32_t i = 1; i < count; ++i) {
        Slot& slot = s.slots[i];
        if (!slot.active || slot.resuming || slot.stopRequested) continue;
        const auto& w = slot.handle.promise().wait;
        if (w.kind == K::EndOfFrame && frame > w.afterFrame) ResumeSlot(i);
    }
    s.inEndOfFrame = false;
}

void Routines::Clear() {
    auto& s = S();
    for (std::uint32_t i = 1; i < s.slots.size(); ++i)
        if (s.slots[i].active && !s.slots[i].resuming) Release(i);
}

}  // namespace platform
