#pragma once
// Global shader values: one table for the whole application, read by every material that asks
// for them (the world bend reads "_CurveStrengthX"/"_CurveStrengthY", the character's blink reads
// "_BlinkingValue"). A value never set reads as 0.
#include <cstdint>
#include <string_view>

#include "platform/Hash.h"
#include "platform/Math.h"

namespace platform {

class Shader {
public:
    static constexpr std::uint32_t PropertyToID(std::string_view name) { return NameHash(name); }

    static void SetGlobalFloat(std::uint32_t id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(NameHash(name), value); }
    static float GetGlobalFloat(std::uint32_t id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(NameHash(name)); }
    static void SetGlobalColor(std::uint32_t id, const Color& value);
    static void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(NameHash(name), value); }
    static Color GetGlobalColor(std::uint32_t id);
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(NameHash(name)); }

    // Forgets every global (tests, a fresh application run).
    static void ResetGlobals();
};

}  // namespace platform
