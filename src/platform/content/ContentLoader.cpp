/*
 * Turns parsed content JSON into object trees, scenes, records and data assets, led by the field
 * tables in TypeRegistry instead of code for each type. A build has two passes: the first creates
 * objects and writes values as it walks the JSON, while references, event bindings and fields set
 * through a function are queued. ResolvePending then works through those queues once the whole
 * tree exists. Faults go into an error list and reading carries on where it can, so one build may
 * report several. Other assets are reached through ContentServices, which may start further
 * builds, so two counters bound that recursion.
 */
#include "platform/content/ContentLoader.h"

#include <algorithm>
#include <limits>

#include "platform/Files.h"
#include "platform/content/JsonRead.h"

namespace platform {

namespace {

// Builds start inside one another: a template nesting a template, a field naming an asset not
// loaded yet. Each first load recurses through the catalogue, and an asset loaded that way builds its
// own tree from the top, so neither a tree's depth nor the length of a chain of files bounds the stack
// alone. These count the builds and the objects under construction on this thread (the main thread);
// both are back to zero whenever no build is running.
thread_local std::size_t t_BuildsUnderWay = 0;
// Raised once per BuildNode call on the stack, so it adds up the open levels of all the builds in
// progress, not just those of the innermost one.
thread_local std::size_t t_LevelsUnderWay = 0;

// Counts one more of something for as long as it lives.
class UnderWay {
public:
    // Tying the count to a scope lowers it again on early returns and when an exception unwinds
    // the build.
    explicit UnderWay(std::size_t& count) : m_Count(count) { ++m_Count; }
    ~UnderWay() { --m_Count; }
    // A copy would lower the count a second time when it died.
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;

private:
    std::size_t& m_Count;
};

// These phrases complete "expected ..." in error messages. They describe what content writes,
// which may differ from what the field holds: a Quaternion is written as three angles, not four
// components.
const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "true or false";
        case ValueKind::Int: return "a whole number";
        case ValueKind::Float: return "a number";
        case ValueKind::String: return "a string";
        case ValueKind::Vector2: return "[x, y]";
        case ValueKind::Vector3: return "[x, y, z]";
        case ValueKind::Quaternion: return "Euler angles [x, y, z] in degrees";
        case ValueKind::Color: return kColorExpected.data();
        case ValueKind::Enum: return "an enum value name";
        case ValueKind::Struct: return "an object";
        case ValueKind::List: return "an array";
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: return "a reference (\"@Path\", an asset key or null)";
        case ValueKind::AssetKey:
        case ValueKind::AssetPtr: return "an asset key";
        case ValueKind::Event: return "an array of handler bindings";
        case ValueKind::Optional: return "a value or null";
    }
    return "a value";
}

std::string Expected(ValueKind kind, const Json& found) { return ExpectedFound(KindName(kind), found); }

// The plain values: a number, a flag, text, a vector, a colour. False with `why` on a fault.
bool ReadPlain(const Json& v, ValueKind kind, void* dst, std::string& why) {
    // Scratch space for the vector kinds: the field is written once the whole array has been read,
    // so a bad second element leaves the old value untouched instead of half replaced.
    float f[3];
    switch (kind) {
        case ValueKind::Bool:
            // Leaving the switch by break means "wrong JSON type" and gets the shared message at
            // the bottom; the cases that return a reader's result leave the wording of `why` to
            // that reader.
            if (!v.is_boolean()) break;
            *static_cast<bool*>(dst) = v.get<bool>();
            return true;
        case ValueKind::Int: return ReadJsonInt(v, *static_cast<int*>(dst), why);
        case ValueKind::Float: return ReadJsonFloat(v, *static_cast<float*>(dst), why);
        case ValueKind::String:
            if (!v.is_string()) break;
            *static_cast<std::string*>(dst) = v.get<std::string>();
            return true;
        case ValueKind::Vector2:
            if (!ReadJsonFloats(v, f, 2, KindName(kind), why)) return false;
            *static_cast<Vector2*>(dst) = {f[0], f[1]};
            return true;
        case ValueKind::Vector3:
            if (!ReadJsonFloats(v, f, 3, KindName(kind), why)) return false;
            *static_cast<Vector3*>(dst) = {f[0], f[1], f[2]};
            return true;
        case ValueKind::Quaternion:
            if (!ReadJsonFloats(v, f, 3, KindName(kind), why)) return false;
            *static_cast<Quaternion*>(dst) = QuaternionEuler(f[0], f[1], f[2]);
            return true;
        case ValueKind::Color: return ReadJsonColor(v, *static_cast<Color*>(dst), why);
        default: break;
    }
    why = Expected(kind, v);
    return false;
}

// Has to list the kinds ReadPlain handles. ReadValue sends a kind to ReadPlain on this answer
// alone, so one listed here without a case there would be reported as a fault even when the
// content is right.
bool IsPlain(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::Float:
        case ValueKind::String:
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Quaternion:
        case ValueKind::Color: return true;
        default: return false;
    }
}

// A constant argument content gives a handler; false when it does not fit the handler.
bool ReadHandlerArg(const Json& a, HandlerArgKind kind, HandlerArg& out, std::string& why) {
    // Two sorts of refusal come out of here. A break means the JSON type does not match the
    // handler, and `why` is emptied so that ResolveBinding words the message with the handler's
    // name; a number refused by its reader keeps the reason given there.
    switch (kind) {
        case HandlerArgKind::Bool:
            if (!a.is_boolean()) break;
            out = a.get<bool>();
            return true;
        case HandlerArgKind::Int: {
            int i = 0;
            // Tested before the reader is called, so that a string such as "3" counts as an
            // argument the handler does not take, not as a badly written number.
            if (!a.is_number()) break;
            if (!ReadJsonInt(a, i, why)) return false;
            out = i;
            return true;
        }
        case HandlerArgKind::Float: {
            float f = 0;
            if (!a.is_number()) break;
            if (!ReadJsonFloat(a, f, why)) return false;
            out = f;
            return true;
        }
        case HandlerArgKind::String:
            if (!a.is_string()) break;
            out = a.get<std::string>();
            return true;
        // A handler without a parameter refuses whatever constant content gives it.
        case HandlerArgKind::None: break;
    }
    why.clear();
    return false;
}

// "@Path/To/Node:Type" -> ("Path/To/Node", "Type").
void SplitPath(std::string_view text, std::string_view& path, std::string_view& type) {
    // Drops the "@", so the text must not be empty; the callers have checked for the sign before a
    // path gets this far. Both results are views into the caller's string and last no longer than
    // it does.
    text.remove_prefix(1);
    // The last colon divides the text, so "@A:B/C:Door" gives the path "A:B/C" and the type
    // "Door". With no colon the type stays empty, which ResolvePath takes as a wish for the object
    // itself.
    const auto colon = text.rfind(':');
    path = colon == std::string_view::npos ? text : text.substr(0, colon);
    type = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
}

}  // namespace

// Counts the transform itself along with its ancestors: null gives 0, a root 1 and its child 2. A
// node built under `t` is therefore at ObjectDepth(t) + 1.
std::size_t ObjectDepth(const Transform* t) {
    std::size_t depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

bool ReadJsonFile(const std::filesystem::path& path, const std::string& display, Json& out,
                  std::vector<ContentError>& errors) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Files::ReadAll(path, bytes, &error, 16u * 1024u * 1024u)) {
        errors.push_back({display, "", "cannot read the file (" + error + ")"});
        return false;
    }
    // The file's display name goes in beforehand, because the parser is given just the text and
    // cannot know where it came from.
    ContentError fault{display, "", ""};
    if (ParseContentJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out, fault))
        return true;
    errors.push_back(std::move(fault));
    return false;
}

// The counter is per thread, so this answers for the calling thread alone; zero means no build is
// running on it.
std::size_t ContentBuilder::BuildsUnderWay() { return t_BuildsUnderWay; }

namespace {

// Whether a value of this type, as content writes it, comes out the same in a copy. `depth`
// guards records that contain themselves.
bool ValueCopies(const Json& v, const ValueType& type, int depth) {
    // No is the cautious answer: a value nested this deeply is not vouched for.
    if (depth > 32) return false;
    switch (type.kind) {
        // A binding captures its target object and handler when it is made, so a copied event
        // would still call into the tree it was copied from.
        case ValueKind::Event: return false;
        // An asset written in place (a prop's material) is shared by the copies as a named one is:
        // assets are shared by contract, and whoever changes one object alone takes a private copy
        // first (MeshRenderer::material()).
        case ValueKind::AssetPtr: return true;
        case ValueKind::List:
            // A value of the wrong shape is no reason to doubt a copy; ReadList reports it when
            // the document is built.
            if (!v.is_array() || !type.element) return true;
            for (const auto& e : v)
                if (!ValueCopies(e, *type.element, depth + 1)) return false;
            return true;
        case ValueKind::Optional: return v.is_null() || !type.element || ValueCopies(v, *type.element, depth + 1);
        case ValueKind::Struct: {
            const TypeInfo* record = TypeRegistry::Find(type.type);
            if (!record || !v.is_object()) return true;
            for (const auto& [k, fv] : v.items()) {
                const FieldInfo* f = record->FindField(k);
                // A name the record does not have is passed over, since ReadFields reports it as
                // an error during the build.
                if (!f) continue;
                // Stricter than the rule for a component's own fields: a record member set through
                // code fails outright, because HasCopyState is asked about component types and not
                // about records.
                if (!f->address || !f->copy || !ValueCopies(fv, *f->valueType(), depth + 1)) return false;
            }
            return true;
        }
        default: return true;
    }
}

// A base class that takes its state over in a copy speaks for the types derived from it. The
// comparison with `type` stops a type listed as its own base, and the depth limit ends longer
// circles.
bool HasCopyState(const TypeInfo& type, int depth = 0) {
    if (type.copyState) return true;
    if (depth > 16) return false;
    for (const auto& b : type.bases)
        if (const TypeInfo* base = TypeRegistry::Find(b); base && base != &type && HasCopyState(*base, depth + 1))
            return true;
    return false;
}

// Judges the JSON alone, without building anything, and stops at the first part that a copy might
// not carry over.
bool NodeCopies(const Json& node, const std::function<bool(const std::string&)>& nestedCopies, std::size_t depth) {
    if (!node.is_object() || depth > ContentBuilder::kMaxObjectDepth) return false;
    // The answer for a nested template is the answer of the asset it names. The node's own
    // components and children are not looked at, because BuildNested reports them as an error on
    // such a node.
    if (const auto t = node.find("template"); t != node.end())
        return t->is_string() && nestedCopies(t->get_ref<const std::string&>());
    if (const auto cs = node.find("components"); cs != node.end() && cs->is_array()) {
        for (const auto& c : *cs) {
            const auto t = c.find("type");
            if (t == c.end() || !t->is_string()) return false;
            const TypeInfo* type = TypeRegistry::Find(t->get_ref<const std::string&>());
            // Nothing is known about the fields of an unregistered type, so the answer is no. The
            // same holds for an unknown field below.
            if (!type) return false;
            for (const auto& [k, v] : c.items()) {
                // These three keys are handled outside the field table, as in ReadFields, and
                // would otherwise fail the lookup below.
                if (k == "type" || k == "enabled" || k == "comment") continue;
                const FieldInfo* f = type->FindField(k);
                if (!f) return false;
                if (!f->address) {
                    // Set through code: only a type that says how a copy takes that state over.
                    if (!HasCopyState(*type)) return false;
                } else if (!f->copy) {
                    return false;
                }
                if (!ValueCopies(v, *f->valueType(), 0)) return false;
            }
        }
    }
    if (const auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (const auto& child : *ch)
            if (!NodeCopies(child, nestedCopies, depth + 1)) return false;
    return true;
}

}  // namespace

// The caller supplies the verdict on nested templates by key, so this needs neither the catalogue
// nor a scene.
bool ContentBuilder::CopiesFaithfully(const Json& doc, const std::function<bool(const std::string&)>& nestedCopies) {
    return NodeCopies(doc, nestedCopies, 0);
}

// The number of errors already in the list is noted at the start, so faults from this build can be
// told from those an earlier one left in the same list.
ContentBuilder::ContentBuilder(Scene& scene, std::string display, ContentServices services,
                               std::vector<ContentError>& errors, std::vector<std::string>& held)
    : m_Scene(scene),
      m_Display(std::move(display)),
      m_Services(std::move(services)),
      m_Errors(errors),
      m_Held(held),
      m_ErrorsAtStart(errors.size()) {}

// Records the fault and returns; it does not stop the build. The caller has to return or continue
// by itself when the value cannot be used.
void ContentBuilder::Error(const std::string& path, std::string message) {
    m_Errors.push_back({m_Display, ShortenField(path), std::move(message)});
}

// A non-null root does not mean the build went well: null comes back when the document is not an
// object or the root is a nested template that failed, while other faults show up just in the
// error list. The flag content wants for the root goes into `rootActive` for the caller to apply.
GameObject* ContentBuilder::BuildTemplate(const Json& doc, Transform* parent, const std::string& rootName,
                                          bool& rootActive) {
    if (!doc.is_object()) {
        Error("", ExpectedFound("an object describing the template", doc));
        return nullptr;
    }
    // Counted before the first node is read, so that assets this tree asks for see the build in
    // MayNestAnotherBuild.
    const UnderWay underWay(t_BuildsUnderWay);
    // The level carries on from the parent: under a parent at level 3 the new root is at level 4.
    // A nested tree thus shares the depth limit with the tree it hangs in.
    GameObject* root = BuildNode(doc, parent, "", Scope{}, ObjectDepth(parent) + 1, true, rootName, rootActive, nullptr);
    ResolvePending();
    return root;
}

// Entry i of the three lists describes the same root, and a root that fails adds to none of them.
// `active` and `persistent` are appended to while `roots` is replaced, so those two must arrive
// empty for the indices to agree.
bool ContentBuilder::BuildScene(const Json& doc, std::vector<GameObject*>& roots, std::vector<bool>& active,
                                std::vector<bool>& persistent) {
    if (!doc.is_object()) {
        Error("", ExpectedFound("an object with \"objects\"", doc));
        return false;
    }
    // "renderSettings" is let through without being read here.
    for (const auto& [k, v] : doc.items())
        if (k != "objects" && k != "comment" && k != "renderSettings") Error(k, "unknown field");
    const auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        Error("objects", it == doc.end() ? "missing, expected an array of objects"
                                         : ExpectedFound("an array of objects", *it));
        return false;
    }
    const UnderWay underWay(t_BuildsUnderWay);
    Scope scope;
    // The scope holds the address of the list, not a copy, and the list fills up as the loop runs.
    // When the pending paths are resolved after the loop, a root can therefore refer to one that
    // comes later in the file.
    scope.roots = &m_SceneRoots;
    for (std::size_t i = 0; i < it->size(); ++i) {
        bool a = true, p = false;
        const std::string path = IndexField("objects", i);
        if (!(*it)[i].is_object()) {
            // A bad root is skipped and the ones after it are still built, so their faults are
            // reported in the same run.
            Error(path, ExpectedFound("an object", (*it)[i]));
            continue;
        }
        // The roots' own names come from content; a root with no name gets a readable one.
        GameObject* root = BuildNode((*it)[i], nullptr, path, scope, 1, true, "", a, &p);
        if (!root) continue;
        m_SceneRoots.push_back(root);
        active.push_back(a);
        persistent.push_back(p);
    }
    ResolvePending();
    // Handed over even when errors were found; the return value tells the caller whether the build
    // is good, and the roots that were made are still theirs to deal with.
    roots = m_SceneRoots;
    return ok();
}

// Fills a record that belongs to the caller. `dst` must stay where it is until this returns, since
// queued fields are written through it at the end.
void ContentBuilder::ReadRecord(const Json& v, const ValueType& type, void* dst, const std::string& path) {
    const UnderWay underWay(t_BuildsUnderWay);
    Scope scope;
    // There is no tree to search, so "@" references and event bindings are refused and other
    // objects can be named by asset key alone.
    scope.allowPaths = false;
    ReadValue(v, type, dst, path, scope);
    ResolvePending();
}

std::unique_ptr<Object> ContentBuilder::BuildData(const Json& doc) {
    if (!doc.is_object()) {
        Error("", ExpectedFound("an object", doc));
        return nullptr;
    }
    const auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        Error("type", t == doc.end() ? "missing, expected the name of a data-asset type"
                                     : ExpectedFound("the name of a data-asset type", *t));
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(t->get_ref<const std::string&>());
    // The type must be known, be a data asset and be creatable. A component's name fails here even
    // though the registry has it.
    if (!type || type->category != TypeCategory::DataAsset || !type->create) {
        Error("type", "unknown data-asset type \"" + t->get<std::string>() + "\"");
        return nullptr;
    }
    const UnderWay underWay(t_BuildsUnderWay);
    std::unique_ptr<Object> object = type->create();
    Scope scope;
    scope.allowPaths = false;
    ReadFields(doc, *type, static_cast<void*>(object.get()), "", scope, true);
    // Must come before the check below: the queued setters hold a raw pointer to the object, which
    // is destroyed if that check fails.
    ResolvePending();
    // Unlike a template, a data asset with a single fault is thrown away whole.
    if (!ok()) return nullptr;
    return object;
}

bool ContentBuilder::CheckKey(const std::string& key, const std::string& path) {
    // The form of the key is checked before the catalogue is asked, so a key such as "../x" is
    // refused without a lookup.
    if (!Content::IsSafeKey(key)) {
        Error(path, "refused key \"" + key + "\": it would leave the content folder");
        return false;
    }
    if (!m_Services.exists(key)) {
        Error(path, "unknown asset key \"" + key + "\"");
        return false;
    }
    return true;
}

// Asked before a service call that may start another build. The build asking is already in the
// count, so once kMaxNestedBuilds are running the next one is refused.
bool ContentBuilder::MayNestAnotherBuild(const std::string& path) {
    if (t_BuildsUnderWay >= kMaxNestedBuilds) {
        Error(path, "expected assets that build each other at most " + std::to_string(kMaxNestedBuilds) +
                        " deep, found more");
        return false;
    }
    // The nested build may need a whole tree's depth of its own; refusing here, rather than deep inside
    // it, keeps the fault with the asset that asked for one build too many.
    if (t_LevelsUnderWay > kMaxObjectDepth) {
        // The message says twice the limit because at most kMaxObjectDepth levels are open when a
        // build is let in, and that build may add as many again at most. With a limit of 10, say,
        // the stack could hold 20 levels.
        Error(path, "expected assets that build each other to nest at most " + std::to_string(2 * kMaxObjectDepth) +
                        " levels of objects in all, found more");
        return false;
    }
    return true;
}

LoadedAsset* ContentBuilder::LoadReferenced(const std::string& key, const std::string& path) {
    if (!CheckKey(key, path) || !MayNestAnotherBuild(path)) return nullptr;
    std::vector<ContentError> nested;  // the catalogue logs the asset's own errors
    LoadedAsset* asset = m_Services.load(key, nested);
    if (!asset) {
        Error(path, "the asset \"" + key + "\" failed to load");
        return nullptr;
    }
    // Noted after the load has succeeded, so a key that failed is not listed as held. A key named
    // by two fields is loaded and listed twice.
    m_Held.push_back(key);
    return asset;
}

GameObject* ContentBuilder::BuildNested(const Json& node, Transform* parent, const std::string& path, bool& active) {
    // BuildNode comes here just for nodes that have a "template" field, so the iterator can be
    // used without a test.
    const auto t = node.find("template");
    const std::string field = JoinField(path, "template");
    if (!t->is_string()) {
        Error(field, Expected(ValueKind::AssetKey, *t));
        return nullptr;
    }
    const std::string key = t->get<std::string>();
    if (!CheckKey(key, field) || !MayNestAnotherBuild(field)) return nullptr;
    std::vector<ContentError> nested;
    bool nestedActive = true;
    GameObject* go = m_Services.instantiate(key, parent, nestedActive, nested);
    if (!go) {
        Error(field, "the template \"" + key + "\" could not be built");
        return nullptr;
    }
    // Reported without giving up: the nested tree is still returned, so BuildNode goes on to check
    // the rest of the node.
    if (node.contains("components") || node.contains("children"))
        Error(path, "a template node takes only name, tag, layer, active, placement and persistent");
    // A nested tree keeps the active flag its own content gives, unless this node says.
    active = nestedActive;
    return go;
}

// Fields that are absent change nothing, so a nested template keeps the placement of its own root
// where the node says nothing. A faulty field is reported and leaves that one part as it was.
void ContentBuilder::ReadPlacement(const Json& node, Transform& tr, const std::string& path) {
    float f[3];
    std::string why;
    if (const auto v = node.find("position"); v != node.end()) {
        if (ReadJsonFloats(*v, f, 3, KindName(ValueKind::Vector3), why)) tr.SetLocalPosition({f[0], f[1], f[2]});
        else Error(JoinField(path, "position"), why);
    }
    if (const auto v = node.find("rotation"); v != node.end()) {
        if (ReadJsonFloats(*v, f, 3, KindName(ValueKind::Quaternion), why))
            tr.SetLocalRotation(QuaternionEuler(f[0], f[1], f[2]));
        else Error(JoinField(path, "rotation"), why);
    }
    if (const auto v = node.find("scale"); v != node.end()) {
        if (ReadJsonFloats(*v, f, 3, KindName(ValueKind::Vector3), why)) tr.SetLocalScale({f[0], f[1], f[2]});
        else Error(JoinField(path, "scale"), why);
    }
}

// `depth` is the level of the parent, so its children would be at depth + 1.
void ContentBuilder::ReadChildren(const Json& children, Transform& parent, const std::string& path, Scope scope,
                                  std::size_t depth) {
    if (!children.is_array()) {
        Error(path, ExpectedFound("an array of objects", children));
        return;
    }
    // A parent at the last permitted level may have an empty "children" array, but no child.
    // Stopping here also bounds the recursion between this method and BuildNode.
    if (!children.empty() && depth >= kMaxObjectDepth) {
        Error(path, "expected objects nested at most " + std::to_string(kMaxObjectDepth) + " levels deep, found more");
        return;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string childPath = IndexField(path, i);
        if (!children[i].is_object()) {
            Error(childPath, ExpectedFound("an object", children[i]));
            continue;
        }
        bool childActive = true;
        // A child gets no place to store "persistent", which makes BuildNode report that field,
        // and an empty root name, so its own name from content is used.
        GameObject* child =
            BuildNode(children[i], &parent, childPath, scope, depth + 1, false, "", childActive, nullptr);
        // The parent is still inactive, so the child's own flag wakes nothing yet: set without walking
        // the child's subtree, which keeps building a deep tree linear.
        if (child) child->transform().SetActiveUnderInactiveParent(childActive);
    }
}

// Builds one node with its components and children, calling itself through ReadChildren. The flag
// content asks for is returned in `active` instead of being applied, as the tree has to stay
// asleep until the pending values are in. Null comes back just when a nested template could not be
// built.
GameObject* ContentBuilder::BuildNode(const Json& node, Transform* parent, const std::string& path, Scope scope,
                                      std::size_t depth, bool isRoot, const std::string& rootName, bool& active,
                                      bool* persistent) {
    static const char* const kNodeFields[] = {"name",       "tag",      "layer",    "active",  "position", "rotation",
                                              "scale",      "components", "children", "template", "persistent", "comment"};
    const UnderWay underWay(t_LevelsUnderWay);
    for (const auto& [k, v] : node.items()) {
        bool known = false;
        for (const char* f : kNodeFields) known = known || k == f;
        if (!known) Error(JoinField(path, k), "unknown field");
    }

    // A name given by the caller wins at a template's root: with rootName "Hero", content saying
    // "Donut" still yields "Hero". With an empty rootName, or for children and scene roots,
    // content's name is taken, and "GameObject" fills in when there is none.
    std::string name = rootName;
    if (const auto n = node.find("name"); n != node.end()) {
        if (!n->is_string()) Error(JoinField(path, "name"), Expected(ValueKind::String, *n));
        else if (name.empty() || !isRoot || scope.roots) name = n->get<std::string>();
    }
    if (name.empty()) name = "GameObject";

    const bool isNested = node.contains("template");
    GameObject* go = nullptr;
    if (isNested) {
        // A nested template: another asset's tree, with this node's name, placement and flags.
        go = BuildNested(node, parent, path, active);
        if (!go) return nullptr;
        // Renamed just when the node has a "name" field; otherwise the fallback "GameObject" would
        // overwrite the name the nested tree came with.
        if (node.contains("name")) go->name = name;
    } else {
        go = m_Scene.CreateObject(name, parent);
        // Inactive before anything is added: the components wake only once their fields are set.
        go->SetActive(false);
    }

    if (const auto v = node.find("tag"); v != node.end()) {
        if (v->is_string()) go->tag = v->get<std::string>();
        else Error(JoinField(path, "tag"), Expected(ValueKind::String, *v));
    }
    if (const auto v = node.find("layer"); v != node.end()) {
        long long layer = 0;
        std::string why;
        // The bounds are inclusive: 31 is accepted, while 32 is an error and leaves the object's
        // layer unchanged.
        if (ReadJsonInteger(*v, 0, 31, layer, why)) go->layer = static_cast<int>(layer);
        else Error(JoinField(path, "layer"), why);
    }
    bool selfActive = isNested ? active : true;
    if (const auto v = node.find("active"); v != node.end()) {
        if (v->is_boolean()) selfActive = v->get<bool>();
        else Error(JoinField(path, "active"), Expected(ValueKind::Bool, *v));
    }
    if (const auto v = node.find("persistent"); v != node.end()) {
        // The pointer is null for templates and for children, so the flag is accepted on scene
        // roots alone.
        if (!v->is_boolean()) Error(JoinField(path, "persistent"), Expected(ValueKind::Bool, *v));
        else if (!persistent) Error(JoinField(path, "persistent"), "only the root objects of a scene can be persistent");
        else *persistent = v->get<bool>();
    }
    Transform& tr = go->transform();
    ReadPlacement(node, tr, path);

    // In a template, paths start at this root, so the scope passed down to components and children
    // carries it. In a scene the list of roots is set instead, and `root` stays unused.
    Scope own = scope;
    if (isRoot && !scope.roots) own.root = go;

    if (const auto cs = node.find("components"); cs != node.end()) {
        if (!cs->is_array()) {
            Error(JoinField(path, "components"), ExpectedFound("an array of components", *cs));
        } else {
            // Lists the components this object's entries have already claimed. It starts empty for
            // each object, so ReadComponent can tell a component that content configured from one
            // another component brought along.
            std::vector<Component*> added;
            for (std::size_t i = 0; i < cs->size(); ++i)
                ReadComponent((*cs)[i], *go, IndexField(JoinField(path, "components"), i), own, added);
        }
    }
    if (const auto ch = node.find("children"); ch != node.end())
        ReadChildren(*ch, tr, JoinField(path, "children"), own, depth);
    // Left to the caller: waking the tree here would run components whose references, events and
    // setters are still queued.
    active = selfActive;
    return go;
}

void ContentBuilder::ReadComponent(const Json& c, GameObject& go, const std::string& path, Scope scope,
                                   std::vector<Component*>& added) {
    if (!c.is_object()) {
        Error(path, ExpectedFound("an object with \"type\"", c));
        return;
    }
    const auto t = c.find("type");
    if (t == c.end() || !t->is_string()) {
        Error(JoinField(path, "type"), t == c.end() ? "missing, expected the name of a component type"
                                                    : ExpectedFound("the name of a component type", *t));
        return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->category != TypeCategory::Component) {
        Error(JoinField(path, "type"), "unknown component \"" + typeName + "\"");
        return;
    }
    // A component some other component already added (a RectTransform that a widget asks for)
    // is configured rather than doubled.
    Component* component = nullptr;
    // Matches the exact type, not derived ones. An unclaimed component is reused, but a second
    // entry of the same type finds the first already in `added` and gets a component of its own.
    // If several are unclaimed, the last one is taken.
    for (const auto& existing : go.components()) {
        const Component& candidate = *existing;
        if (std::type_index(typeid(candidate)) == type->type &&
            std::find(added.begin(), added.end(), &candidate) == added.end())
            component = existing.get();
    }
    if (!component) {
        // Tested after the search, so a type that cannot be created may still be configured when
        // the object already has one.
        if (!type->addTo) {
            Error(JoinField(path, "type"), "the component \"" + typeName + "\" cannot be created (abstract)");
            return;
        }
        component = type->addTo(go);
    }
    // Must be noted before the next entry is read, or a second entry of this type would configure
    // the same component again.
    added.push_back(component);
    if (m_Services.componentCounts) ++(*m_Services.componentCounts)[typeName];
    if (const auto e = c.find("enabled"); e != c.end()) {
        if (e->is_boolean()) component->SetEnabled(e->get<bool>());
        else Error(JoinField(path, "enabled"), Expected(ValueKind::Bool, *e));
    }
    // Converted to Object first, because the void pointer must hold the address of the Object
    // part, as it does in BuildData. With several bases, another pointer type could carry a
    // different address.
    ReadFields(c, *type, static_cast<void*>(static_cast<Object*>(component)), path, scope, true);
}

// Shared by components, data assets and plain records. Keys missing from the JSON leave their
// fields at the values the object was created with.
void ContentBuilder::ReadFields(const Json& obj, const TypeInfo& type, void* owner, const std::string& path,
                                Scope scope, bool skipReserved) {
    for (const auto& [k, v] : obj.items()) {
        // Components and data assets reserve these names; in a plain record they are looked up as
        // ordinary fields.
        if (skipReserved && (k == "type" || k == "enabled" || k == "comment")) continue;
        const std::string fieldPath = JoinField(path, k);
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
            // A field set through code has no address to write to, so its value is built in
            // storage of its own. The shared pointer keeps that storage in place while it waits in
            // m_Setters, so references queued into it stay valid.
            std::shared_ptr<void> value = field->makeValue();
            const std::size_t before = m_Errors.size();
            ReadValue(v, vt, value.get(), fieldPath, scope);
            // An unchanged error count means the value was read in full. A faulty one is dropped
            // here, so the setter never sees a half-read value.
            if (m_Errors.size() == before) m_Setters.push_back({field, owner, std::move(value)});
        }
    }
}

// `dst` may be remembered beyond this call, by a reference or an event inside the value, so it has
// to stay at the same address until ResolvePending has run.
void ContentBuilder::ReadValue(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope) {
    if (IsPlain(type.kind)) {
        std::string why;
        if (!ReadPlain(v, type.kind, dst, why)) Error(path, std::move(why));
        return;
    }
    switch (type.kind) {
        case ValueKind::Enum: ReadEnum(v, type, dst, path); return;
        case ValueKind::Struct: ReadStruct(v, type, dst, path, scope); return;
        case ValueKind::List: ReadList(v, type, dst, path, scope); return;
        case ValueKind::Optional:
            // Null empties the optional. Otherwise a value is made inside it first, so that the
            // nested read has somewhere to write.
            if (v.is_null()) type.reset(dst);
            else ReadValue(v, *type.element, type.emplace(dst), path, scope);
            return;
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: ReadReference(v, type, dst, path, scope); return;
        case ValueKind::AssetKey: ReadAssetKey(v, *static_cast<AssetRef*>(dst), path); return;
        case ValueKind::AssetPtr: ReadAsset(v, type, dst, path); return;
        case ValueKind::Event: ReadEvent(v, type, dst, path, scope); return;
        default: Error(path, Expected(type.kind, v)); return;
    }
}

// Takes a name or a number that belongs to a name: for an enum with Left = 0 and Right = 1, both
// "Right" and 1 are accepted and 2 is refused.
void ContentBuilder::ReadEnum(const Json& v, const ValueType& type, void* dst, const std::string& path) {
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
    } else if (v.is_number_integer()) {
        long long x = 0;
        std::string why;
        // The full range is allowed on purpose: the lookup by value does the narrowing, whatever
        // numbers the enum uses.
        if (ReadJsonInteger(v, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), x, why) &&
            e->NameOf(x)) {
            type.setEnum(dst, x);
            return;
        }
    }
    // The registered names go into the message, so a typing mistake can be put right from the log.
    std::string names;
    for (const auto& [n, x] : e->values) names += (names.empty() ? "" : ", ") + n;
    Error(path, "expected a value of " + e->name + " (" + names + ")" +
                    (v.is_string() ? ", found \"" + v.get<std::string>() + "\"" : ", found " + DescribeJson(v)));
}

void ContentBuilder::ReadStruct(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope) {
    const TypeInfo* s = TypeRegistry::Find(type.type);
    if (!s || s->category != TypeCategory::Struct) {
        Error(path, "the record type of this field is not registered");
        return;
    }
    if (!v.is_object()) {
        Error(path, ExpectedFound("an object (" + s->name + ")", v));
        return;
    }
    // Nothing is reserved in a record, so a field of its own may be called "type" or "enabled".
    ReadFields(v, *s, dst, path, scope, false);
}

void ContentBuilder::ReadList(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope) {
    if (!v.is_array()) {
        Error(path, Expected(type.kind, v));
        return;
    }
    // Sized once, before the elements are read. Growing the list step by step could move earlier
    // elements while m_Refs or m_Binds still hold their addresses.
    type.resize(dst, v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        ReadValue(v[i], *type.element, type.at(dst, i), IndexField(path, i), scope);
}

void ContentBuilder::ReadReference(const Json& v, const ValueType& type, void* dst, const std::string& path,
                                   Scope scope) {
    if (v.is_null()) {
        type.assign(dst, nullptr);
        return;
    }
    if (!v.is_string()) {
        Error(path, Expected(type.kind, v));
        return;
    }
    const std::string& text = v.get_ref<const std::string&>();
    // An empty string means no reference, just like null.
    if (text.empty()) {
        type.assign(dst, nullptr);
        return;
    }
    if (text[0] == '@') {
        // Resolved once the whole tree exists: the target may come later in the file.
        if (scope.allowPaths) m_Refs.push_back({dst, &type, text, path, scope});
        else Error(path, "a data asset cannot refer to objects by path; use an asset key");
        return;
    }
    // Text without "@" is an asset key. The asset is loaded now, since unlike a path it does not
    // depend on the rest of this tree.
    LoadedAsset* asset = LoadReferenced(text, path);
    if (asset && !type.assign(dst, asset->object()))
        Error(path, "the asset \"" + text + "\" is not of the field's type");
}

// Stores the key without loading the asset; it is checked for form and existence, so a misspelt
// key is found now and not when the asset is first asked for.
void ContentBuilder::ReadAssetKey(const Json& v, AssetRef& ref, const std::string& path) {
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
        ref.key.clear();
        return;
    }
    if (!v.is_string()) {
        Error(path, Expected(ValueKind::AssetKey, v));
        return;
    }
    const std::string& key = v.get_ref<const std::string&>();
    // A refused key leaves the reference as it was.
    if (CheckKey(key, path)) ref.key = key;
}

void ContentBuilder::ReadAsset(const Json& v, const ValueType& type, void* dst, const std::string& path) {
    if (v.is_null()) {
        type.assignAsset(dst, nullptr);
        return;
    }
    if (v.is_object()) {
        ReadInlineAsset(v, type, dst, path);
        return;
    }
    if (!v.is_string()) {
        Error(path, Expected(type.kind, v));
        return;
    }
    const std::string& key = v.get_ref<const std::string&>();
    LoadedAsset* asset = LoadReferenced(key, path);
    if (!asset) return;
    // The type must be exactly the field's. It is compared beforehand because the result of
    // assignAsset is not looked at.
    if (asset->assetType != type.type) {
        Error(path, "the asset \"" + key + "\" is not of the field's type");
        return;
    }
    type.assignAsset(dst, asset->asset);
}

void ContentBuilder::ReadInlineAsset(const Json& v, const ValueType& type, void* dst, const std::string& path) {
    // Written in place: read by the format's own reader, shared by nobody else. The value is at most
    // as deep as the file it came from, which was checked when it was read.
    const AssetTypeInfo* format = TypeRegistry::FindAssetType(type.type);
    if (!format) {
        Error(path, "this field's asset format is not registered");
        return;
    }
    ContentError why;
    // The format's reader takes text, so the value is written out again and parsed a second time.
    auto value = format->read(v.dump(), why);
    if (!value) {
        // The reader names fields relative to the text it was given, so the path of this field
        // goes in front: "color" inside "material" is reported as "material.color".
        Error(JoinField(path, why.field),
              why.message.empty() ? "the " + format->name + " could not be read" : why.message);
        return;
    }
    type.assignAsset(dst, std::move(value));
}

void ContentBuilder::ReadEvent(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope) {
    if (!scope.allowPaths) {
        Error(path, "events cannot be bound in a data asset");
        return;
    }
    if (!v.is_array()) {
        Error(path, Expected(type.kind, v));
        return;
    }
    // The shape of each entry is checked now; target and handler wait until the tree is complete,
    // because the target may be built later.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string p = IndexField(path, i);
        if (!v[i].is_object()) {
            Error(p, ExpectedFound("{\"target\": \"@Path\", \"handler\": \"Name\"}", v[i]));
            continue;
        }
        m_Binds.push_back({dst, &type, v[i], p, scope, m_Display});
    }
}

// Returns the object itself when no type is given, otherwise one of its components. In a scene
// "@Hud/Score" starts at the root object Hud; in a template it starts below the template's root,
// whose own name is not written, and a bare "@" means that root.
Object* ContentBuilder::ResolvePath(const std::string& text, const std::string& path, Scope scope) {
    std::string_view nodePath, typeName;
    SplitPath(text, nodePath, typeName);
    GameObject* target = nullptr;
    if (scope.roots) {
        // In a scene the first name picks a root object.
        const auto slash = nodePath.find('/');
        // Without a slash the whole path is the first name, as substr takes the "not found"
        // position to mean up to the end.
        const std::string_view first = nodePath.substr(0, slash);
        for (GameObject* r : *scope.roots)
            if (r->name == first) {
                // If two roots share a name, the earlier one in the file is found.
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
    // The test also accepts types derived from the one named, and the first match in the object's
    // component order is taken.
    for (const auto& c : target->components())
        if (type->isInstance(*c)) return c.get();
    Error(path, "dangling reference \"" + text + "\": the object has no " + std::string(typeName));
    return nullptr;
}

// Checks a binding fully before anything is attached, so a faulty one leaves the event without it.
// Unknown keys are reported but do not stop the rest from being checked.
void ContentBuilder::ResolveBinding(const PendingBind& b) {
    const Json& j = b.binding;
    for (const auto& [k, v] : j.items())
        if (k != "target" && k != "handler" && k != "arg") Error(JoinField(b.path, k), "unknown field");
    const auto target = j.find("target");
    const auto handler = j.find("handler");
    // Searching backwards from position 0 tests just the first character, so this asks whether the
    // text starts with "@".
    if (target == j.end() || !target->is_string() || target->get_ref<const std::string&>().rfind('@', 0) != 0) {
        Error(JoinField(b.path, "target"), "expected a reference \"@Path\"");
        return;
    }
    if (handler == j.end() || !handler->is_string()) {
        Error(JoinField(b.path, "handler"), "expected the name of a handler");
        return;
    }
    Object* o = ResolvePath(target->get<std::string>(), JoinField(b.path, "target"), b.scope);
    if (!o) return;
    // "Type.Handler" picks the component; a bare name takes the first component that has it.
    std::string name = handler->get<std::string>();
    std::string typeName;
    // The first dot divides the name: "Menu.Open" looks for the handler Open on a component of
    // type Menu.
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        typeName = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    // A target without a type offers the components of the object in their order; one like
    // "@Hud:Menu" offers that single component.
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
        // The name may be that of the component's own type or of a base it derives from. Without a
        // type name, a component lacking the handler is passed over in favour of the next.
        if (!t || (!typeName.empty() && t->name != typeName &&
                   !(TypeRegistry::Find(typeName) && TypeRegistry::Find(typeName)->isInstance(*c))))
            continue;
        if (const HandlerInfo* found = t->FindHandler(name)) {
            self = c;
            h = found;
            selfType = t;
            break;
        }
    }
    if (!h) {
        Error(JoinField(b.path, "handler"),
              "no handler \"" + handler->get<std::string>() + "\" on \"" + target->get<std::string>() + "\"");
        return;
    }
    // A constant from content takes the place of what the event sends. Without one, the handler
    // must need no argument or exactly the kind the event carries: an Int handler on a Float event
    // is refused unless "arg" is given.
    HandlerArg constant;
    bool hasConstant = false;
    if (const auto a = j.find("arg"); a != j.end()) {
        std::string why;
        if (!ReadHandlerArg(*a, h->arg, constant, why)) {
            Error(JoinField(b.path, "arg"),
                  why.empty() ? "the handler " + selfType->name + "." + name + " does not take this argument" : why);
            return;
        }
        hasConstant = true;
    } else if (h->arg != HandlerArgKind::None && h->arg != b.type->eventArg) {
        Error(JoinField(b.path, "arg"), "the handler " + selfType->name + "." + name + " needs an argument");
        return;
    }
    // A copy of the call, not the table entry: registering again must not leave bindings dangling.
    auto call = h->call;
    // The binding does not keep its target alive; once the object is gone, the call below does
    // nothing.
    Ref<Object> selfRef(self);
    const std::string description = selfType->name + "." + name;
    b.type->bind(
        b.field, description,
        [call, selfRef, hasConstant, constant](const HandlerArg& fromEvent) {
            if (Object* s = selfRef.get()) call(*s, hasConstant ? constant : fromEvent);
        },
        self->handle());
}

// Runs at the end of a build, when the objects a path may name exist. The order matters:
// references are written first, as some point into values still waiting for a setter, and a setter
// must be handed a finished value.
void ContentBuilder::ResolvePending() {
    for (const PendingRef& r : m_Refs) {
        Object* target = ResolvePath(r.text, r.path, r.scope);
        if (target && !r.type->assign(r.field, target))
            Error(r.path, "\"" + r.text + "\" does not name an object of the field's type");
    }
    // Emptied because the entries hold raw addresses into the objects just built, and so that a
    // later build with this builder does not apply them again.
    m_Refs.clear();

    for (const PendingBind& b : m_Binds) ResolveBinding(b);
    m_Binds.clear();

    // Last, and in the order the fields were read, so a parent's setters run before those of its
    // children. By now directly written fields and references are in place for the code a setter
    // runs.
    for (const PendingSetter& s : m_Setters) s.field->set(s.owner, s.value.get());
    m_Setters.clear();
}

}  // namespace platform
