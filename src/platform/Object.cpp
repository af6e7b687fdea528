#include "platform/Object.h"

namespace platform {
namespace {
SlotTable<Object*>& TheTable() {
    // Never destroyed: objects held by other statics may outlive normal static destruction.
    static auto* table = new SlotTable<Object*>;
    return *table;
}
}  // namespace

Object::Object() {
    auto& table = TheTable();
    m_Handle = table.Insert();
    table[m_Handle.index] = this;
}

Object::~Object() {
    auto& table = TheTable();
    table[m_Handle.index] = nullptr;
    table.Erase(m_Handle.index);
}

Object* Object::Resolve(ObjectHandle handle) {
    Object* const* object = TheTable().Get(handle);
    return object ? *object : nullptr;
}

std::size_t Object::LiveCount() { return TheTable().liveCount(); }

}  // namespace platform
