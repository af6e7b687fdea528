#include "platform/render/Material.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {
namespace {
constexpr std::uint32_t kColorId = NameHash("_Color");
constexpr std::uint32_t kEmissionId = NameHash("_EmissionColor");

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}
}  // namespace

void Material::SetFloat(std::uint32_t id, float value) {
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
    for (const auto& kv : m_Floats)
        if (kv.first == id) return true;
    return false;
}

void Material::SetColor(std::uint32_t id, const Color& value) {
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

bool Material::FromJson(std::string_view json, Material& out, std::string& error) {
    using Json = nlohmann::json;
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "material: expected a JSON object";
        return false;
    }
    Material m;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "shader") {
            if (!it->is_string()) {
                error = "material." + key + ": expected a string";
                return false;
            }
            (key == "name" ? m.name : m.shader) = it->get<std::string>();
        } else if (key == "color" || key == "emission") {
            if (!ParseColor(*it, key == "color" ? m.color : m.emission)) {
                error = "material." + key + ": expected [r, g, b(, a)] or \"#rrggbb(aa)\"";
                return false;
            }
        } else if (key == "transparent") {
            if (!it->is_boolean()) {
                error = "material.transparent: expected true or false";
                return false;
            }
            m.transparent = it->get<bool>();
        } else if (key == "floats" || key == "colors") {
            if (!it->is_object()) {
                error = "material." + key + ": expected an object";
                return false;
            }
            for (auto p = it->begin(); p != it->end(); ++p) {
                if (key == "floats") {
                    if (!p->is_number() || !std::isfinite(p->get<double>())) {
                        error = "material.floats." + p.key() + ": expected a number";
                        return false;
                    }
                    m.SetFloat(p.key(), p->get<float>());
                } else {
                    Color c;
                    if (!ParseColor(*p, c)) {
                        error = "material.colors." + p.key() + ": expected a colour";
                        return false;
                    }
                    m.SetColor(p.key(), c);
                }
            }
        } else {
            error = "material: unknown field \"" + key + "\"";
            return false;
        }
    }
    if (m.shader != "World" && m.shader != "Unlit" && m.shader != "Sky" && m.shader != "Particle") {
        error = "material.shader: \"" + m.shader + "\" is not World, Unlit, Sky or Particle";
        return false;
    }
    out = std::move(m);
    return true;
}

}  // namespace platform
