#pragma once
// Slots addressed by index and generation. Erasing a slot bumps its generation, so an id kept from
// before reads as stale instead of reaching whatever took the slot next. Index 0 is never handed
// out, so a default id is always null.
//
// An erased slot keeps its value, and whatever buffers that value holds, for the next insert to
// reuse: once the table has grown to its working size, inserting and erasing allocate nothing.
// Inserting may grow the table, which moves every value: hold indices across an insert, not
// references.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct SlotId {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    constexpr bool operator==(const SlotId&) const = default;
};

template <class T>
class SlotTable {
public:
    SlotTable() : m_Slots(1) {}

    // A free slot, now live. Its value is whatever the slot held last: callers reset what they need.
    SlotId Insert() {
        std::uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_Slots.size());
            m_Slots.emplace_back();
            // The free list can never hold more than the table: growing it with the table keeps
            // erasing allocation-free.
            if (m_Free.capacity() < m_Slots.capacity()) m_Free.reserve(m_Slots.capacity());
        }
        Slot& slot = m_Slots[index];
        slot.live = true;
        ++m_Live;
        return {index, slot.generation};
    }

    // Frees a live slot; ids to it read as stale from now on. False when it was not live.
    bool Erase(std::uint32_t index) {
        if (!IsLive(index)) return false;
        Slot& slot = m_Slots[index];
        slot.live = false;
        // Zero stays out of circulation so that a default id never matches, even after wrapping.
        if (++slot.generation == 0) slot.generation = 1;
        m_Free.push_back(index);
        --m_Live;
        return true;
    }

    // The live value the id names, or null when it is stale or was never handed out.
    T* Get(SlotId id) { return IsCurrent(id) ? &m_Slots[id.index].value : nullptr; }
    const T* Get(SlotId id) const { return IsCurrent(id) ? &m_Slots[id.index].value : nullptr; }
    // For holders that keep a bare index and drop it when the slot is erased.
    T* Live(std::uint32_t index) { return IsLive(index) ? &m_Slots[index].value : nullptr; }
    const T* Live(std::uint32_t index) const { return IsLive(index) ? &m_Slots[index].value : nullptr; }

    bool IsLive(std::uint32_t index) const { return index < m_Slots.size() && m_Slots[index].live; }
    SlotId IdAt(std::uint32_t index) const { return {index, index < m_Slots.size() ? m_Slots[index].generation : 0}; }

    // Any slot below slotCount(), live or free.
    T& operator[](std::uint32_t index) { return m_Slots[index].value; }
    const T& operator[](std::uint32_t index) const { return m_Slots[index].value; }

    // One past the highest index: loops run from 1 up to here.
    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(m_Slots.size()); }
    std::size_t liveCount() const { return m_Live; }

    void Reserve(std::size_t slots) {
        m_Slots.reserve(slots);
        m_Free.reserve(slots);
    }

    // f(index, value) for each slot that is live when the pass reaches it, among those that existed
    // when the pass began. f may insert and erase: each slot is looked up again by index (but an
    // insert leaves f's own value reference stale, as it does every other).
    template <class F>
    void ForEachLive(F&& f) {
        const std::uint32_t count = slotCount();
        for (std::uint32_t i = 1; i < count; ++i)
            if (m_Slots[i].live) f(i, m_Slots[i].value);
    }

private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };

    bool IsCurrent(SlotId id) const {
        return id.index < m_Slots.size() && m_Slots[id.index].live && m_Slots[id.index].generation == id.generation;
    }

    std::vector<Slot> m_Slots;  // slot 0 stays free so that a default id is null
    std::vector<std::uint32_t> m_Free;
    std::size_t m_Live = 0;
};

}  // namespace platform
