#pragma once
// The reflection table: component types, data-asset types, plain records and enums registered by
// name, so content can create them and set their fields without game code ever seeing JSON.
//
//     TypeRegistry::Register<TrackManager>("TrackManager")
//         .Field("laneOffset", &TrackManager::laneOffset)
//         .Field("characterController", &TrackManager::characterController)   // Ref<...>
//         .Handler("StartGame", &TrackManager::StartGame);
//     TypeRegistry::Register<Property>("Property").Field("baseValue", &Property::baseValue);
//     TypeRegistry::RegisterEnum<Consumable::ConsumableType>("ConsumableType")
//         .Value("NONE", Consumable::ConsumableType::NONE) ...;
//
// What Register<T> makes of T depends on what T is: a Component (content adds it to objects of
// a template), another Object (a data asset, created whole from one file), or a plain record
// (a value nested inside fields). Registration runs in explicit functions called once at
// start-up (`platform::RegisterEngineTypes()`, the game's own), never in static initialisers,
// which a static library silently drops when nothing references their file.
//
// Field types content can set:
//   bool, int, float, std::string, Vector2, Vector3, Quaternion (Euler degrees in content),
//   Color ([r,g,b] / [r,g,b,a] or "#RRGGBB" / "#RRGGBBAA"), registered enums (by value name),
//   registered plain records, std::vector of any of these, std::optional of any of these
//       (content writes null for "none"),
//   Ref<GameObject>, Ref<SomeComponent>, Ref<SomeDataAsset>  ("@Path/To/Node", "@Path:Type" inside
//       the same template, or an asset key naming a template or data asset of the catalogue),
//   AssetRef (an asset key the game loads itself), std::shared_ptr<const A> / std::shared_ptr<A>
//   for a registered asset type A (an audio clip, an animation graph, a material: loaded by key
//   when the owner is built, or written inline as that format's JSON object),
//   UIEvent<...> (persistent listeners bound to named handlers).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/content/Content.h"

namespace platform {

template <class... Args>
class UIEvent;

// A reference to another asset of the catalogue by its key; the game loads or instantiates it
// when it needs it. Content writes it as the key string.
struct AssetRef {
    std::string key;

    bool empty() const { return key.empty(); }
    bool RuntimeKeyIsValid() const { return !key.empty(); }
    const std::string& ToString() const { return key; }
    bool operator==(const AssetRef&) const = default;
};

// The constant argument content may give a handler, or the value an event passes on.
using HandlerArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class HandlerArgKind : std::uint8_t { None, Bool, Int, Float, String };

enum class ValueKind : std::uint8_t {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Enum,
    Struct,
    List,
    ObjectRef,     // Ref<GameObject>
    ComponentRef,  // Ref<T> for a component or data-asset type
    AssetKey,      // AssetRef
    AssetPtr,      // std::shared_ptr<const A>
    Event,         // UIEvent<...>
    Optional,      // std::optional<V>: null in content resets it
};

// How the loader reads and writes one C++ value type without knowing it. One per C++ type.
struct ValueType {
    ValueKind kind = ValueKind::Int;
    std::type_index type = typeid(void);  // enums, records, referenced types, asset types
    // List
    const ValueType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t n) = nullptr;
    void* (*at)(void* list, std::size_t i) = nullptr;
    // Optional: `emplace` makes the value present and returns it; `value` is null while absent
    void* (*emplace)(void* optional) = nullptr;
    void (*reset)(void* optional) = nullptr;
    void* (*value)(void* optional) = nullptr;
    // Enum
    void (*setEnum)(void* value, long long v) = nullptr;
    long long (*getEnum)(const void* value) = nullptr;
    // ObjectRef / ComponentRef: false when the target is not (and carries no) fitting object
    bool (*assign)(void* field, Object* target) = nullptr;
    Object* (*target)(const void* field) = nullptr;  // what the reference points at now, or null
    // AssetPtr
    void (*assignAsset)(void* field, std::shared_ptr<const void> asset) = nullptr;
    // Event: adds a persistent listener; `call` receives the event's own argument
    void (*bind)(void* field, std::string description, std::function<void(const HandlerArg&)> call,
                 ObjectHandle target) = nullptr;
    HandlerArgKind eventArg = HandlerArgKind::None;
};

template <class V>
const ValueType& ValueTypeOf();

enum class TypeCategory : std::uint8_t { Component, DataAsset, Struct };

struct FieldInfo {
    std::string name;
    const ValueType* (*valueType)() = nullptr;
    // The field inside an owner (an Object* for components and data assets, the record itself
    // for plain records); null for setter-only fields.
    std::function<void*(void* owner)> address;
    // Setter-only fields: content is read into a fresh value, then handed over.
    std::function<std::shared_ptr<void>()> makeValue;
    std::function<void(void* owner, const void* value)> set;
    // Copies the field's value from one owner to another of the same type (member fields only:
    // a setter has nothing to read back). References are copied as they are.
    std::function<void(const void* from, void* to)> copy;
};

struct HandlerInfo {
    std::string name;
    HandlerArgKind arg = HandlerArgKind::None;
    std::function<void(Object& self, const HandlerArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    TypeCategory category = TypeCategory::Struct;
    std::type_index type = typeid(void);
    std::vector<std::type_index> bases;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::function<Component*(GameObject&)> addTo;     // components
    std::function<std::unique_ptr<Object>()> create;  // data assets
    std::function<bool(const Object&)> isInstance;    // components and data assets
    // State a copy needs beyond the member fields (what a setter turned into private state).
    std::function<void(const Object& from, Object& to)> copyState;

    // Own fields first, then those of the registered bases.
    const FieldInfo* FindField(std::string_view field) const;
    const HandlerInfo* FindHandler(std::string_view handler) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, long long>> values;

    const long long* Find(std::string_view valueName) const;
    const std::string* NameOf(long long value) const;
};

// A data-asset format with its own reader (audio recipes, animation graphs). Fields of type
// std::shared_ptr<const T> name such an asset by key.
struct AssetTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // Reads the asset's JSON text; on failure null, with the field and what is wrong in `error`
    // (its file left for the caller).
    std::function<std::shared_ptr<const void>(std::string_view json, ContentError& error)> read;

    // The same with the fault as one line ("field \"layers[0].gain\": expected a number, ...").
    std::shared_ptr<const void> load(std::string_view json, std::string& error) const;
};

template <class T>
class TypeBuilder;
template <class E>
class EnumBuilder;

class TypeRegistry {
public:
    template <class T>
    static TypeBuilder<T> Register(std::string name);
    template <class E>
    static EnumBuilder<E> RegisterEnum(std::string name);
    // `load` reads the asset's JSON text; on failure it returns false and names the field in `error`.
    template <class T>
    static void RegisterAsset(std::string name,
                              std::function<bool(std::string_view json, T& out, ContentError& error)> load);
    // The same for a reader that hands out shared values itself (a mesh cache).
    template <class T>
    static void RegisterAssetLoader(
        std::string name, std::function<std::shared_ptr<const T>(std::string_view json, ContentError& error)> load);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    static const EnumInfo* FindEnum(std::type_index type);
    static const AssetTypeInfo* FindAssetType(std::string_view name);
    static const AssetTypeInfo* FindAssetType(std::type_index type);
    // The most derived registered type of a live object (a component or data asset), or null.
    static const TypeInfo* TypeOf(const Object& object);
    static std::vector<const TypeInfo*> AllTypes();

    // Calls a registered handler by name on a component or data asset, as a bound button would.
    // False (and a warning) when the type has no such handler or the argument does not fit.
    static bool Invoke(Object& target, std::string_view handler, const HandlerArg& arg = {});

    // Registration entry points keep their tables here; replacing a name replaces its entry.
    static TypeInfo& AddType(std::string name, TypeCategory category, std::type_index type);
    static EnumInfo& AddEnum(std::string name, std::type_index type);
    static void AddAssetType(AssetTypeInfo info);
    // Forgets everything (tests only).
    static void ClearForTests();
};

// Registers the engine's own component types and asset formats; safe to call more than once.
void RegisterEngineTypes();

// ---------------------------------------------------------------------------------------------
// Implementation details below: the templates that turn member pointers into table entries.

namespace reflection_detail {

template <class V>
struct Traits;

template <class V>
HandlerArgKind ArgKindOf() {
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<D, bool>) return HandlerArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return HandlerArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return HandlerArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return HandlerArgKind::String;
    else static_assert(sizeof(D) == 0, "handler arguments are bool, int, float or std::string");
}

template <class V>
HandlerArg ToArg(const V& v) {
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                  std::is_same_v<D, std::string>)
        return HandlerArg(D(v));
    else
        return HandlerArg{};
}

template <class V>
std::remove_cvref_t<V> FromArg(const HandlerArg& arg) {
    using D = std::remove_cvref_t<V>;
    if (const D* d = std::get_if<D>(&arg)) return *d;
    if constexpr (std::is_same_v<D, float>) {
        if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    }
    return D{};
}

template <class T>
bool AssignRef(void* field, Object* target) {
    auto& ref = *static_cast<Ref<T>*>(field);
    if (!target) {
        ref = nullptr;
        return true;
    }
    if (auto* t = dynamic_cast<T*>(target)) {
        ref = t;
        return true;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            if (auto* c = go->GetComponent<T>()) {
                ref = c;
                return true;
            }
        }
    }
    return false;
}

template <class V>
ValueType Make(ValueKind kind) {
    ValueType t;
    t.kind = kind;
    t.type = typeid(V);
    return t;
}

template <class V>
struct Traits {
    static ValueType Describe() {
        if constexpr (std::is_same_v<V, bool>) return Make<V>(ValueKind::Bool);
        else if constexpr (std::is_same_v<V, int>) return Make<V>(ValueKind::Int);
        else if constexpr (std::is_same_v<V, float>) return Make<V>(ValueKind::Float);
        else if constexpr (std::is_same_v<V, std::string>) return Make<V>(ValueKind::String);
        else if constexpr (std::is_same_v<V, Vector2>) return Make<V>(ValueKind::Vector2);
        else if constexpr (std::is_same_v<V, Vector3>) return Make<V>(ValueKind::Vector3);
        else if constexpr (std::is_same_v<V, Quaternion>) return Make<V>(ValueKind::Quaternion);
        else if constexpr (std::is_same_v<V, Color>) return Make<V>(ValueKind::Color);
        else if constexpr (std::is_same_v<V, AssetRef>) return Make<V>(ValueKind::AssetKey);
        else if constexpr (std::is_enum_v<V>) {
            ValueType t = Make<V>(ValueKind::Enum);
            t.setEnum = [](void* v, long long x) { *static_cast<V*>(v) = static_cast<V>(x); };
            t.getEnum = [](const void* v) { return static_cast<long long>(*static_cast<const V*>(v)); };
            return t;
        } else {
            static_assert(std::is_class_v<V> && std::is_default_constructible_v<V> && !std::is_base_of_v<Object, V>,
                          "unsupported field type: register it as a plain record, or use Ref<T>");
            return Make<V>(ValueKind::Struct);
        }
    }
};

template <class E>
struct Traits<std::vector<E>> {
    static ValueType Describe() {
        ValueType t = Make<std::vector<E>>(ValueKind::List);
        t.element = &ValueTypeOf<E>();
        t.size = [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); };
        t.resize = [](void* l, std::size_t n) { static_cast<std::vector<E>*>(l)->resize(n); };
        t.at = [](void* l, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; };
        return t;
    }
};

template <class E>
struct Traits<std::optional<E>> {
    static ValueType Describe() {
        ValueType t = Make<std::optional<E>>(ValueKind::Optional);
        t.element = &ValueTypeOf<E>();
        t.emplace = [](void* o) -> void* { return &static_cast<std::optional<E>*>(o)->emplace(); };
        t.reset = [](void* o) { static_cast<std::optional<E>*>(o)->reset(); };
        t.value = [](void* o) -> void* {
            auto& optional = *static_cast<std::optional<E>*>(o);
            return optional ? static_cast<void*>(&*optional) : nullptr;
        };
        return t;
    }
};

template <class T>
struct Traits<Ref<T>> {
    static ValueType Describe() {
        ValueType t;
        t.kind = std::is_same_v<T, GameObject> ? ValueKind::ObjectRef : ValueKind::ComponentRef;
        t.type = typeid(T);
        t.assign = &AssignRef<T>;
        t.target = [](const void* f) -> Object* { return static_cast<const Ref<T>*>(f)->get(); };
        return t;
    }
};

template <class A>
struct Traits<std::shared_ptr<const A>> {
    static ValueType Describe() {
        ValueType t;
        t.kind = ValueKind::AssetPtr;
        t.type = typeid(A);
        t.assignAsset = [](void* f, std::shared_ptr<const void> a) {
            *static_cast<std::shared_ptr<const A>*>(f) = std::static_pointer_cast<const A>(std::move(a));
        };
        return t;
    }
};

// Shared mutable assets (materials, mixer groups) are handed out the same way; every field that
// names the key shares the one value.
template <class A>
struct Traits<std::shared_ptr<A>> {
    static ValueType Describe() {
        ValueType t;
        t.kind = ValueKind::AssetPtr;
        t.type = typeid(std::remove_const_t<A>);
        t.assignAsset = [](void* f, std::shared_ptr<const void> a) {
            *static_cast<std::shared_ptr<A>*>(f) =
                std::const_pointer_cast<std::remove_const_t<A>>(std::static_pointer_cast<const A>(std::move(a)));
        };
        return t;
    }
};

template <class... Args>
struct Traits<UIEvent<Args...>> {
    static ValueType Describe() {
        static_assert(sizeof...(Args) <= 1, "events with more than one argument cannot be bound in content");
        ValueType t;
        t.kind = ValueKind::Event;
        t.type = typeid(UIEvent<Args...>);
        if constexpr (sizeof...(Args) == 1) t.eventArg = ArgKindOf<Args...>();
        t.bind = [](void* f, std::string description, std::function<void(const HandlerArg&)> call, ObjectHandle target) {
            static_cast<UIEvent<Args...>*>(f)->AddPersistentListener(
                std::move(description), [call = std::move(call)](Args... a) {
                    if constexpr (sizeof...(Args) == 1) call(ToArg(a...));
                    else call(HandlerArg{});
                },
                target);
        };
        return t;
    }
};

// A copied event keeps the listeners content bound; those code added belong to the original.
template <class V>
void CopyFieldValue(V& to, const V& from) {
    to = from;
}
template <class... Args>
void CopyFieldValue(UIEvent<Args...>& to, const UIEvent<Args...>& from) {
    to.CopyPersistentListenersFrom(from);
}

// Owners reach their fields through Object* so a field declared on a base class works whatever
// the layout of the derived class.
template <class C>
C* OwnerAs(void* owner) {
    if constexpr (std::is_base_of_v<Object, C>) return dynamic_cast<C*>(static_cast<Object*>(owner));
    else return static_cast<C*>(owner);
}

}  // namespace reflection_detail

template <class V>
const ValueType& ValueTypeOf() {
    static const ValueType type = reflection_detail::Traits<V>::Describe();
    return type;
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_Info(&info) {}

    // A public field. A member of a base class is accepted too (`&Base::speed`).
    template <class V, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, V C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = [] { return &ValueTypeOf<V>(); };
        f.address = [member](void* owner) -> void* {
            C* c = reflection_detail::OwnerAs<C>(owner);
            return c ? static_cast<void*>(&(c->*member)) : nullptr;
        };
        if constexpr (std::is_copy_assignable_v<V>) {
            f.copy = [member](const void* from, void* to) {
                const C* a = reflection_detail::OwnerAs<C>(const_cast<void*>(from));
                C* b = reflection_detail::OwnerAs<C>(to);
                if (a && b) reflection_detail::CopyFieldValue(b->*member, a->*member);
            };
        }
        m_Info->fields.push_back(std::move(f));
        return *this;
    }

    // A field content sets through code (a property with side effects).
    template <class V>
    TypeBuilder& Setter(std::string name, std::function<void(T&, const V&)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = [] { return &ValueTypeOf<V>(); };
        f.makeValue = [] { return std::shared_ptr<void>(std::make_shared<V>()); };
        f.set = [set = std::move(set)](void* owner, const void* value) {
            if (T* t = reflection_detail::OwnerAs<T>(owner)) set(*t, *static_cast<const V*>(value));
        };
        m_Info->fields.push_back(std::move(f));
        return *this;
    }

    // For a type whose setters keep private state: how a copy takes that state over.
    TypeBuilder& CopyState(std::function<void(const T& from, T& to)> copy) {
        static_assert(std::is_base_of_v<Object, T>, "plain records copy through their fields");
        m_Info->copyState = [copy = std::move(copy)](const Object& from, Object& to) {
            const T* a = dynamic_cast<const T*>(&from);
            T* b = dynamic_cast<T*>(&to);
            if (a && b) copy(*a, *b);
        };
        return *this;
    }

    // Content sees the fields and handlers of a registered base type as this type's own.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Base() {
        m_Info->bases.emplace_back(typeid(B));
        return *this;
    }

    // A named handler that content binds to events (a button's click). It may take one argument
    // (bool, int, float or a string), given as a constant by content or passed on by the event.
    template <class R, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Handler(std::string name, R (C::*fn)()) {
        return AddHandler(std::move(name), HandlerArgKind::None, [fn](Object& self, const HandlerArg&) {
            if (C* c = dynamic_cast<C*>(&self)) (c->*fn)();
        });
    }
    template <class R, class C, class A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Handler(std::string name, R (C::*fn)(A)) {
        return AddHandler(std::move(name), reflection_detail::ArgKindOf<A>(), [fn](Object& self, const HandlerArg& arg) {
            if (C* c = dynamic_cast<C*>(&self)) (c->*fn)(reflection_detail::FromArg<A>(arg));
        });
    }
    // A handler written as a function of the object (for overloads or extra work).
    TypeBuilder& Handler(std::string name, std::function<void(T&)> fn) {
        return AddHandler(std::move(name), HandlerArgKind::None, [fn = std::move(fn)](Object& self, const HandlerArg&) {
            if (T* t = dynamic_cast<T*>(&self)) fn(*t);
        });
    }

    TypeInfo& info() const { return *m_Info; }

private:
    TypeBuilder& AddHandler(std::string name, HandlerArgKind arg, std::function<void(Object&, const HandlerArg&)> call) {
        static_assert(std::is_base_of_v<Object, T>, "plain records have no handlers");
        HandlerInfo h;
        h.name = std::move(name);
        h.arg = arg;
        h.call = std::move(call);
        m_Info->handlers.push_back(std::move(h));
        return *this;
    }

    TypeInfo* m_Info;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : m_Info(&info) {}
    EnumBuilder& Value(std::string name, E value) {
        m_Info->values.emplace_back(std::move(name), static_cast<long long>(value));
        return *this;
    }

private:
    EnumInfo* m_Info;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    TypeCategory category = TypeCategory::Struct;
    if constexpr (std::is_base_of_v<Component, T>) category = TypeCategory::Component;
    else if constexpr (std::is_base_of_v<Object, T>) category = TypeCategory::DataAsset;
    TypeInfo& info = AddType(std::move(name), category, typeid(T));
    if constexpr (std::is_base_of_v<Object, T>) {
        info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    }
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.addTo = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    } else if constexpr (std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                         std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
    }
    return TypeBuilder<T>(info);
}

template <class E>
EnumBuilder<E> TypeRegistry::RegisterEnum(std::string name) {
    static_assert(std::is_enum_v<E>);
    return EnumBuilder<E>(AddEnum(std::move(name), typeid(E)));
}

template <class T>
void TypeRegistry::RegisterAsset(std::string name,
                                 std::function<bool(std::string_view json, T& out, ContentError& error)> load) {
    AssetTypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    info.read = [load = std::move(load)](std::string_view json, ContentError& error) -> std::shared_ptr<const void> {
        auto value = std::make_shared<T>();
        if (!load(json, *value, error)) return nullptr;
        return std::shared_ptr<const void>(std::shared_ptr<const T>(std::move(value)));
    };
    AddAssetType(std::move(info));
}

template <class T>
void TypeRegistry::RegisterAssetLoader(
    std::string name, std::function<std::shared_ptr<const T>(std::string_view json, ContentError& error)> load) {
    AssetTypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    info.read = [load = std::move(load)](std::string_view json, ContentError& error) -> std::shared_ptr<const void> {
        return std::shared_ptr<const void>(load(json, error));
    };
    AddAssetType(std::move(info));
}

}  // namespace platform
