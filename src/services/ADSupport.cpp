/*
 * Keeps one live settings object across scene loads and supplies the draws that choose an advert
 * service.
 */
#include "services/ADSupport.h"

#include "platform/Clock.h"
#include "platform/Scene.h"
#include "platform/assets/SceneManager.h"

namespace game {

platform::Random& ADSupport::Draws() {
    // Built on first use, so SeedDraws replaces the clock seed whenever it runs. It leaves an
    // already drawn f alone.
    static platform::Random draws(static_cast<std::uint64_t>(platform::Clock::UtcNowTicks()) ^ 0xAD5EED5ull);
    return draws;
}

float ADSupport::NewDraw() { return static_cast<float>(Draws().Range(0, 99)); }

float ADSupport::DrawFor() {
    const ADSupport* support = instance();
    return support && support->oneNetworkSession ? support->f : NewDraw();
}

void ADSupport::SeedDraws(std::uint64_t seed) { Draws().Seed(seed); }

void ADSupport::Awake() {
    if (s_Instance && s_Instance.get() != this) {
        // Only this component goes: the object may carry other long-lived services.
        gameObject().scene().Destroy(this);
        return;
    }
    s_Instance = this;
    f = NewDraw();
    platform::SceneManager::DontDestroyOnLoad(&gameObject());
}

void ADSupport::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the live instance.
    if (s_Instance.get() == this) s_Instance = platform::Ref<ADSupport>();
}

}  // namespace game
