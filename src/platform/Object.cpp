#include "platform/Object.h"

#include <vector>

namespace platform {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a default handle is null
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
Table& TheTable() {
    // Never destroyed: objects held by other statics may outlive normal static destruction.
    static Table* table = new Table;
    return *table;
}
}  // namespace

Object::Object() {
    auto& t = TheTable();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    m_Handle = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    auto& t = TheTable();
    Slot& slot = t.slots[m_Handle.index];
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(m_Handle.index);
    --t.live;
}

Object* Object::Resolve(ObjectHandle handle) {
    const auto& t = TheTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return TheTable().live; }

}  // namespace platform
