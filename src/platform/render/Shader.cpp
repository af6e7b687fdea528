/*
 * Keeps the global shader values in two separate lists, one for floats and one for colours, each
 * searched by hashed name. The same id can therefore hold a float and a colour at once without
 * conflict.
 */
#include "platform/render/Shader.h"

#include <utility>
#include <vector>

namespace platform {
namespace {
// A handful of globals exist; a flat list beats a map and never allocates once warm.
std::vector<std::pair<std::uint32_t, float>>& Floats() {
    static std::vector<std::pair<std::uint32_t, float>> values;
    return values;
}
std::vector<std::pair<std::uint32_t, Color>>& Colors() {
    static std::vector<std::pair<std::uint32_t, Color>> values;
    return values;
}
// Overwrites the entry if the id is present and appends it otherwise, so an id appears at most
// once and Get can stop at its first match.
template <class T>
void Put(std::vector<std::pair<std::uint32_t, T>>& list, std::uint32_t id, const T& value) {
    for (auto& [k, v] : list)
        if (k == id) {
            v = value;
            return;
        }
    list.emplace_back(id, value);
}
template <class T>
T Get(const std::vector<std::pair<std::uint32_t, T>>& list, std::uint32_t id, const T& fallback) {
    for (const auto& [k, v] : list)
        if (k == id) return v;
    return fallback;
}
}  // namespace

void Shader::SetGlobalFloat(std::uint32_t id, float value) { Put(Floats(), id, value); }
float Shader::GetGlobalFloat(std::uint32_t id) { return Get(Floats(), id, 0.0f); }
void Shader::SetGlobalColor(std::uint32_t id, const Color& value) { Put(Colors(), id, value); }
Color Shader::GetGlobalColor(std::uint32_t id) { return Get(Colors(), id, Color{0, 0, 0, 0}); }

void Shader::ResetGlobals() {
    // Clearing a vector keeps its capacity, so setting the same globals again needs no new
    // allocation.
    Floats().clear();
    Colors().clear();
}

}  // namespace platform
