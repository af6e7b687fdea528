#include "platform/Object.h"

namespace platform {

SlotTable<Object*>* object_detail::g_Table = nullptr;

namespace {
SlotTable<Object*>& TheTable() {
    // Never destroyed: objects held by other statics may outlive normal static destruction.
    if (!object_detail::g_Table) object_detail::g_Table = new SlotTable<Object*>;
    return *object_detail::g_Table;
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


std::size_t Object::LiveCount() { return TheTable().liveCount(); }

}  // namespace platform
