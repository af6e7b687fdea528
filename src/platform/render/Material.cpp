/*
 * Stores a material's named values in short lists searched by name hash, and reads whole materials
 * from JSON. Two colour names are diverted to the plain fields, so a lookup by name and the field
 * agree. FromJson fills a local material and hands it over only once every check has passed.
 */
#include "platform/render/Material.h"

#include "platform/content/JsonRead.h"

namespace platform {
namespace {
constexpr std::uint32_t kColorId = NameHash("_Color");
constexpr std::uint32_t kEmissionId = NameHash("_EmissionColor");

bool ReadColorField(JsonFields& f, const char* key, Color& out) {
    // A missing key leaves `out` at its default and succeeds; only a value that cannot be read is
    // reported.
    const Json* v = f.Value(key);
    std::string why;
    return !v || ReadJsonColor(*v, out, why) || f.Fail(key, std::move(why));
}

// {"_Name": value, ...}: each value read by `read` into the material.
template <class Read>
bool ReadNamed(JsonFields& f, const char* key, Read read) {
    const Json* values = f.Object(key);
    // No object is fine when the key is simply absent, so the reader's failed state decides the
    // result.
    if (!values) return !f.failed();
    const std::string path = f.Field(key);
    for (auto it = values->begin(); it != values->end(); ++it) {
        std::string why;
        // A reader for the nested object, given the parent's path, makes the error name the entry
        // inside it.
        if (!read(it.key(), *it, why)) return JsonFields(*values, path, f.error()).Fail(it.key(), std::move(why));
    }
    return true;
}
}  // namespace

void Material::SetFloat(std::uint32_t id, float value) {
    // Replacing in place keeps one entry per id, which lets the getters stop at the first match.
    for (auto& [k, v] : m_Floats)
        if (k == id) {
            v = value;
            return;
        }
    m_Floats.emplace_back(id, value);
}

float Material::GetFloat(std::uint32_t id) const {
    for (const auto& [k, v] : m_Floats)
        if (k == id) return v;
    return 0;
}

bool Material::HasFloat(std::uint32_t id) const {
    // Tells a stored 0 from a value never set, which GetFloat cannot.
    for (const auto& kv : m_Floats)
        if (kv.first == id) return true;
    return false;
}

void Material::SetColor(std::uint32_t id, const Color& value) {
    // These two never enter m_Colors, so colors() does not list them.
    if (id == kColorId) {
        color = value;
        return;
    }
    if (id == kEmissionId) {
        emission = value;
        return;
    }
    for (auto& [k, v] : m_Colors)
        if (k == id) {
            v = value;
            return;
        }
    m_Colors.emplace_back(id, value);
}

Color Material::GetColor(std::uint32_t id) const {
    if (id == kColorId) return color;
    if (id == kEmissionId) return emission;
    for (const auto& [k, v] : m_Colors)
        if (k == id) return v;
    return {0, 0, 0, 0};
}

bool Material::FromJson(std::string_view json, Material& out, ContentError& error) {
    Json root;
    if (!ParseContentJson(json, root, error) || !ExpectJsonObject(root, error)) return false;
    Material m;
    JsonFields f(root, "", error);
    const auto readFloat = [&m](const std::string& name, const Json& v, std::string& why) {
        float value = 0;
        if (!ReadJsonFloat(v, value, why)) return false;
        m.SetFloat(name, value);
        return true;
    };
    const auto readColor = [&m](const std::string& name, const Json& v, std::string& why) {
        Color c;
        if (!ReadJsonColor(v, c, why)) return false;
        m.SetColor(name, c);
        return true;
    };
    // The chain stops at the first failure. "colors" is read after "color", so a "_Color" entry
    // there wins over the plain field.
    if (!f.String("name", m.name) || !f.String("shader", m.shader) || !ReadColorField(f, "color", m.color) ||
        !ReadColorField(f, "emission", m.emission) || !f.Bool("transparent", m.transparent) ||
        !ReadNamed(f, "floats", readFloat) || !ReadNamed(f, "colors", readColor) || !f.NoUnknown())
        return false;
    // A file without a shader passes, since the field then still holds "World".
    if (m.shader != "World" && m.shader != "Unlit" && m.shader != "Sky" && m.shader != "Particle")
        return f.Fail("shader", "expected World, Unlit, Sky or Particle, found \"" + m.shader + "\"");
    out = std::move(m);
    return true;
}

}  // namespace platform
