#pragma once
// The run controller: prepares a run (character model, theme and zone, difficulty, sprinkle pool,
// missions), plays the start countdown, then each moving frame advances distance, score, speed and
// multiplier, keeps the window of segments ahead, re-centres the world, raises the rank and ends the
// run. One component in the game scene, reached through `instance()`.
//
// The class is big by design (the whole run lives here); its work is split over three sources:
//   TrackManager.cpp              lifecycle and frame loop, modifiers, zones, rank, statistics
//   TrackManagerSegments.cpp      segment generation and obstacle placement
//   TrackManagerClouds.cpp        background clouds and their parallax
//   TrackManagerCollectibles.cpp  sprinkles, premium items, power-up timers and chances
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/content/Reflection.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace game {

class Character;
class CharacterInputController;
class ConsumableDatabase;
class Difficulties;
class ThemeData;
struct ThemeZone;
class TrackSegment;
class WorldCurver;

// A score-multiplier change in effect (the score multiplier power-up adds one while it runs).
// `owner` identifies it for removal.
struct MultiplierModifier {
    const void* owner = nullptr;
    std::function<int(int)> modify;
};

class TrackManager : public platform::Component {
public:
    static constexpr float k_FloatingOriginThreshold = 10000;
    static constexpr float k_CountdownToStartLength = 5;
    static constexpr float k_CountdownSpeed = 1.5f;
    static constexpr float k_StartingSegmentDistance = 2;
    static constexpr int k_StartingSafeSegments = 2;
    static constexpr int k_StartingCoinPoolSize = 128;
    static constexpr int k_DesiredSegmentCount = 8;
    static constexpr int k_TutorialSegmentCount = 4;
    static constexpr float k_SegmentRemovalDistance = -30;
    static constexpr float k_Acceleration = 0.1f;

    static TrackManager* instance() { return s_Instance.get(); }
    // The character's animation state "Start", played by the countdown.
    static const std::uint32_t s_StartHash;
    // Zone changes since the application started (raises the obstacle chance); never reset.
    static inline int level = 0;

    // --- references set in the scene
    platform::Ref<CharacterInputController> characterController;
    platform::Ref<ConsumableDatabase> consumableDatabase;
    platform::Ref<platform::MeshRenderer> skyMeshFilter;
    platform::Ref<platform::GameObject> parallaxRoot;
    platform::Ref<ThemeData> tutorialThemeData;
    platform::Ref<WorldCurver> mainCameraCurver;
    platform::Ref<Difficulties> difficulties;

    // --- tuning
    float baseMinSpeed = 5;
    float baseMaxSpeed = 10;
    int speedStep = 4;
    float laneOffset = 1;
    float baseObsChance = 100;
    float obsLevelMult = 4;
    bool invincible = false;
    float parallaxRatio = 0.5f;
    float pWUPDecrChanMult = 1.5f;
    float baseColleclibleIncrement = 2;

    // --- run state
    float m_TimeToStart = -1;
    int m_TrackSeed = -1;
    float m_CurrentSegmentDistance = 0;
    float m_TotalWorldDistance = 0;
    bool m_IsMoving = false;
    float m_Speed = 0;
    int m_Multiplier = 0;
    std::vector<platform::Ref<TrackSegment>> m_Segments;
    std::vector<platform::Ref<TrackSegment>> m_PastSegments;
    int m_SafeSegementLeft = 0;
    platform::Ref<ThemeData> m_CurrentThemeData;
    int m_CurrentZone = 0;
    float m_CurrentZoneDistance = 0;
    int m_PreviousSegment = -1;
    float m_CoinUpgradeDistance = 0;
    int m_Score = 0;
    float m_ScoreAccum = 0;
    bool m_Rerun = false;
    bool m_IsTutorial = false;
    platform::Vector3 m_CameraOriginalPos{0, 0, 0};
    float m_TimeSinceMagnetPowerup = 0;
    float m_TimeSinceMultiplierPowerup = 0;
    float m_TimeSinceinvincibilityPowerup = 0;
    float m_TimeSinceExtraLifePowerup = 0;
    float m_TimeSinceLastCandyPremium = 0;
    float m_TimeSinceLastStarPremium = 0;
    bool isLoaded = false;
    bool firstObstacle = false;
    int _spawnedSegments = 0;
    int _parallaxRootChildren = 0;
    platform::Vector3 _offScreenSpawnPos{-100, -100, -100};

    // --- statistics (missions read them)
    float passedTime = 0;
    int playedTimes = 0;
    int zoneChangedTimes = 0;
    int mugsFlipped = 0;
    int obstacleThrowed = 0;
    int screenShotsTaken = 0;
    int continuedTimes = 0;

    // --- callbacks
    std::function<void(TrackSegment*)> newSegmentCreated;
    std::function<void(TrackSegment*)> currentSegementChanged;
    std::vector<MultiplierModifier> modifyMultiply;

    // --- modifiers (setters below write them)
    float speedMultiplier = 1;
    float minSpeedRAW = 0;
    float maxSpeedRAW = 0;
    float minSpeed = 0;
    float maxSpeed = 0;
    float diffObsSpawnMult = 0.75f;
    float diffSpawnDist = 0.75f;
    float diffscoreMult = 1;
    float diffpickUpsSpawnMult = 1;
    float diffMinSpeedMult = 1;
    float diffMaxSpeedMult = 1;
    float diffSpeedIncrMult = 1;
    float magnetSpawnMultiplier = 1;
    float doubleSpawnMultiplier = 1;
    float invincibilitySpawnMultiplyer = 1;
    float extraLifeSpawnMultiplier = 1;
    float magnetDurationMult = 1;
    float doubleDurationMult = 1;
    float invincibilityDurationMult = 1;
    float premiumChanceMultiplier = 1;
    float coinPoolUpgradeTimeMultiplier = 1;
    float coinPoolUpgradeValueMultiplier = 1;
    float obstacleSpawnMultiplier = 0;
    float magnetSelfSpawnModifier = 1;
    float multiplierSelfSpawnModifier = 1;
    float invincibilitySelfSpawnModifier = 1;
    float extraLifeSelfSpawnModifier = 1;
    float magnetFinalSpawnModifier = 1;
    float multiplierFinalSpawnModifier = 1;
    float invincibilityFinalSpawnModifier = 1;
    float extraLifeFinalSpawnModifier = 1;
    float actualUpgradiDistance = 100;
    std::vector<float> actualUpgradePercentages;

    // --- read-only properties
    float timeToStart() const { return m_TimeToStart; }
    int score() const { return m_Score; }
    int multiplier() const { return m_Multiplier; }
    float currentSegmentDistance() const { return m_CurrentSegmentDistance; }
    float worldDistance() const { return m_TotalWorldDistance; }
    float speed() const { return m_Speed; }
    int currentZone() const { return m_CurrentZone; }
    const std::vector<platform::Ref<TrackSegment>>& segments() const { return m_Segments; }
    ThemeData* currentTheme() const;
    bool isMoving() const { return m_IsMoving; }
    // Not clamped; maxSpeed > minSpeed once a run has started.
    float speedRatio() const;
    // The first segment; callers check segments() first (asking with none logs an error, null).
    TrackSegment* currentSegment() const;

    // --- read-write properties
    int trackSeed() const { return m_TrackSeed; }
    void SetTrackSeed(int seed) { m_TrackSeed = seed; }
    bool isRerun() const { return m_Rerun; }
    void SetIsRerun(bool rerun) { m_Rerun = rerun; }
    bool isTutorial() const { return m_IsTutorial; }
    void SetIsTutorial(bool tutorial) { m_IsTutorial = tutorial; }

    // The run's one random generator, seeded at every fresh run start; every draw of the run
    // (segments, obstacles, clouds, collectibles, power-ups, throws) comes from it.
    platform::Random& random() { return m_Random; }
    // The run's generator when a run controller exists, else the shared one (pieces tested alone).
    static platform::Random& RunRandom();

    // --- modifier setters
    void SetCharacterModifiers(float sM);
    void SetDifficultyModifiers();
    void SetAccessoryModifiers(float mSm, float dSM, float ISM, float eLSM, float mDM, float dDM, float IDM, float pCM,
                               float cPUTM, float cPUVM, float oSM);
    void GrabDifficultyValues(int choiche);

    // --- run operations
    platform::Routine Begin();
    platform::Routine WaitToStart();
    void StartMove(bool isRestart = true);
    void StopMove();
    void End();
    void ChangeZone();
    void AddScore(int amount);
    void AwardSingleDistance();
    void AwardTotalDistance();
    void AddMultiplierModifier(const void* owner, std::function<int(int)> modify);
    void RemoveMultiplierModifier(const void* owner);

    // --- segments (TrackManagerSegments.cpp)
    platform::Routine SpawnNewSegment();
    void SpawnObstacle(TrackSegment* segment);
    void SpawnPlatform(TrackSegment* segment);
    platform::Routine SpawnObstacleFromAssetReference(platform::AssetRef reference, platform::Ref<TrackSegment> segment,
                                                      int posIndex);
    platform::Routine SpawnPlatformFromAssetReference(platform::AssetRef reference, platform::Ref<TrackSegment> segment,
                                                      int posIndex);

    // --- collectibles (TrackManagerCollectibles.cpp)
    platform::Routine SpawnCoinAndPowerup(platform::Ref<TrackSegment> segment);
    void PowerupSpawnUpdate();
    void SetConsumableSpawnRate();
    void SetFinalConsumablesSpawnChances();
    void AddCointoCoinPool();
    float GetIcingDurationMult() const { return magnetDurationMult; }
    // Run set-up steps of the collectibles: upgrade weights, the sprinkle pool, upgrade distance,
    // the power-ups' own spawn factors and the final factors.
    void SetUpCollectiblesForRun();
    // The six chances a new segment's slots are rolled against, from the timers as they stand:
    // magnet, multiplier, invincibility, extra life, premium candy, premium star.
    std::array<float, 6> CollectibleChances() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Run start (TrackManager.cpp)
    static bool HasAnySegmentTemplate(const ThemeData& theme);
    static bool CanRunOn(const ThemeData& theme);
    ThemeData* ThemeForRun() const;
    void SeedRun();
    void PickStartingZone(const ThemeData& theme);
    void ApplyThemeLook(const ThemeData& theme);
    void AttachCharacter(Character& model);
    void SendGameStart(const Character& model);
    // Frame loop and run end (TrackManager.cpp)
    void MoveWorld();
    void AdvanceDistanceAndScore(float dt);
    void PassSegmentIfDone();
    // The point the run has reached on the current segment; false with no segment.
    bool TrackPoint(platform::Vector3& pos, platform::Quaternion& rot) const;
    void ShiftWorld(const platform::Vector3& pos);
    void RemovePassedSegments(const platform::Vector3& pos);
    void Accelerate(float dt);
    void UpdateMultiplier();
    void RaiseRank();
    void ReleaseTrack();
    // Clouds and parallax (TrackManagerClouds.cpp)
    void UpdateClouds();
    void MoveClouds(const platform::Vector3& pos, bool recentre);
    void RemoveFarClouds(const platform::Vector3& pos);
    void DestroyClouds();
    // Segments (TrackManagerSegments.cpp)
    const ThemeZone* ZoneWithSegments();
    int DrawSegmentIndex(int count);
    void JoinToChain(TrackSegment& segment) const;
    void ForgetPendingLoad(const platform::AsyncOperation& op);
    platform::Routine SpawnFromAssetReference(platform::AssetRef reference, platform::Ref<TrackSegment> segment,
                                              float t);

    // Segment instantiations still on their way, released by End so none is left off screen.
    std::vector<platform::AsyncOperation> m_PendingSegmentLoads;
    // Segment templates this run found unusable, each warned about once.
    std::vector<std::string> m_RefusedSegments;

    static inline platform::Ref<TrackManager> s_Instance;
    platform::Random m_Random;
};

}  // namespace game
