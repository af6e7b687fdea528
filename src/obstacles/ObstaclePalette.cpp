#include "obstacles/ObstaclePalette.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "services/ComfortSettings.h"

namespace game {

float ObstaclePalette::Luminance(const platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

platform::Color ObstaclePalette::ContrastColor(const platform::Color& original, const platform::Color& body,
                                               const platform::Color& accent, float split) {
    const float l = Luminance(original);
    if (l < split) return {accent.r, accent.g, accent.b, original.a};
    // 0.75 to 1.25 of the body tone across the light band: a tin's lid and its sides stay two
    // pieces, and even the lightest stays far darker than the lanes.
    const float band = split < 1 ? std::clamp((l - split) / (1 - split), 0.0f, 1.0f) : 0;
    const float shade = 0.75f + 0.5f * band;
    return {std::min(1.0f, body.r * shade), std::min(1.0f, body.g * shade), std::min(1.0f, body.b * shade), original.a};
}

void ObstaclePalette::Update() {
    if (m_SeenGeneration != ComfortSettings::generation()) Refresh();
}

void ObstaclePalette::Refresh() {
    m_SeenGeneration = ComfortSettings::generation();
    if (ComfortSettings::highContrast())
        ShowContrast();
    else if (m_Showing)
        RestoreOriginals();
}

void ObstaclePalette::CollectParts() {
    m_Collected = true;
    std::vector<platform::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<platform::MeshRenderer>(renderers, true);
    for (platform::MeshRenderer* renderer : renderers) {
        // A nested obstacle with its own palette looks after its own parts: recolouring them twice
        // would take the first copy for the original.
        if (renderer->gameObject().GetComponentInParent<ObstaclePalette>() != this) continue;
        for (std::size_t slot = 0; slot < renderer->sharedMaterials.size(); ++slot)
            m_Parts.push_back({renderer, slot, nullptr, nullptr});
    }
}

platform::MaterialPtr ObstaclePalette::ContrastFor(const platform::MaterialPtr& original) {
    for (const Part& part : m_Parts)
        if (part.original == original && part.contrast) return part.contrast;
    platform::MaterialPtr copy = original->Clone();
    copy->name.append(" (high contrast)");
    copy->color = ContrastColor(original->color, bodyColor, accentColor, accentBelowLuminance);
    // An original glow tinted the old colour; on the new tones it would only muddy them.
    copy->emission = {0, 0, 0, original->emission.a};
    return copy;
}

void ObstaclePalette::ShowContrast() {
    if (!m_Collected) CollectParts();
    for (Part& part : m_Parts) {
        platform::MeshRenderer* renderer = part.renderer.get();
        if (!renderer || part.slot >= renderer->sharedMaterials.size()) continue;
        platform::MaterialPtr& current = renderer->sharedMaterials[part.slot];
        if (!current || current == part.contrast) continue;
        // Whatever the part shows now is its own look (a skin may have changed it since).
        if (current != part.original) {
            part.original = current;
            part.contrast = nullptr;
        }
        if (!part.contrast) part.contrast = ContrastFor(part.original);
        current = part.contrast;
    }
    m_Showing = true;
}

void ObstaclePalette::RestoreOriginals() {
    for (const Part& part : m_Parts) {
        platform::MeshRenderer* renderer = part.renderer.get();
        if (!renderer || part.slot >= renderer->sharedMaterials.size()) continue;
        platform::MaterialPtr& current = renderer->sharedMaterials[part.slot];
        // A part given another material meanwhile keeps it.
        if (current == part.contrast && part.original) current = part.original;
    }
    m_Showing = false;
}

}  // namespace game
