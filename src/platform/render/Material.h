#pragma once
// How a surface looks: a shader family, a base colour, an emission and a few named values.
// Materials are shared between renderers (every sprinkle uses the same one); call
// MeshRenderer::material() for a private copy before changing one object alone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Hash.h"
#include "platform/Math.h"
#include "platform/content/Content.h"

namespace platform {

class Material {
public:
    std::string name;
    // "World" bends with the track curve and blinks on request, "Unlit" is flat colour,
    // "Sky" is drawn behind everything without fog, "Particle" is a soft alpha-blended billboard (additive when its "_Additive" float is 1).
    std::string shader = "World";
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    bool transparent = false;

    // "_Color" and "_EmissionColor" address `color` and `emission`; other names are free.
    void SetFloat(std::uint32_t id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(NameHash(name), value); }
    float GetFloat(std::uint32_t id) const;  // 0 when never set
    float GetFloat(std::string_view name) const { return GetFloat(NameHash(name)); }
    bool HasFloat(std::uint32_t id) const;
    void SetColor(std::uint32_t id, const Color& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(NameHash(name), value); }
    Color GetColor(std::uint32_t id) const;  // transparent black when never set
    Color GetColor(std::string_view name) const { return GetColor(NameHash(name)); }

    const std::vector<std::pair<std::uint32_t, float>>& floats() const { return m_Floats; }
    const std::vector<std::pair<std::uint32_t, Color>>& colors() const { return m_Colors; }

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // Reads {"name", "shader", "color": [r,g,b(,a)] or "#rrggbb(aa)", "emission", "transparent",
    // "floats": {"_Name": 1}, "colors": {"_Name": [..]}}. On failure `out` is untouched and
    // `error` names the field.
    static bool FromJson(std::string_view json, Material& out, ContentError& error);

private:
    std::vector<std::pair<std::uint32_t, float>> m_Floats;
    std::vector<std::pair<std::uint32_t, Color>> m_Colors;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
