#pragma once
// A trace of profile saves for the crash harness (scripts/killsave): with CW_SAVE_JOURNAL naming a
// file, every write of the save file appends "pending <sha256>" before it touches the disk and
// "saved <sha256>" or "failed <sha256>" after, each line written straight to the kernel, so a
// process killed at any instant leaves a journal that says which two states the save file may
// hold. The lines bracket the write itself, on the thread that does it; a state superseded before
// its write began never reaches the disk and never appears. Without the variable it does nothing.
#include <cstdint>
#include <span>

namespace game {

class SaveJournal {
public:
    // Opens the journal now, so that a journal that can't be opened is logged from the calling
    // thread rather than from the save writer's.
    static void Open();
    static void Pending(std::span<const std::uint8_t> bytes);
    static void Finished(std::span<const std::uint8_t> bytes, bool saved);
};

}  // namespace game
