#pragma once
// The run's sprinkle pool: 128 inactive copies made up front and recycled through a stack, so a
// run creates and destroys no sprinkles except on shortage and upgrades. A plain object, not a
// component; it lives from one fresh run start to the next.
#include <array>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace game {

class Pooler {
public:
    static constexpr int k_MaxOriginal = 4;
    static constexpr int k_MaxUpgrade = 8;

    Pooler(const std::vector<platform::Ref<platform::GameObject>>& original,
           const std::vector<platform::Ref<platform::GameObject>>& upgrade, int initialSize,
           std::vector<float> spawnPercentages);
    // The free copies go with the pool; copies in use hang under segments and go with them.
    ~Pooler();
    Pooler(const Pooler&) = delete;
    Pooler& operator=(const Pooler&) = delete;

    // An active sprinkle at that place: the top of the stack, or a new copy when none is free.
    // Null only when the pool has no usable start template.
    platform::GameObject* Get(const platform::Vector3& pos, const platform::Quaternion& quat);
    platform::GameObject* Get() { return Get({0, 0, 0}, {1, 0, 0, 0}); }
    // Detached, deactivated and pushed back on top.
    void Free(platform::GameObject* obj);
    // One upgrade step: a basic sprinkle on top may be swapped for a weighted upgraded one.
    void UpgradeCoins();

    std::size_t freeCount() const { return m_FreeInstances.size(); }

    std::vector<platform::Ref<platform::GameObject>> m_FreeInstances;  // a stack: back is the top
    std::array<platform::Ref<platform::GameObject>, k_MaxOriginal> m_Original{};
    std::array<platform::Ref<platform::GameObject>, k_MaxUpgrade> m_Upgrade{};
    std::vector<float> m_spawnPercentages;
    int typesO = 1;
    int typesU = 1;

private:
    // An inactive copy of a start template drawn uniformly, at the scene root; null when none can
    // be made.
    platform::GameObject* CreateStartInstance() const;
    // The top live instance, popped; handles destroyed behind the pool's back are dropped.
    platform::GameObject* PopLive();
    float WeightOf(int index) const;
};

}  // namespace game
