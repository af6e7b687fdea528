#pragma once
// "High contrast" for hazards: while the setting is on, every part of the obstacle it sits on is
// drawn in one of two strong tones (a deep enamel blue body, a sunny yellow for what was dark, from
// the Okabe-Ito set) that stay apart from each other and from the warm pastel kitchen (cream lanes,
// peach and orange banks) for every kind of colour vision; when it
// goes off the parts get their own materials back. Obstacles add one to themselves, so every kind
// built on Obstacle has it; content may also put one on anything else that must stand out, with
// tones of its own.
//
// The parts keep sharing materials with the rest of the world: a recoloured part gets a copy made
// once per material and obstacle, and the original is handed back untouched. The check each frame
// is a single number compare against the settings' change counter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class ObstaclePalette : public platform::Component {
public:
    platform::Color bodyColor{0.0f, 0.447f, 0.698f, 1};     // #0072B2
    platform::Color accentColor{0.941f, 0.894f, 0.259f, 1};  // #F0E442
    // Parts first drawn darker than this (0..1) take the accent tone.
    float accentBelowLuminance = 0.4f;

    // Perceived lightness of a colour as drawn, 0 (black) to 1 (white).
    static float Luminance(const platform::Color& c);
    // The tone a part first drawn in `original` takes: the accent below the split, else the body,
    // lighter for lighter parts so the pieces of one obstacle still read apart. Keeps the
    // original's opacity.
    static platform::Color ContrastColor(const platform::Color& original, const platform::Color& body,
                                         const platform::Color& accent, float split);

    // True while the parts are drawn in the high-contrast tones.
    bool showingContrast() const { return m_Showing; }
    // Brings the parts in line with the setting now.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    struct Part {
        platform::Ref<platform::MeshRenderer> renderer;
        std::size_t slot = 0;
        platform::MaterialPtr original;
        platform::MaterialPtr contrast;
    };

    void CollectParts();
    void ShowContrast();
    void RestoreOriginals();
    platform::MaterialPtr ContrastFor(const platform::MaterialPtr& original);

    std::vector<Part> m_Parts;
    std::uint64_t m_SeenGeneration = 0;
    bool m_Collected = false;
    bool m_Showing = false;
};

}  // namespace game
