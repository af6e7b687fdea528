#include "support/AllocationCounter.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_CountAllocations{false};
std::atomic<long> g_Allocations{0};

void* CountedAllocate(std::size_t size) noexcept {
    if (g_CountAllocations.load(std::memory_order_relaxed)) {
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
        // To find the culprit: CW_TRAP_ALLOCATION=1 under a debugger stops at the first one.
        static const bool trap = std::getenv("CW_TRAP_ALLOCATION") != nullptr;
        if (trap) std::raise(SIGTRAP);
    }
    return std::malloc(size ? size : 1);
}
}  // namespace

namespace testsupport {
void AllocationCounter::Start() {
    g_Allocations = 0;
    g_CountAllocations = true;
}
long AllocationCounter::Stop() {
    g_CountAllocations = false;
    return g_Allocations.load();
}
}  // namespace testsupport

// Every plain form is replaced, so whatever allocates through one frees through its partner.
// The compiler cannot tell that these are the replacements themselves.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
