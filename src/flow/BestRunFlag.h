#pragma once
// The flag that stands beside the track at the distance of the player's best single run, so the
// record can be seen coming. It follows the track ahead: each frame it is placed on the loaded
// segment that holds the record's distance, beside the lanes, and hidden while that point is
// beyond the loaded track or well behind the donut.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
}

namespace game {

class TrackManager;

class BestRunFlag : public platform::Component {
public:
    platform::Ref<TrackManager> trackManager;
    // What is shown and hidden (a child, so this component keeps its frame while the flag hides).
    platform::Ref<platform::GameObject> visual;
    // Sideways from the middle lane, in world units (the lanes are one unit apart).
    float sideOffset = 2.2f;
    // Shown only when no further ahead than this, in world units.
    float viewDistance = 120;
    // Hidden and done once this far behind the donut.
    float behindDistance = 8;

    // Stands the flag at `distance` world units from the run's start; 0 or less puts it away.
    void Arm(float distance);
    void Disarm();
    bool armed() const { return m_Armed; }
    float distance() const { return m_Distance; }
    // The flag is on screen this frame.
    bool shown() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Hide();

    bool m_Armed = false;
    float m_Distance = 0;
};

}  // namespace game
