#include "platform/content/ContentLoader.h"

#include <cmath>
#include <limits>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

namespace {

std::string Join(const std::string& path, std::string_view field) {
    if (path.empty()) return std::string(field);
    return path + "." + std::string(field);
}

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "boolean";
        case ValueKind::Int: return "integer";
        case ValueKind::Float: return "number";
        case ValueKind::String: return "string";
        case ValueKind::Vector2: return "[x, y]";
        case ValueKind::Vector3: return "[x, y, z]";
        case ValueKind::Quaternion: return "Euler angles [x, y, z] in degrees";
        case ValueKind::Color: return "colour [r, g, b, a] or \"#RRGGBB\"";
        case ValueKind::Enum: return "enum value name";
        case ValueKind::Struct: return "object";
        case ValueKind::List: return "array";
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: return "reference (\"@Path\", an asset key or null)";
        case ValueKind::AssetKey:
        case ValueKind::AssetPtr: return "asset key";
        case ValueKind::Event: return "array of handler bindings";
        case ValueKind::Optional: return "value or null";
    }
    return "value";
}

std::string Expected(ValueKind kind) { return std::string("expected ") + KindName(kind); }

bool ReadFloats(const Json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        const double d = v[i].get<double>();
        if (!std::isfinite(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (v.is_array() && v.size() == 3 ? ReadFloats(v, c, 3) : ReadFloats(v, c, 4)) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// "@Path/To/Node:Type" -> ("Path/To/Node", "Type").
void SplitPath(std::string_view text, std::string_view& path, std::string_view& type) {
    text.remove_prefix(1);
    const auto colon = text.rfind(':');
    path = colon == std::string_view::npos ? text : text.substr(0, colon);
    type = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
}

}  // namespace

bool ReadJsonFile(const std::filesystem::path& path, const std::string& display, Json& out,
                  std::vector<ContentError>& errors) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Files::ReadAll(path, bytes, &error, 16u * 1024u * 1024u)) {
        errors.push_back({display, "", "cannot read the file (" + error + ")"});
        return false;
    }
    out = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        // Parse again through the SAX interface only to learn where it broke.
        struct Where : nlohmann::json_sax<Json> {
            std::size_t at = 0;
            std::string what;
            bool null() override { return true; }
            bool boolean(bool) override { return true; }
            bool number_integer(number_integer_t) override { return true; }
            bool number_unsigned(number_unsigned_t) override { return true; }
            bool number_float(number_float_t, const string_t&) override { return true; }
            bool string(string_t&) override { return true; }
            bool binary(binary_t&) override { return true; }
            bool start_object(std::size_t) override { return true; }
            bool key(string_t&) override { return true; }
            bool end_object() override { return true; }
            bool start_array(std::size_t) override { return true; }
            bool end_array() override { return true; }
            bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
                at = position;
                what = ex.what();
                return false;
            }
        } where;
        Json::sax_parse(bytes.begin(), bytes.end(), &where, nlohmann::detail::input_format_t::json, false);
        errors.push_back({display, "", "not valid JSON near byte " + std::to_string(where.at)});
        return false;
    }
    return true;
}

ContentBuilder::ContentBuilder(Scene& scene, std::string display, ContentServices services,
                               std::vector<ContentError>& errors, std::vector<std::string>& held)
    : m_Scene(scene),
      m_Display(std::move(display)),
      m_Services(std::move(services)),
      m_Errors(errors),
      m_Held(held),
      m_ErrorsAtStart(errors.size()) {}

void ContentBuilder::Error(const std::string& path, std::string message) {
    m_Errors.push_back({m_Display, path, std::move(message)});
}

GameObject* ContentBuilder::BuildTemplate(const Json& doc, Transform* parent, const std::string& rootName,
                                          bool& rootActive) {
    if (!doc.is_object()) {
        Error("", "expected an object describing the template");
        return nullptr;
    }
    GameObject* root = BuildNode(doc, parent, "", Scope{}, true, rootName, rootActive, nullptr);
    ResolvePending();
    return root;
}

bool ContentBuilder::BuildScene(const Json& doc, std::vector<GameObject*>& roots, std::vector<bool>& active,
                                std::vector<bool>& persistent) {
    if (!doc.is_object()) {
        Error("", "expected an object with \"objects\"");
        return false;
    }
    for (const auto& [k, v] : doc.items())
        if (k != "objects" && k != "comment") Error(k, "unknown field");
    const auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        Error("objects", "expected an array of objects");
        return false;
    }
    Scope scope;
    scope.roots = &m_SceneRoots;
    for (std::size_t i = 0; i < it->size(); ++i) {
        bool a = true, p = false;
        const std::string path = Index("objects", i);
        if (!(*it)[i].is_object()) {
            Error(path, "expected an object");
            continue;
        }
        // The roots' own names come from content; a root with no name gets a readable one.
        GameObject* root = BuildNode((*it)[i], nullptr, path, scope, true, "", a, &p);
        if (!root) continue;
        m_SceneRoots.push_back(root);
        active.push_back(a);
        persistent.push_back(p);
    }
    ResolvePending();
    roots = m_SceneRoots;
    return ok();
}

std::unique_ptr<Object> ContentBuilder::BuildData(const Json& doc) {
    if (!doc.is_object()) {
        Error("", "expected an object");
        return nullptr;
    }
    const auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        Error("type", "expected the name of a data-asset type");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(t->get_ref<const std::string&>());
    if (!type || type->category != TypeCategory::DataAsset || !type->create) {
        Error("type", "unknown data-asset type \"" + t->get<std::string>() + "\"");
        return nullptr;
    }
    std::unique_ptr<Object> object = type->create();
    Scope scope;
    scope.allowPaths = false;
    ReadFields(doc, *type, static_cast<void*>(object.get()), "", scope, true);
    ResolvePending();
    if (!ok()) return nullptr;
    return object;
}

GameObject* ContentBuilder::BuildNode(const Json& node, Transform* parent, const std::string& path, Scope scope,
                                      bool isRoot, const std::string& rootName, bool& active, bool* persistent) {
    static const char* const kNodeFields[] = {"name",       "tag",      "layer",    "active",  "position", "rotation",
                                              "scale",      "components", "children", "template", "persistent", "comment"};
    for (const auto& [k, v] : node.items()) {
        bool known = false;
        for (const char* f : kNodeFields) known = known || k == f;
        if (!known) Error(Join(path, k), "unknown field");
    }

    std::string name = rootName;
    if (const auto n = node.find("name"); n != node.end()) {
        if (!n->is_string()) Error(Join(path, "name"), Expected(ValueKind::String));
        else if (name.empty() || !isRoot || scope.roots) name = n->get<std::string>();
    }
    if (name.empty()) name = "GameObject";

    GameObject* go = nullptr;
    if (const auto t = node.find("template"); t != node.end()) {
        // A nested template: another asset's tree, with this node's name, placement and flags.
        if (!t->is_string()) {
            Error(Join(path, "template"), Expected(ValueKind::AssetKey));
            return nullptr;
        }
        const std::string key = t->get<std::string>();
        if (!Content::IsSafeKey(key)) {
            Error(Join(path, "template"), "refused key \"" + key + "\": it would leave the content folder");
            return nullptr;
        }
        if (!m_Services.exists(key)) {
            Error(Join(path, "template"), "unknown asset key \"" + key + "\"");
            return nullptr;
        }
        std::vector<ContentError> nested;
        bool nestedActive = true;
        go = m_Services.instantiate(key, parent, nestedActive, nested);
        if (!go) {
            Error(Join(path, "template"), "the template \"" + key + "\" could not be built");
            return nullptr;
        }
        if (node.contains("name")) go->name = name;
        if (node.contains("components") || node.contains("children"))
            Error(path, "a template node takes only name, tag, layer, active, placement and persistent");
        // A nested tree keeps the active flag its own content gives, unless this node says.
        active = nestedActive;
    } else {
        go = m_Scene.CreateObject(name, parent);
        // Inactive before anything is added: the components wake only once their fields are set.
        go->SetActive(false);
    }

    if (const auto v = node.find("tag"); v != node.end()) {
        if (v->is_string()) go->tag = v->get<std::string>();
        else Error(Join(path, "tag"), Expected(ValueKind::String));
    }
    if (const auto v = node.find("layer"); v != node.end()) {
        if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() <= 31)
            go->layer = v->get<int>();
        else
            Error(Join(path, "layer"), "expected an integer from 0 to 31");
    }
    bool selfActive = node.contains("template") ? active : true;
    if (const auto v = node.find("active"); v != node.end()) {
        if (v->is_boolean()) selfActive = v->get<bool>();
        else Error(Join(path, "active"), Expected(ValueKind::Bool));
    }
    if (const auto v = node.find("persistent"); v != node.end()) {
        if (!v->is_boolean()) Error(Join(path, "persistent"), Expected(ValueKind::Bool));
        else if (!persistent) Error(Join(path, "persistent"), "only the root objects of a scene can be persistent");
        else *persistent = v->get<bool>();
    }
    Transform& tr = go->transform();
    if (const auto v = node.find("position"); v != node.end()) {
        float f[3];
        if (ReadFloats(*v, f, 3)) tr.localPosition = {f[0], f[1], f[2]};
        else Error(Join(path, "position"), Expected(ValueKind::Vector3));
    }
    if (const auto v = node.find("rotation"); v != node.end()) {
        float f[3];
        if (ReadFloats(*v, f, 3)) tr.localRotation = QuaternionEuler(f[0], f[1], f[2]);
        else Error(Join(path, "rotation"), Expected(ValueKind::Quaternion));
    }
    if (const auto v = node.find("scale"); v != node.end()) {
        float f[3];
        if (ReadFloats(*v, f, 3)) tr.localScale = {f[0], f[1], f[2]};
        else Error(Join(path, "scale"), Expected(ValueKind::Vector3));
    }

    Scope own = scope;
    if (isRoot && !scope.roots) own.root = go;

    if (const auto cs = node.find("components"); cs != node.end()) {
        if (!cs->is_array()) {
            Error(Join(path, "components"), "expected an array of components");
        } else {
            std::vector<Component*> added;
            for (std::size_t i = 0; i < cs->size(); ++i)
                ReadComponent((*cs)[i], *go, Index(Join(path, "components"), i), own, added);
        }
    }
    if (const auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array()) {
            Error(Join(path, "children"), "expected an array of objects");
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                const std::string childPath = Index(Join(path, "children"), i);
                if (!(*ch)[i].is_object()) {
                    Error(childPath, "expected an object");
                    continue;
                }
                bool childActive = true;
                GameObject* child = BuildNode((*ch)[i], &tr, childPath, own, false, "", childActive, nullptr);
                if (child) child->SetActive(childActive);
            }
        }
    }
    active = selfActive;
    return go;
}

void ContentBuilder::ReadComponent(const Json& c, GameObject& go, const std::string& path, Scope scope,
                                   std::vector<Component*>& added) {
    if (!c.is_object()) {
        Error(path, "expected an object with \"type\"");
        return;
    }
    const auto t = c.find("type");
    if (t == c.end() || !t->is_string()) {
        Error(Join(path, "type"), "expected the name of a component type");
        return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->category != TypeCategory::Component) {
        Error(Join(path, "type"), "unknown component \"" + typeName + "\"");
        return;
    }
    // A component some other component already added (a RectTransform that a widget asks for)
    // is configured rather than doubled.
    Component* component = nullptr;
    for (const auto& existing : go.components())
        if (std::type_index(typeid(*existing)) == type->type &&
            std::find(added.begin(), added.end(), existing.get()) == added.end())
            component = existing.get();
    if (!component) {
        if (!type->addTo) {
            Error(Join(path, "type"), "the component \"" + typeName + "\" cannot be created (abstract)");
            return;
        }
        component = type->addTo(go);
    }
    added.push_back(component);
    if (m_Services.componentCounts) ++(*m_Services.componentCounts)[typeName];
    if (const auto e = c.find("enabled"); e != c.end()) {
        if (e->is_boolean()) component->SetEnabled(e->get<bool>());
        else Error(Join(path, "enabled"), Expected(ValueKind::Bool));
    }
    ReadFields(c, *type, static_cast<void*>(static_cast<Object*>(component)), path, scope, true);
}

void ContentBuilder::ReadFields(const Json& obj, const TypeInfo& type, void* owner, const std::string& path,
                                Scope scope, bool skipReserved) {
    for (const auto& [k, v] : obj.items()) {
        if (skipReserved && (k == "type" || k == "enabled" || k == "comment")) continue;
        const std::string fieldPath = Join(path, k);
        const FieldInfo* field = type.FindField(k);
        if (!field) {
            Error(fieldPath, "unknown field of " + type.name);
            continue;
        }
        const ValueType& vt = *field->valueType();
        if (field->address) {
            void* dst = field->address(owner);
            if (dst) ReadValue(v, vt, dst, fieldPath, scope);
        } else if (field->makeValue && field->set) {
            std::shared_ptr<void> value = field->makeValue();
            const std::size_t before = m_Errors.size();
            ReadValue(v, vt, value.get(), fieldPath, scope);
            if (m_Errors.size() == before) m_Setters.push_back({field, owner, std::move(value)});
        }
    }
}

void ContentBuilder::ReadValue(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (v.is_boolean()) *static_cast<bool*>(dst) = v.get<bool>();
            else Error(path, Expected(type.kind));
            return;
        case ValueKind::Int:
            if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
                v.get<long long>() <= std::numeric_limits<int>::max())
                *static_cast<int*>(dst) = v.get<int>();
            else if (v.is_number_unsigned())
                Error(path, "integer out of range");
            else
                Error(path, Expected(type.kind));
            return;
        case ValueKind::Float:
            if (v.is_number()) *static_cast<float*>(dst) = v.get<float>();
            else Error(path, Expected(type.kind));
            return;
        case ValueKind::String:
            if (v.is_string()) *static_cast<std::string*>(dst) = v.get<std::string>();
            else Error(path, Expected(type.kind));
            return;
        case ValueKind::Vector2: {
            float f[2];
            if (ReadFloats(v, f, 2)) *static_cast<Vector2*>(dst) = {f[0], f[1]};
            else Error(path, Expected(type.kind));
            return;
        }
        case ValueKind::Vector3: {
            float f[3];
            if (ReadFloats(v, f, 3)) *static_cast<Vector3*>(dst) = {f[0], f[1], f[2]};
            else Error(path, Expected(type.kind));
            return;
        }
        case ValueKind::Quaternion: {
            float f[3];
            if (ReadFloats(v, f, 3)) *static_cast<Quaternion*>(dst) = QuaternionEuler(f[0], f[1], f[2]);
            else Error(path, Expected(type.kind));
            return;
        }
        case ValueKind::Color:
            if (!ReadColor(v, *static_cast<Color*>(dst))) Error(path, Expected(type.kind));
            return;
        case ValueKind::Enum: {
            const EnumInfo* e = TypeRegistry::FindEnum(type.type);
            if (!e) {
                Error(path, "the enum of this field is not registered");
                return;
            }
            if (v.is_string()) {
                if (const long long* x = e->Find(v.get_ref<const std::string&>())) {
                    type.setEnum(dst, *x);
                    return;
                }
            } else if (v.is_number_integer() && e->NameOf(v.get<long long>())) {
                type.setEnum(dst, v.get<long long>());
                return;
            }
            std::string names;
            for (const auto& [n, x] : e->values) names += (names.empty() ? "" : ", ") + n;
            Error(path, "expected a value of " + e->name + " (" + names + ")");
            return;
        }
        case ValueKind::Struct: {
            const TypeInfo* s = TypeRegistry::Find(type.type);
            if (!s || s->category != TypeCategory::Struct) {
                Error(path, "the record type of this field is not registered");
                return;
            }
            if (!v.is_object()) {
                Error(path, "expected an object (" + s->name + ")");
                return;
            }
            ReadFields(v, *s, dst, path, scope, false);
            return;
        }
        case ValueKind::List: {
            if (!v.is_array()) {
                Error(path, Expected(type.kind));
                return;
            }
            type.resize(dst, v.size());
            for (std::size_t i = 0; i < v.size(); ++i) ReadValue(v[i], *type.element, type.at(dst, i), Index(path, i), scope);
            return;
        }
        case ValueKind::Optional:
            if (v.is_null()) type.reset(dst);
            else ReadValue(v, *type.element, type.emplace(dst), path, scope);
            return;
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            if (v.is_null()) {
                type.assign(dst, nullptr);
                return;
            }
            if (!v.is_string()) {
                Error(path, Expected(type.kind));
                return;
            }
            const std::string& text = v.get_ref<const std::string&>();
            if (!text.empty() && text[0] == '@') {
                if (!scope.allowPaths) {
                    Error(path, "a data asset cannot refer to objects by path; use an asset key");
                    return;
                }
                m_Refs.push_back({dst, &type, text, path, scope});
                return;
            }
            if (text.empty()) {
                type.assign(dst, nullptr);
                return;
            }
            if (!Content::IsSafeKey(text)) {
                Error(path, "refused key \"" + text + "\": it would leave the content folder");
                return;
            }
            if (!m_Services.exists(text)) {
                Error(path, "unknown asset key \"" + text + "\"");
                return;
            }
            std::vector<ContentError> nested;
            LoadedAsset* asset = m_Services.load(text, nested);
            if (!asset) {
                Error(path, "the asset \"" + text + "\" failed to load");
                return;
            }
            m_Held.push_back(text);
            if (!type.assign(dst, asset->object())) Error(path, "the asset \"" + text + "\" is not of the field's type");
            return;
        }
        case ValueKind::AssetKey: {
            auto& ref = *static_cast<AssetRef*>(dst);
            if (v.is_null()) {
                ref.key.clear();
                return;
            }
            if (!v.is_string()) {
                Error(path, Expected(type.kind));
                return;
            }
            const std::string& key = v.get_ref<const std::string&>();
            if (key.empty()) {
                ref.key.clear();
                return;
            }
            if (!Content::IsSafeKey(key)) Error(path, "refused key \"" + key + "\": it would leave the content folder");
            else if (!m_Services.exists(key)) Error(path, "unknown asset key \"" + key + "\"");
            else ref.key = key;
            return;
        }
        case ValueKind::AssetPtr: {
            if (v.is_null()) {
                type.assignAsset(dst, nullptr);
                return;
            }
            if (v.is_object()) {
                // Written in place: read by the format's own reader, shared by nobody else.
                const AssetTypeInfo* format = TypeRegistry::FindAssetType(type.type);
                if (!format) {
                    Error(path, "this field's asset format is not registered");
                    return;
                }
                std::string why;
                auto value = format->load(v.dump(), why);
                if (!value) {
                    Error(path, why.empty() ? "the " + format->name + " could not be read" : why);
                    return;
                }
                type.assignAsset(dst, std::move(value));
                return;
            }
            if (!v.is_string()) {
                Error(path, Expected(type.kind));
                return;
            }
            const std::string& key = v.get_ref<const std::string&>();
            if (!Content::IsSafeKey(key)) {
                Error(path, "refused key \"" + key + "\": it would leave the content folder");
                return;
            }
            if (!m_Services.exists(key)) {
                Error(path, "unknown asset key \"" + key + "\"");
                return;
            }
            std::vector<ContentError> nested;
            LoadedAsset* asset = m_Services.load(key, nested);
            if (!asset) {
                Error(path, "the asset \"" + key + "\" failed to load");
                return;
            }
            m_Held.push_back(key);
            if (asset->assetType != type.type) {
                Error(path, "the asset \"" + key + "\" is not of the field's type");
                return;
            }
            type.assignAsset(dst, asset->asset);
            return;
        }
        case ValueKind::Event: {
            if (!scope.allowPaths) {
                Error(path, "events cannot be bound in a data asset");
                return;
            }
            if (!v.is_array()) {
                Error(path, Expected(type.kind));
                return;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string p = Index(path, i);
                if (!v[i].is_object()) {
                    Error(p, "expected {\"target\": \"@Path\", \"handler\": \"Name\"}");
                    continue;
                }
                m_Binds.push_back({dst, &type, v[i], p, scope, m_Display});
            }
            return;
        }
    }
}

Object* ContentBuilder::ResolvePath(const std::string& text, const std::string& path, Scope scope) {
    std::string_view nodePath, typeName;
    SplitPath(text, nodePath, typeName);
    GameObject* target = nullptr;
    if (scope.roots) {
        // In a scene the first name picks a root object.
        const auto slash = nodePath.find('/');
        const std::string_view first = nodePath.substr(0, slash);
        for (GameObject* r : *scope.roots)
            if (r->name == first) {
                target = r;
                break;
            }
        if (target && slash != std::string_view::npos) {
            Transform* t = target->transform().Find(nodePath.substr(slash + 1));
            target = t ? &t->gameObject() : nullptr;
        }
    } else if (scope.root) {
        if (nodePath.empty()) {
            target = scope.root;
        } else {
            Transform* t = scope.root->transform().Find(nodePath);
            target = t ? &t->gameObject() : nullptr;
        }
    }
    if (!target) {
        Error(path, "dangling reference \"" + text + "\"");
        return nullptr;
    }
    if (typeName.empty()) return target;
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isInstance) {
        Error(path, "unknown component \"" + std::string(typeName) + "\" in \"" + text + "\"");
        return nullptr;
    }
    for (const auto& c : target->components())
        if (type->isInstance(*c)) return c.get();
    Error(path, "dangling reference \"" + text + "\": the object has no " + std::string(typeName));
    return nullptr;
}

void ContentBuilder::ResolvePending() {
    for (const PendingRef& r : m_Refs) {
        Object* target = ResolvePath(r.text, r.path, r.scope);
        if (target && !r.type->assign(r.field, target))
            Error(r.path, "\"" + r.text + "\" does not name an object of the field's type");
    }
    m_Refs.clear();

    for (const PendingBind& b : m_Binds) {
        const Json& j = b.binding;
        for (const auto& [k, v] : j.items())
            if (k != "target" && k != "handler" && k != "arg") Error(Join(b.path, k), "unknown field");
        const auto target = j.find("target");
        const auto handler = j.find("handler");
        if (target == j.end() || !target->is_string() || target->get_ref<const std::string&>().rfind('@', 0) != 0) {
            Error(Join(b.path, "target"), "expected a reference \"@Path\"");
            continue;
        }
        if (handler == j.end() || !handler->is_string()) {
            Error(Join(b.path, "handler"), "expected the name of a handler");
            continue;
        }
        Object* o = ResolvePath(target->get<std::string>(), Join(b.path, "target"), b.scope);
        if (!o) continue;
        // "Type.Handler" picks the component; a bare name takes the first component that has it.
        std::string name = handler->get<std::string>();
        std::string typeName;
        if (const auto dot = name.find('.'); dot != std::string::npos) {
            typeName = name.substr(0, dot);
            name = name.substr(dot + 1);
        }
        std::vector<Object*> candidates;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            for (const auto& c : go->components()) candidates.push_back(c.get());
        } else {
            candidates.push_back(o);
        }
        Object* self = nullptr;
        const HandlerInfo* h = nullptr;
        const TypeInfo* selfType = nullptr;
        for (Object* c : candidates) {
            const TypeInfo* t = TypeRegistry::TypeOf(*c);
            if (!t || (!typeName.empty() && t->name != typeName && !(TypeRegistry::Find(typeName) &&
                                                                      TypeRegistry::Find(typeName)->isInstance(*c))))
                continue;
            if (const HandlerInfo* found = t->FindHandler(name)) {
                self = c;
                h = found;
                selfType = t;
                break;
            }
        }
        if (!h) {
            Error(Join(b.path, "handler"), "no handler \"" + handler->get<std::string>() + "\" on \"" +
                                               target->get<std::string>() + "\"");
            continue;
        }
        HandlerArg constant;
        bool hasConstant = false;
        if (const auto a = j.find("arg"); a != j.end()) {
            hasConstant = true;
            switch (h->arg) {
                case HandlerArgKind::Bool:
                    if (a->is_boolean()) constant = a->get<bool>();
                    else hasConstant = false;
                    break;
                case HandlerArgKind::Int:
                    if (a->is_number_integer()) constant = a->get<int>();
                    else hasConstant = false;
                    break;
                case HandlerArgKind::Float:
                    if (a->is_number()) constant = a->get<float>();
                    else hasConstant = false;
                    break;
                case HandlerArgKind::String:
                    if (a->is_string()) constant = a->get<std::string>();
                    else hasConstant = false;
                    break;
                case HandlerArgKind::None: hasConstant = false; break;
            }
            if (!hasConstant) {
                Error(Join(b.path, "arg"), "the handler " + selfType->name + "." + name + " does not take this argument");
                continue;
            }
        } else if (h->arg != HandlerArgKind::None && h->arg != b.type->eventArg) {
            Error(Join(b.path, "arg"), "the handler " + selfType->name + "." + name + " needs an argument");
            continue;
        }
        // A copy of the call, not the table entry: registering again must not leave bindings dangling.
        auto call = h->call;
        Ref<Object> selfRef(self);
        const std::string description = selfType->name + "." + name;
        b.type->bind(
            b.field, description,
            [call, selfRef, hasConstant, constant](const HandlerArg& fromEvent) {
                if (Object* s = selfRef.get()) call(*s, hasConstant ? constant : fromEvent);
            },
            self->handle());
    }
    m_Binds.clear();

    for (const PendingSetter& s : m_Setters) s.field->set(s.owner, s.value.get());
    m_Setters.clear();
}

}  // namespace platform
