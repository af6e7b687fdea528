// The run controller's share of collectibles: the sprinkle pool set-up, the power-up and premium
// timers, the spawn factors, and the routine that fills a segment's line of collectible slots.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "character/ThemeData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Physics.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "track/Coin.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::GameObject;
using platform::Log;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Chance gained per second of waiting, before the power-up's level, the icing and the difficulty.
constexpr float k_MagnetBaseRate = 0.0001f;
// With all other factors at 1, a wait of 100 seconds gives a chance of 0.01 per slot.
constexpr float k_MultiplierBaseRate = 0.0001f;
constexpr float k_InvincibilityBaseRate = 0.0000875f;
constexpr float k_ExtraLifeBaseRate = 0.0000625f;
// The premium rates skip the power-up level and use `premiumChanceMultiplier` instead. For equal
// waits candy is 2.5 times as likely as the star.
constexpr float k_PremiumCandyBaseRate = 0.25f * 0.0001f;
constexpr float k_PremiumStarBaseRate = 0.1f * 0.0001f;

// Obstacles (physics layer 9) push the line of collectibles into the next free lane.
constexpr std::uint32_t k_CollectibleBlockerMask = 1u << 9;
// At the default lane offset of 1, the test spheres of neighbouring lanes do not overlap, so an
// obstacle confined to one lane's sphere blocks just that lane.
constexpr float k_LaneTestRadius = 0.4f;
constexpr int k_LaneCount = 3;

// Far beyond any tuning (a segment of 40 units holds 15 slots at the default spacing).
constexpr float k_MaxSlotsPerSegment = 1000;

// The first four values of Choice are the power-ups. The same number indexes the timers, the
// chances and the catalogue, so their orders must agree.
constexpr int k_PowerupCount = 4;
// What a slot holds, in the order the rolls are tried.
enum Choice : int { Magnet, Multiplier, Invincibility, ExtraLife, PremiumCandy, PremiumStar, Sprinkle };
// Sprinkle stands last and has no roll of its own, so its value is also the number of rolls.
constexpr int k_RollCount = Sprinkle;
static_assert(k_RollCount == 6, "CollectibleChances() returns one chance per roll");

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Each roll draws a fresh number; the first that comes in under its chance decides.
int Choose(const std::array<float, k_RollCount>& chances, platform::Random& random) {
    // Earlier kinds take precedence: with magnet and multiplier both at 0.1, the multiplier is
    // reached in 90% of slots and wins 9%. A chance of 0 cannot win.
    for (int i = 0; i < k_RollCount; ++i)
        if (random.Value() < chances[static_cast<std::size_t>(i)]) return i;
    return Sprinkle;
}

// Moves the line to the next free lane (rightwards, wrapping) around anything blocking it; false
// when all three lanes are blocked, and then the line keeps its lane for the next slot.
bool FindFreeLane(platform::Scene& scene, const Vector3& p, const Quaternion& q, float laneOffset, int& currentLane,
                  Vector3& lanePoint) {
    // Turned by the track's rotation, so the lanes stay side by side across a bend.
    const Vector3 right = q * platform::kVectorRight;
    int lane = currentLane;
    do {
        // Lane 1 is the centre line; with an offset of 1, lanes 0, 1 and 2 lie at -1, 0 and 1.
        const Vector3 point = p + right * (laneOffset * static_cast<float>(lane - 1));
        if (!platform::Physics::CheckSphere(scene, point, k_LaneTestRadius, k_CollectibleBlockerMask)) {
            currentLane = lane;
            // The caller passes one vector as both `p` and `lanePoint`. It may be written only
            // here, just before returning; an earlier write would displace the test points of the
            // remaining lanes.
            lanePoint = point;
            return true;
        }
        lane = (lane + 1) % k_LaneCount;
    } while (lane != currentLane);
    return false;
}

// A missing catalogue, an index out of range and an empty entry all give null, so the caller has
// one failure case to handle.
Consumable* CatalogueEntry(const ConsumableDatabase* database, int index) {
    if (!database || index < 0 || index >= static_cast<int>(database->consumbales.size())) return nullptr;
    return database->consumbales[static_cast<std::size_t>(index)].get();
}

void LogPowerupState(const char* when, const std::array<float*, k_PowerupCount>& timers,
                     const std::array<float, k_RollCount>& chances) {
    Log::Info(Log::Format("power-up timers {0}: magnet {1}, multiplier {2}, invincibility {3}, extra life {4}", when,
                          *timers[0], *timers[1], *timers[2], *timers[3]));
    Log::Info(Log::Format("power-up chances {0}: magnet {1}, multiplier {2}, invincibility {3}, extra life {4}", when,
                          chances[0], chances[1], chances[2], chances[3]));
}

void LogPowerupDuration(int kind, const Consumable& consumable) {
    static constexpr std::array<const char*, 3> k_Labels{"coin magnet duration is ", "multiplier duration is ",
                                                         "invincibility duration is "};
    // There is no label for extra life (kind 3), so its duration is not logged.
    if (kind < 0 || kind >= static_cast<int>(k_Labels.size())) return;
    Log::Info(Log::Format("{0}{1}", k_Labels[static_cast<std::size_t>(kind)], consumable.duration));
}

// Hangs a spawned pickup under its segment; false (and the instance released) when the segment
// went away while the pickup loaded.
bool AttachToSegment(GameObject& instance, const platform::Ref<TrackSegment>& segment) {
    TrackSegment* owner = segment.get();
    if (!owner) {
        platform::Assets::ReleaseInstance(&instance);
        return false;
    }
    instance.transform().SetParent(&owner->transform(), true);
    return true;
}

}  // namespace

// Reads the modifiers as they stand, so they must be set beforehand; a later change to the pool
// multipliers has no effect until the next call.
void TrackManager::SetUpCollectiblesForRun() {
    const ThemeData* theme = m_CurrentThemeData.get();
    if (!theme) {
        Log::Error("The run has no theme: no sprinkle pool, no collectibles.");
        // Drops any pool left from an earlier run; SpawnCoinAndPowerup then leaves sprinkle slots
        // empty.
        Coin::coinPool.reset();
        return;
    }
    const std::size_t startCount = theme->collectiblePrefabsStart.size();
    // Entries for the starting prefabs stay at 0 and just the upgrade entries get a weight. With 3
    // starting prefabs and 5 weights, indices 3 and 4 are filled.
    actualUpgradePercentages.assign(theme->collectibleSP.size(), 0.0f);
    for (std::size_t i = startCount; i < theme->collectibleSP.size(); ++i)
        actualUpgradePercentages[i] = theme->collectibleSP[i] * coinPoolUpgradeValueMultiplier;
    Coin::coinPool = std::make_unique<Pooler>(theme->collectiblePrefabsStart, theme->collectiblePrefabsUpgrade,
                                              k_StartingCoinPoolSize, actualUpgradePercentages);
    actualUpgradiDistance = theme->coinUpgradeDistance * coinPoolUpgradeTimeMultiplier;
    // The order matters: this call stores the self factors that the next one multiplies in.
    SetConsumableSpawnRate();
    SetFinalConsumablesSpawnChances();
}

// Call once per frame, or waiting time counts double. The timers are set back in
// SpawnCoinAndPowerup when a kind is rolled.
void TrackManager::PowerupSpawnUpdate() {
    const float dt = platform::Time::deltaTime();
    m_TimeSinceMagnetPowerup += dt;
    m_TimeSinceMultiplierPowerup += dt;
    m_TimeSinceinvincibilityPowerup += dt;
    m_TimeSinceExtraLifePowerup += dt;
    m_TimeSinceLastCandyPremium += dt;
    m_TimeSinceLastStarPremium += dt;
}

void TrackManager::SetConsumableSpawnRate() {
    const ConsumableDatabase* database = consumableDatabase.get();
    if (!database) {
        Log::Warning("No power-up catalogue: the power-ups keep their default spawn factors.");
        return;
    }
    for (const platform::Ref<Consumable>& entry : database->consumbales) {
        Consumable* consumable = entry.get();
        if (!consumable) continue;
        const float x = consumable->SetSpawnChance();
        const std::string name = consumable->GetConsumableName();
        // Kinds are matched here by exact name, but SpawnCoinAndPowerup picks them by catalogue
        // position, so an entry needs both the right name and the right place. A kind that is not
        // listed keeps its previous factor.
        if (name == "Magnet") magnetSelfSpawnModifier = x;
        else if (name == "Multiplier") multiplierSelfSpawnModifier = x;
        else if (name == "Invincible") invincibilitySelfSpawnModifier = x;
        else if (name == "Life") extraLifeSelfSpawnModifier = x;
        else Log::Warning("cannot set consumable self spawn multiplier, name mismatch");
    }
}

// Needed before the first roll: the final factors default to 1, which would make a chance certain
// after one second. Each result is computed afresh, so repeated calls do not compound. For the
// magnet, a spawn multiplier of 1.2 and a self factor of 2 give 0.00024 per second.
void TrackManager::SetFinalConsumablesSpawnChances() {
    magnetFinalSpawnModifier = magnetSpawnMultiplier * k_MagnetBaseRate * magnetSelfSpawnModifier;
    multiplierFinalSpawnModifier = doubleSpawnMultiplier * k_MultiplierBaseRate * multiplierSelfSpawnModifier;
    invincibilityFinalSpawnModifier =
        invincibilitySpawnMultiplyer * k_InvincibilityBaseRate * invincibilitySelfSpawnModifier;
    extraLifeFinalSpawnModifier = extraLifeSpawnMultiplier * k_ExtraLifeBaseRate * extraLifeSelfSpawnModifier;
}

void TrackManager::AddCointoCoinPool() {
    Log::Info("TrackManager upgrading coins");
    if (Coin::coinPool) Coin::coinPool->UpgradeCoins();
    // Reset even without a pool; otherwise every following segment would ask for the upgrade
    // again.
    m_CoinUpgradeDistance = 0;
}

std::array<float, 6> TrackManager::CollectibleChances() const {
    // Whole seconds only: a kind placed 0.9 s ago has no chance yet.
    const auto powerup = [this](float timer, float finalFactor) {
        // A timer of 100.9 with a factor of 0.0001 and a difficulty multiplier of 1 gives 100 *
        // 0.0001 = 0.01. The clamp keeps very long waits at 1.
        return Clamp01(std::floor(timer) * finalFactor * diffpickUpsSpawnMult);
    };
    const float premiumFactor = diffpickUpsSpawnMult * premiumChanceMultiplier;
    // Must follow the order of Choice, since Choose returns the index as the kind.
    return {powerup(m_TimeSinceMagnetPowerup, magnetFinalSpawnModifier),
            powerup(m_TimeSinceMultiplierPowerup, multiplierFinalSpawnModifier),
            powerup(m_TimeSinceinvincibilityPowerup, invincibilityFinalSpawnModifier),
            powerup(m_TimeSinceExtraLifePowerup, extraLifeFinalSpawnModifier),
            Clamp01(premiumFactor * std::floor(m_TimeSinceLastCandyPremium) * k_PremiumCandyBaseRate),
            Clamp01(premiumFactor * std::floor(m_TimeSinceLastStarPremium) * k_PremiumStarBaseRate)};
}

// Walks the segment slot by slot and pauses at each asset load, so filling can span several
// frames. The segment may disappear meanwhile, which is why it is held as a Ref and tested again
// after each wait.
platform::Routine TrackManager::SpawnCoinAndPowerup(platform::Ref<TrackSegment> segment) {
    if (m_IsTutorial || !segment) co_return;
    // Checked once per segment, with at most one upgrade. At a limit of 100, a distance of 130
    // upgrades once and the extra 30 is dropped.
    if (m_CoinUpgradeDistance > actualUpgradiDistance) AddCointoCoinPool();

    // The defaults give 2 / 0.75, about 2.67 units. A divisor of 0 gives infinity, which the check
    // below catches; its negated comparison also catches NaN.
    const float increment = baseColleclibleIncrement / diffSpawnDist;
    Log::Info(Log::Format("increment between collectibles is: {0}", increment));
    // A spacing that is not a positive number would never reach the end of the segment.
    if (!(increment > 0) || !std::isfinite(increment)) {
        Log::Error(Log::Format("The collectible spacing {0} is not a positive number; "
                               "the segment gets no collectibles.",
                               increment));
        co_return;
    }
    // A spacing this fine next to the segment's length would fill one frame with thousands of
    // sprinkles, or stall the running distance once the step falls below its float precision.
    if (segment->worldLength() / increment > k_MaxSlotsPerSegment) {
        Log::Error(Log::Format("The collectible spacing {0} is too fine for a segment {1} long; "
                               "the segment gets no collectibles.",
                               increment, segment->worldLength()));
        co_return;
    }
    float currentWorldPos = 0;
    // Drawn once per segment, so the collectibles form a line that changes lane just where
    // something blocks it.
    int currentLane = RunRandom().Range(0, k_LaneCount - 1);

    // Pointers, because the timers themselves are changed below.
    const std::array<float*, k_PowerupCount> timers{&m_TimeSinceMagnetPowerup, &m_TimeSinceMultiplierPowerup,
                                                    &m_TimeSinceinvincibilityPowerup, &m_TimeSinceExtraLifePowerup};
    // Computed once for the segment; placing a power-up lowers the others' from then on.
    std::array<float, k_RollCount> chances = CollectibleChances();

    for (; segment && currentWorldPos < segment->worldLength(); currentWorldPos += increment) {
        // Fetched anew for each slot and used only up to the next wait; after a wait the code goes
        // back to `segment`.
        TrackSegment* seg = segment.get();
        Vector3 p;
        Quaternion q;
        // The position is passed as a fraction of the length: 10 units into a 40-unit segment is
        // 0.25.
        seg->GetPointAt(currentWorldPos / seg->worldLength(), p, q);
        // On success `p` becomes the point in the free lane. With all lanes blocked the slot stays
        // empty and the walk moves on.
        if (!FindFreeLane(seg->gameObject().scene(), p, q, laneOffset, currentLane, p)) continue;

        const int choice = Choose(chances, RunRandom());
        if (choice < k_PowerupCount) {
            const auto k = static_cast<std::size_t>(choice);
            Consumable* entry = CatalogueEntry(consumableDatabase.get(), choice);
            if (!entry) {
                // Ends the whole line, not just this slot. The timers are still untouched, so the
                // kind keeps its chance for the next segment.
                Log::Warning(Log::Format("Unable to load consumable {0}.", Log::Format("catalogue entry {0}", choice)));
                co_return;
            }
            // The slot stays empty and the timer keeps running, so this kind can be rolled again
            // at the next slot.
            if (!entry->canBeSpawned) continue;
            LogPowerupState("before", timers, chances);
            // Done before the load, so another segment filled during the wait already sees the
            // lowered timers; a failed load still costs the waiting time. At the default divisor
            // of 1.5, another kind's 60 seconds become 40.
            for (std::size_t j = 0; j < k_PowerupCount; ++j) {
                if (j == k) continue;
                // A divisor of 0 would turn the other timers infinite; it leaves them as they are.
                if (pWUPDecrChanMult > 0) {
                    *timers[j] /= pWUPDecrChanMult;
                    // The chances are a snapshot, so they have to drop along with the timers, or
                    // the rest of this segment would roll at the old values.
                    chances[j] /= pWUPDecrChanMult;
                }
            }
            *timers[k] = 0;
            chances[k] = 0;
            LogPowerupState("after", timers, chances);

            // The catalogue object's name serves as the asset key, so renaming the object changes
            // what is loaded.
            const std::string key = entry->gameObject().name;
            const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key, p, q);
            co_await op.Wait();
            GameObject* instance = op.succeeded() ? op.gameObject() : nullptr;
            if (!instance) {
                Log::Warning(Log::Format("Unable to load consumable {0}.", key));
                co_return;
            }
            if (!AttachToSegment(*instance, segment)) co_return;
            if (auto* consumable = instance->GetComponent<Consumable>()) {
                // Runs before the log so that the duration written is the one left by the set-up.
                consumable->SetUpConsumableValues(magnetDurationMult);
                LogPowerupDuration(choice, *consumable);
            }
            continue;
        }

        if (choice == PremiumCandy || choice == PremiumStar) {
            // A premium item resets its own timer alone; the power-ups and the other premium kind
            // keep theirs. This comes before the load, so a failure uses up the wait too.
            if (choice == PremiumCandy) m_TimeSinceLastCandyPremium = 0;
            else m_TimeSinceLastStarPremium = 0;
            // Rules out a second item of this premium kind on the same segment.
            chances[static_cast<std::size_t>(choice)] = 0;
            const ThemeData* theme = m_CurrentThemeData.get();
            const int count = theme ? static_cast<int>(theme->premiumCollectible.size()) : 0;
            if (count < 1) {
                Log::Warning(Log::Format("Unable to load collectable {0}.", "(the theme lists no premium item)"));
                co_return;
            }
            const int picked = RunRandom().Range(0, count - 1);
            const GameObject* premium = theme->premiumCollectible[static_cast<std::size_t>(picked)].get();
            const std::string key = premium ? premium->name : Log::Format("premiumCollectible[{0}]", picked);
            // An empty theme entry yields an operation that is not valid. It skips the wait and
            // ends in the same warning as a failed load, with its list index as the key.
            const platform::AsyncOperation op =
                premium ? platform::Assets::InstantiateAsync(key, p, q) : platform::AsyncOperation();
            if (op.IsValid()) co_await op.Wait();
            GameObject* instance = op.IsValid() && op.succeeded() ? op.gameObject() : nullptr;
            if (!instance) {
                Log::Warning(Log::Format("Unable to load collectable {0}.", key));
                co_return;
            }
            if (!AttachToSegment(*instance, segment)) co_return;
            continue;
        }

        // Without a pool the walk still goes on, since later slots may roll a power-up or premium
        // item.
        if (!Coin::coinPool) continue;
        GameObject* sprinkle = Coin::coinPool->Get(p, q);
        if (!sprinkle) continue;
        // `seg` is still current here because the sprinkle path has no wait. A segment without a
        // holder takes the sprinkle directly.
        GameObject* holder = seg->collectibleTransform.get();
        sprinkle->transform().SetParent(holder ? &holder->transform() : &seg->transform(), true);
    }
}

}  // namespace game
