#pragma once
// Counts global heap allocations between Start() and Stop(), so "allocates nothing" is checked,
// not assumed. The test program replaces the global allocation functions once, here.
#include <cstddef>

namespace testsupport {

class AllocationCounter {
public:
    static void Start();
    // Allocations counted since Start().
    static long Stop();
};

}  // namespace testsupport
