/*
 * Keeps the process-wide registry of reflected types, enums and asset types, and answers lookups
 * by name or by C++ type. Each kind has two tables, one owning the entries by name and one
 * pointing at them by type, and registration has to update both. Base classes are resolved through
 * the registry at lookup time. Invoke joins the parts: it finds the target's type, searches its
 * handlers and those of its bases, checks the argument kind and makes the call. Pointers and
 * references handed out last until the entry is replaced or the tables are cleared.
 */
#include "platform/content/Reflection.h"

#include <map>
#include <unordered_map>

#include "platform/Log.h"

namespace platform {

namespace {

// The maps by type hold bare pointers into the owning maps by name, so an entry must leave both
// together. std::less<> lets a string_view be looked up without building a string.
struct Tables {
    // unique_ptr so the TypeInfo& a builder holds stays put while more types are registered
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    std::unordered_map<std::type_index, TypeInfo*> typesByType;
    std::map<std::string, std::unique_ptr<EnumInfo>, std::less<>> enums;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
    std::map<std::string, std::unique_ptr<AssetTypeInfo>, std::less<>> assetTypes;
    std::unordered_map<std::type_index, AssetTypeInfo*> assetTypesByType;
};

// Built on the first call, so registration during static initialisation finds the tables ready
// whatever order the source files start in.
Tables& T() {
    static Tables tables;
    return tables;
}

}  // namespace

// Own fields come first, then each base depth-first in listed order, so a field hides one of the
// same name in a base. A base that is not registered is skipped, and `base != this` stops a type
// that lists itself from recursing forever.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    for (const auto& b : bases)
        if (const TypeInfo* base = TypeRegistry::Find(b); base && base != this)
            if (const FieldInfo* f = base->FindField(field)) return f;
    return nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view handler) const {
    for (const auto& h : handlers)
        if (h.name == handler) return &h;
    for (const auto& b : bases)
        if (const TypeInfo* base = TypeRegistry::Find(b); base && base != this)
            if (const HandlerInfo* h = base->FindHandler(handler)) return h;
    return nullptr;
}

// Unlike FindField this hides nothing: a name declared in both a type and its base reaches `f`
// twice, the type's own first.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
    for (const auto& field : fields) f(field);
    for (const auto& b : bases)
        if (const TypeInfo* base = TypeRegistry::Find(b); base && base != this) base->ForEachField(f);
}

// A pointer rather than a number, so that an enumerator with value 0 differs from a name not
// found.
const long long* EnumInfo::Find(std::string_view valueName) const {
    for (const auto& [n, v] : values)
        if (n == valueName) return &v;
    return nullptr;
}

// When several names share a value, the first one listed is returned.
const std::string* EnumInfo::NameOf(long long value) const {
    for (const auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

TypeInfo& TypeRegistry::AddType(std::string name, TypeCategory category, std::type_index type) {
    auto& t = T();
    // Registering again (a second start-up in tests) starts the entry afresh rather than
    // doubling its fields.
    if (auto it = t.types.find(name); it != t.types.end()) {
        // The type key is read from the entry, so this must happen before the next line destroys
        // it.
        t.typesByType.erase(it->second->type);
        t.types.erase(it);
    }
    // An equal name was dropped above, so this is the same C++ type under another name: registered
    // as "A" and now as "B", it loses the entry "A".
    if (auto it = t.typesByType.find(type); it != t.typesByType.end()) {
        Log::Warning(Log::Format("The type {0} was registered before as {1}; the new name wins.", name, it->second->name));
        t.types.erase(it->second->name);
        t.typesByType.erase(it);
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->category = category;
    info->type = type;
    TypeInfo* raw = info.get();
    t.types.emplace(std::move(name), std::move(info));
    t.typesByType[type] = raw;
    return *raw;
}

EnumInfo& TypeRegistry::AddEnum(std::string name, std::type_index type) {
    auto& t = T();
    if (auto it = t.enums.find(name); it != t.enums.end()) {
        t.enumsByType.erase(it->second->type);
        t.enums.erase(it);
    }
    if (auto it = t.enumsByType.find(type); it != t.enumsByType.end()) {
        t.enums.erase(it->second->name);
        t.enumsByType.erase(it);
    }
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    info->type = type;
    EnumInfo* raw = info.get();
    t.enums.emplace(std::move(name), std::move(info));
    t.enumsByType[type] = raw;
    return *raw;
}

// The value alone decides success. `error` is emptied then, so text from an earlier load does not
// linger.
std::shared_ptr<const void> AssetTypeInfo::load(std::string_view json, std::string& error) const {
    ContentError fault;
    auto value = read ? read(json, fault) : nullptr;
    error = value ? std::string() : fault.ToString();
    return value;
}

void TypeRegistry::AddAssetType(AssetTypeInfo info) {
    auto& t = T();
    if (auto it = t.assetTypes.find(info.name); it != t.assetTypes.end()) {
        t.assetTypesByType.erase(it->second->type);
        t.assetTypes.erase(it);
    }
    auto owned = std::make_unique<AssetTypeInfo>(std::move(info));
    AssetTypeInfo* raw = owned.get();
    t.assetTypesByType[raw->type] = raw;
    // The key is copied through `raw`, since ownership moves away in this same call.
    t.assetTypes.emplace(raw->name, std::move(owned));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = T();
    auto it = t.types.find(name);
    return it == t.types.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& t = T();
    auto it = t.typesByType.find(type);
    return it == t.typesByType.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
    auto& t = T();
    auto it = t.enumsByType.find(type);
    return it == t.enumsByType.end() ? nullptr : it->second;
}

const AssetTypeInfo* TypeRegistry::FindAssetType(std::string_view name) {
    auto& t = T();
    auto it = t.assetTypes.find(name);
    return it == t.assetTypes.end() ? nullptr : it->second.get();
}

const AssetTypeInfo* TypeRegistry::FindAssetType(std::type_index type) {
    auto& t = T();
    auto it = t.assetTypesByType.find(type);
    return it == t.assetTypesByType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) {
    // The exact dynamic type first; a subclass that was never registered falls back to the
    // registered type deepest in its ancestry.
    if (const TypeInfo* exact = Find(std::type_index(typeid(object)))) return exact;
    const TypeInfo* best = nullptr;
    for (const auto& [name, info] : T().types) {
        // An entry without an isInstance test can be matched only by its exact type, above.
        if (!info->isInstance || !info->isInstance(object)) continue;
        if (!best || best->isInstance == nullptr) {
            best = info.get();
            continue;
        }
        // Deeper means: every instance of it is an instance of the current best.
        bool deeper = false;
        for (const auto& b : info->bases)
            if (b == best->type) deeper = true;
        if (deeper) best = info.get();
    }
    return best;
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() {
    std::vector<const TypeInfo*> all;
    for (const auto& [name, info] : T().types) all.push_back(info.get());
    return all;
}

bool TypeRegistry::Invoke(Object& target, std::string_view handler, const HandlerArg& arg) {
    const TypeInfo* type = TypeOf(target);
    const HandlerInfo* h = type ? type->FindHandler(handler) : nullptr;
    if (!h) {
        Log::Warning(Log::Format("No handler named {0} on {1}.", handler, type ? type->name : std::string("an unregistered type")));
        return false;
    }
    // The cast needs HandlerArgKind to list its kinds in the order of HandlerArg's alternatives.
    // Besides an exact match, an Int may go to a Float handler, and no argument may go to a
    // handler that takes one; a Float for an Int handler is refused. The argument is passed on
    // unconverted, so `call` receives those mixed cases as given.
    const auto given = static_cast<HandlerArgKind>(arg.index());
    const bool fits = given == h->arg || (h->arg == HandlerArgKind::Float && given == HandlerArgKind::Int) ||
                      (h->arg != HandlerArgKind::None && given == HandlerArgKind::None);
    if (!fits) {
        Log::Warning(Log::Format("The handler {0}.{1} cannot take that argument.", type->name, handler));
        return false;
    }
    h->call(target, arg);
    return true;
}

void TypeRegistry::ClearForTests() {
    auto& t = T();
    t.types.clear();
    t.typesByType.clear();
    t.enums.clear();
    t.enumsByType.clear();
    t.assetTypes.clear();
    t.assetTypesByType.clear();
}

}  // namespace platform
