#pragma once
// The game's one reporter to the games service: unlocks achievements (asking first, so one that is
// already unlocked is left alone) and submits run scores. It lives for the whole application; a
// copy that a later scene brings along removes itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "profile/MissionAchievementReporter.h"

namespace game {

class GameServices : public platform::Component, public MissionAchievementReporter {
public:
    static GameServices* instance() { return s_Instance.get(); }

    void Award10000Sprinkles();
    void Award20000Sprinkles();
    void Award50000Sprinkles();
    void Award2000Score();
    void Award10000Score();
    void Award20000Score();
    void AwardRolled1000MetersSingle();
    void AwardRolled5000MetersSingle();
    void AwardRolled10000MetersSingle();
    void AwardRolled20000MetersTotal();
    void AwardRolled100000MetersTotal();
    void AwardRolled200000MetersTotal();
    void Award30Missions() override;
    void Award60Missions() override;
    void Award120Missions() override;
    void Throw60Obstacles();
    void Throw150Obstacles();
    void Throw300Obstacles();
    void AwardFullyUpgradedGadget();
    void AwardFullyUpgradedDonut();
    void AwardFullyUpgradedIcing();
    void AwardUpgraded10Times();
    void AwardUpgraded25Times();
    void AwardUpgraded50Times();

    void SubmitScoreToLeaderboard(std::int32_t score);

    // The games service's identifier for an achievement or leaderboard known to the game by its
    // internal name ("Complete30Missions", "Leaderboard").
    static std::string_view ServiceId(std::string_view internalName);

    // The achievements newly unlocked through the reporter since the last ClearUnlockedThisRun(),
    // by internal name, in the order they were unlocked; one that was already unlocked is not
    // listed again. A caller that reports per run (autoplay) clears it when a run begins and reads
    // it when the run is over. Kept outside the instance, so a reporter replaced by a scene load
    // loses nothing.
    static const std::vector<std::string>& unlockedThisRun();
    static void ClearUnlockedThisRun();

protected:
    void Awake() override;

private:
    void UnlockOnce(std::string_view internalName);

    static inline platform::Ref<GameServices> s_Instance;
};

}  // namespace game
