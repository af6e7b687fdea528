/*
 * Runs the endless track from preparation to payout. Begin loads the character, picks theme and
 * zone, and starts a countdown that ends in StartMove. From then on Update keeps enough segments
 * requested, and MoveWorld turns speed into distance, score and a position on the front segment.
 * Passed segments move to a second list until they are far enough behind, and the whole world is
 * shifted back when the donut strays too far from the origin. End releases the track and
 * character, then writes the results to the profile.
 */
#include "track/TrackManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Analytics.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"
#include "services/MusicPlayer.h"
#include "track/Difficulty.h"
#include "track/TrackSegment.h"
#include "track/WorldCurver.h"

namespace game {

using platform::Log;

// Hashed once at program start, so WaitToStart can play the state without hashing its name again.
const std::uint32_t TrackManager::s_StartHash = platform::Animator::StringToHash("Start");

// Draws made through here follow the track seed while a run controller exists, so adding or
// reordering a draw changes what a given seed produces. Without a controller the shared generator
// is used and nothing is repeatable.
platform::Random& TrackManager::RunRandom() {
    if (TrackManager* tm = instance()) return tm->random();
    return platform::Random::Shared();
}

ThemeData* TrackManager::currentTheme() const { return m_CurrentThemeData.get(); }

float TrackManager::speedRatio() const {
    // Only a run controller that never had its modifiers set has no speed range; it reads as at rest.
    if (!(maxSpeed > minSpeed)) return 0;
    // With a range of 10 to 30, a speed of 15 gives 0.25. The result is not clamped: Accelerate
    // can overshoot the maximum for a frame, which reads slightly above 1.
    return (m_Speed - minSpeed) / (maxSpeed - minSpeed);
}

// The front of the list is the segment under the donut. The result can still be null when that
// segment was destroyed elsewhere, so callers have to check it.
TrackSegment* TrackManager::currentSegment() const {
    if (m_Segments.empty()) {
        Log::Error("The current segment was asked for while the track has no segment.");
        return nullptr;
    }
    return m_Segments.front().get();
}

// --- modifiers ---------------------------------------------------------------------------------

void TrackManager::SetCharacterModifiers(float sM) {
    speedMultiplier = sM;
    // The raw speeds hold base times character and leave difficulty out. With a base of 10, a
    // character factor of 1.2 and a difficulty factor of 1.5, the raw speed is 12 and the final
    // one 18.
    minSpeedRAW = baseMinSpeed * sM;
    maxSpeedRAW = baseMaxSpeed * sM;
    SetDifficultyModifiers();
}

// Works from the raw speeds rather than the previous result, so repeated calls do not compound the
// difficulty factor.
void TrackManager::SetDifficultyModifiers() {
    minSpeed = minSpeedRAW * diffMinSpeedMult;
    maxSpeed = maxSpeedRAW * diffMaxSpeedMult;
    Log::Info(Log::Format("minSpeed is: {0}", minSpeed));
    Log::Info(Log::Format("maxSpeed is: {0}", maxSpeed));
}

// All eleven parameters are floats, so two swapped arguments still compile. The values replace the
// earlier ones instead of multiplying them, and a caller must pass the full set.
void TrackManager::SetAccessoryModifiers(float mSm, float dSM, float ISM, float eLSM, float mDM, float dDM, float IDM,
                                         float pCM, float cPUTM, float cPUVM, float oSM) {
    magnetSpawnMultiplier = mSm;
    doubleSpawnMultiplier = dSM;
    invincibilitySpawnMultiplyer = ISM;
    extraLifeSpawnMultiplier = eLSM;
    magnetDurationMult = mDM;
    doubleDurationMult = dDM;
    invincibilityDurationMult = IDM;
    premiumChanceMultiplier = pCM;
    coinPoolUpgradeTimeMultiplier = cPUTM;
    coinPoolUpgradeValueMultiplier = cPUVM;
    obstacleSpawnMultiplier = oSM;
}

// Turns a preset's percentages into factors, so 150 becomes 1.5. A missing table or a bad index
// keeps the previous factors, as a zero or half-filled set would change the run.
void TrackManager::GrabDifficultyValues(int choiche) {
    const Difficulties* table = difficulties.get();
    if (!table) {
        Log::Error("The run controller has no difficulty table; the difficulty factors stay as they are.");
    } else if (choiche < 0 || choiche >= static_cast<int>(table->difficulties.size())) {
        Log::Error(Log::Format("Difficulty {0} is not in the difficulty table ({1} entries); the difficulty factors "
                               "stay as they are.",
                               choiche, table->difficulties.size()));
    } else {
        const Difficulty& d = table->difficulties[static_cast<std::size_t>(choiche)];
        diffObsSpawnMult = d.difficultyObstacleSpawnPerc / 100;
        diffSpawnDist = d.difficultySpawnsDistance / 100;
        diffscoreMult = d.scoreMult / 100;
        diffpickUpsSpawnMult = d.difficultyPickUpsSpawnMult / 100;
        diffMinSpeedMult = d.minSpeedMult / 100;
        diffMaxSpeedMult = d.MaxSpeedMult / 100;
        diffSpeedIncrMult = d.speedIncrementMult / 100;
    }
    // Runs on the failure paths too, so the speed limits match the raw speeds and whatever factors
    // are in force.
    SetDifficultyModifiers();
}

// --- starting a run ----------------------------------------------------------------------------

bool TrackManager::HasAnySegmentTemplate(const ThemeData& theme) {
    // One usable zone is enough; zones with an empty prefab list are tolerated beside it.
    return std::any_of(theme.zones.begin(), theme.zones.end(),
                       [](const ThemeZone& zone) { return !zone.prefabList.empty(); });
}

// The tutorial has its own theme and ignores the profile. Otherwise the profile is dereferenced
// without a test, so the caller must have made sure it exists, as Begin does. Null means the run
// must not start, and the reason has been logged.
ThemeData* TrackManager::ThemeForRun() const {
    if (m_IsTutorial) {
        if (!tutorialThemeData)
            Log::Error("The tutorial run has no theme (tutorialThemeData); the run does not start.");
        return tutorialThemeData.get();
    }
    const PlayerData& profile = *PlayerData::instance();
    const int used = profile.usedTheme;
    if (used < 0 || used >= static_cast<int>(profile.themes.size())) {
        Log::Error(Log::Format("The profile's theme {0} is not among its {1} themes; the run does not start.", used,
                               profile.themes.size()));
        return nullptr;
    }
    const std::string& name = profile.themes[static_cast<std::size_t>(used)];
    ThemeData* theme = ThemeDatabase::GetThemeData(name);
    if (!theme) Log::Error(Log::Format("Unable to find theme {0}; the run does not start.", name));
    return theme;
}

bool TrackManager::CanRunOn(const ThemeData& theme) {
    // Later steps count on at least one zone: PickStartingZone draws between 0 and the zone count
    // minus one.
    if (theme.zones.empty()) {
        Log::Error(Log::Format("Theme {0} has no zones; the run does not start.", theme.themeName));
        return false;
    }
    if (!HasAnySegmentTemplate(theme)) {
        Log::Error(Log::Format("Theme {0} has no zone with segments; the run does not start.", theme.themeName));
        return false;
    }
    return true;
}

void TrackManager::SeedRun() {
    // A seed of -1 stands for none set. Any other value restarts the generator at the same point,
    // so the same draws in the same order build the same track.
    if (m_TrackSeed != -1) {
        m_Random.Seed(static_cast<std::uint32_t>(m_TrackSeed));
        return;
    }
    const auto ticks = static_cast<std::uint64_t>(platform::Clock::Now().ticks);
    // The low 32 bits of the clock are kept because they change fastest; the high ones would be
    // nearly equal from run to run.
    m_Random.Seed(static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu));
}

void TrackManager::PickStartingZone(const ThemeData& theme) {
    // A normal run resumes in the zone where the last one ended. With five zones, a saved zone of
    // 5 is out of range and is replaced by a draw between 0 and 4. A tutorial keeps the zone it
    // already has.
    if (!m_IsTutorial) {
        const int count = static_cast<int>(theme.zones.size());
        m_CurrentZone = PlayerData::instance()->lastZoneUsed;
        // A negative zone can only come from a damaged profile; it is as unusable as one too high.
        if (m_CurrentZone >= count || m_CurrentZone < 0) m_CurrentZone = m_Random.Range(0, count - 1);
    }
    // The eighth zone is never where a run starts.
    if (m_CurrentZone == 7) m_CurrentZone = 6;
}

void TrackManager::ApplyThemeLook(const ThemeData& theme) {
    if (platform::MeshRenderer* sky = skyMeshFilter.get()) sky->mesh = theme.skyMesh;
    platform::RenderSettings& settings = platform::RenderSettings::Of(gameObject().scene());
    settings.fogColor = theme.fogColor;
    settings.fog = true;
}

void TrackManager::AttachCharacter(Character& model) {
    CharacterInputController& controller = *characterController;
    // The accessory, the character and the back pointer are put in place before Init, so Init can
    // rely on them. The invincible flag is copied afterwards, so that Init cannot overwrite it.
    model.SetupAccesory(PlayerData::instance()->usedAccessory);
    controller.character = &model;
    controller.trackManager = this;
    controller.Init();
    controller.m_IsInvincible = invincible;
    // Without a collision body (a bare test rig) the model rides the controller's node itself.
    platform::Transform* body =
        controller.characterCollider ? &controller.characterCollider->transform() : &controller.transform();
    platform::Transform& modelNode = model.transform();
    modelNode.SetParent(body, false);
    modelNode.SetLocalPosition({0, 0, 0});
    modelNode.SetLocalRotation(platform::QuaternionIdentity());
    if (platform::Camera* camera = platform::Camera::main())
        camera->transform().SetParent(&controller.transform(), true);
}

// Takes the theme from the member, so it must follow the point in Begin where that is set. An
// accessory index outside the model's list, or an empty slot in it, is reported as "none".
void TrackManager::SendGameStart(const Character& model) {
    const PlayerData& profile = *PlayerData::instance();
    std::string accessory = "none";
    const int used = profile.usedAccessory;
    if (used >= 0 && used < static_cast<int>(model.accessories.size())) {
        if (const CharacterAccessories* worn = model.accessories[static_cast<std::size_t>(used)].get())
            accessory = worn->accessoryName;
    }
    platform::Analytics::Send("game_start", {{"level", std::to_string(profile.rank)},
                                             {"theme", m_CurrentThemeData ? m_CurrentThemeData->themeName : ""},
                                             {"character", model.characterName},
                                             {"accessory", accessory}});
}

platform::Routine TrackManager::Begin() {
    // The routine can outlive the component while it waits for the model. This handle turns null
    // in that case, and it is tested before any member is touched again.
    const platform::Ref<TrackManager> self(this);
    // Content may keep the controller inactive until the first run, so Awake may not have run.
    s_Instance = this;
    // A rerun skips the whole preparation: the track, character, score and distance stay as they
    // are, and just the countdown and the counters below are started again.
    if (!m_Rerun) {
        if (!characterController) {
            Log::Error("The run controller has no character controller; the run does not start.");
            co_return;
        }
        PlayerData* profile = PlayerData::instance();
        if (!profile) {
            Log::Error("A run was started before the profile was created; the run does not start.");
            co_return;
        }
        // Everything up to the wait belongs to a fresh run. The camera's position is stored here,
        // before AttachCharacter parents it to the player, because End puts it back there.
        firstObstacle = true;
        m_RefusedSegments.clear();
        if (const platform::Camera* camera = platform::Camera::main())
            m_CameraOriginalPos = camera->transform().position();
        // Must come before the first draw of the run, which is the starting zone or the sprinkle
        // pool; otherwise a fixed seed would not fix them.
        SeedRun();
        m_CurrentSegmentDistance = k_StartingSegmentDistance;
        m_TotalWorldDistance = 0;
        characterController->gameObject().SetActive(true);

        // A theme the run cannot use is refused before anything is loaded for it.
        ThemeData* theme = ThemeForRun();
        if (!theme || !CanRunOn(*theme)) co_return;
        // A handle rather than the bare pointer, since the theme may be unloaded during the wait
        // below.
        const platform::Ref<ThemeData> themeRef(theme);

        const int used = profile->usedCharacter;
        const std::string key = used >= 0 && used < static_cast<int>(profile->characters.size())
                                    ? profile->characters[static_cast<std::size_t>(used)]
                                    : std::string();
        const platform::AsyncOperation op =
            platform::Assets::InstantiateAsync(key, {0, 0, 0}, platform::QuaternionIdentity());
        co_await op.Wait();
        // Anything may have gone while the model loaded; the profile is looked up afresh.
        profile = PlayerData::instance();
        // Each exit after the load releases the operation, or the model would stay in memory with
        // no owner. On success it is kept, and End releases the instance.
        if (!self || !characterController || !profile) {
            platform::Assets::Release(op);
            co_return;
        }
        Character* model = op.Result<Character>();
        if (!model) {
            Log::Warning(Log::Format("Unable to load character {0}.", key));
            // A template without a Character is of no use to the run either.
            platform::Assets::Release(op);
            co_return;
        }
        if (!themeRef) {
            Log::Error("The run's theme went away while the character loaded; the run does not start.");
            platform::Assets::Release(op);
            co_return;
        }
        AttachCharacter(*model);

        // Update does nothing until this is set, so it is assigned after the character is in place
        // and before segments are requested.
        m_CurrentThemeData = themeRef;
        PickStartingZone(*themeRef);

        m_CoinUpgradeDistance = 0;
        m_CurrentZoneDistance = 0;
        // The loadout sets the character's speed before a run; a run started directly starts from
        // the class's own speeds rather than standing still between two zero speeds.
        if (!(maxSpeedRAW > minSpeedRAW)) SetCharacterModifiers(speedMultiplier);
        // Comes after the raw speeds are known, because it derives the final limits from them.
        GrabDifficultyValues(profile->difficulty);

        ApplyThemeLook(*themeRef);

        // End switches both objects off, so a second run has to switch them on again.
        gameObject().SetActive(true);
        characterController->gameObject().SetActive(true);
        characterController->m_Coins = 0;
        characterController->m_PremiumCandy = 0;
        characterController->m_PremiumStar = 0;
        // Cleared before the missions start, so they do not begin with the previous run's score.
        m_Score = 0;
        m_ScoreAccum = 0;
        m_SafeSegementLeft = m_IsTutorial ? 0 : k_StartingSafeSegments;

        // The sprinkle pool, the pool-upgrade distance and the power-ups' spawn factors.
        SetUpCollectiblesForRun();
        profile->StartRunMissions(*this);

        SendGameStart(*model);
    }

    if (WorldCurver* curver = mainCameraCurver.get()) curver->StartMoving();
    if (characterController) characterController->Begin();
    // Started but not awaited: Begin finishes and reports isLoaded while the countdown is still
    // running. The donut does not move until WaitToStart calls StartMove.
    StartRoutine(WaitToStart());
    isLoaded = true;
    passedTime = 0;
    zoneChangedTimes = 0;
    obstacleThrowed = 0;
    screenShotsTaken = 0;
}

platform::Routine TrackManager::WaitToStart() {
    if (characterController && characterController->character) {
        if (platform::Animator* animator = characterController->character->animator.get()) animator->Play(s_StartHash);
    }
    // The countdown lasts k_CountdownToStartLength divided by k_CountdownSpeed seconds: a length
    // of 5 at a speed of 1.5 would take about 3.3. Afterwards the timer is set to exactly -1
    // rather than the small negative remainder, so a finished countdown has one fixed value.
    m_TimeToStart = k_CountdownToStartLength;
    while (m_TimeToStart >= 0) {
        co_await platform::NextFrame{};
        m_TimeToStart -= platform::Time::deltaTime() * k_CountdownSpeed;
    }
    m_TimeToStart = -1;
    CharacterInputController* controller = characterController.get();
    // The controller is read again after the wait, as it may have gone meanwhile. The protection
    // is given on a rerun alone, where the track ahead already exists and may hold obstacles.
    if (m_Rerun && controller && controller->characterCollider) controller->characterCollider->SetInvincible(2);
    if (controller) controller->StartRunning();
    StartMove(true);
}

void TrackManager::StartMove(bool isRestart) {
    if (characterController) characterController->StartMoving();
    m_IsMoving = true;
    // A restart keeps a quarter of the speed gained above the minimum: at a minimum of 10, a speed
    // of 30 becomes 15. The lower bound of zero lifts a speed below the minimum up to it. Without
    // isRestart the speed carries on unchanged.
    if (isRestart) m_Speed = minSpeed + std::max(0.0f, (m_Speed - minSpeed) * 0.25f);
    if (WorldCurver* curver = mainCameraCurver.get()) curver->StartMoving();
}

// The speed is left alone, so StartMove(false) picks up where the run stopped.
void TrackManager::StopMove() {
    m_IsMoving = false;
    if (WorldCurver* curver = mainCameraCurver.get()) curver->StopMoving();
}

// --- the frame loop ----------------------------------------------------------------------------

void TrackManager::Update() {
    // Active before any run was prepared (a scene that starts with it on): there is no track yet,
    // and requests counted now would fill the first run's window with nothing.
    if (!m_CurrentThemeData) return;
    const int desired = m_IsTutorial ? k_TutorialSegmentCount : k_DesiredSegmentCount;
    // The counter covers requested segments as well as loaded ones. It goes up at once, so a slow
    // load is not requested again on the next frame.
    while (_spawnedSegments < desired) {
        StartRoutine(SpawnNewSegment());
        ++_spawnedSegments;
    }
    UpdateClouds();
    if (!m_IsMoving) return;
    MoveWorld();
}

void TrackManager::AdvanceDistanceAndScore(float dt) {
    const float d = m_Speed * dt;
    passedTime += dt;
    // Fractions are carried over until they make a whole point. At speed 12 and a 0.02 second
    // frame, d is 0.24; a score factor of 1.5 makes it 0.36. On top of 0.9 that gives 1.26: one
    // point is paid and 0.26 remains. The distances do not use the score factor.
    m_ScoreAccum += d * diffscoreMult;
    m_CurrentZoneDistance += d;
    m_CoinUpgradeDistance += d;
    const int points = static_cast<int>(std::floor(m_ScoreAccum));
    if (points != 0) {
        // The multiplier is still the previous frame's: it is worked out at the end of the frame.
        m_Score += points * m_Multiplier;
        m_ScoreAccum -= static_cast<float>(points);
    }
    m_TotalWorldDistance += d;
    m_CurrentSegmentDistance += d;
}

void TrackManager::PassSegmentIfDone() {
    // A segment destroyed behind the run's back leaves a null handle; the track goes on without it.
    std::erase_if(m_Segments, [](const platform::Ref<TrackSegment>& s) { return !s; });
    if (m_Segments.empty()) return;
    TrackSegment* current = m_Segments.front().get();
    if (m_CurrentSegmentDistance <= current->worldLength()) return;
    // The excess is carried into the next segment, so the donut does not jump: 30.4 units on a
    // segment 30 long leaves 0.4. At most one segment is passed per frame.
    m_CurrentSegmentDistance -= current->worldLength();
    m_PastSegments.push_back(m_Segments.front());
    m_Segments.erase(m_Segments.begin());
    // Opens a place in the window, and the next Update requests a segment for it. The listener is
    // told last, when the front is already the new segment.
    --_spawnedSegments;
    if (currentSegementChanged && !m_Segments.empty()) currentSegementChanged(m_Segments.front().get());
}

// Turns the distance into a fraction of the front segment; a segment of zero length gives its end
// point. Relies on PassSegmentIfDone having dropped null handles just before, and leaves both
// outputs untouched when it returns false.
bool TrackManager::TrackPoint(platform::Vector3& pos, platform::Quaternion& rot) const {
    if (m_Segments.empty()) return false;
    const TrackSegment& current = *m_Segments.front();
    const float length = current.worldLength();
    current.GetPointAt(length > 0 ? m_CurrentSegmentDistance / length : 1.0f, pos, rot);
    return true;
}

void TrackManager::MoveWorld() {
    const float dt = platform::Time::deltaTime();
    // Distance comes first, then the change of segment, so the position below is read from the
    // right segment at the right distance.
    AdvanceDistanceAndScore(dt);
    PassSegmentIfDone();

    platform::Vector3 pos{0, 0, 0};
    platform::Quaternion rot = platform::QuaternionIdentity();
    // With no segment loaded (bad content) the donut waits where it is; the rest of the run goes on.
    const bool onTrack = TrackPoint(pos, rot);
    if (onTrack) {
        // The squared distance is compared, so the threshold is a square as well: 10000 would mean
        // 100 units from the origin.
        const bool recentre = glm::dot(pos, pos) > k_FloatingOriginThreshold;
        MoveClouds(pos, recentre);
        if (recentre) {
            ShiftWorld(pos);
            // The segments have moved, so the old position no longer lies on the track. It is read
            // again before the donut is placed and distances to clouds and segments are measured.
            TrackPoint(pos, rot);
        }
        if (characterController) characterController->transform().SetPositionAndRotation(pos, rot);
        RemoveFarClouds(pos);
        RemovePassedSegments(pos);
    }

    PowerupSpawnUpdate();
    // Speed changes after this frame's distance was taken, and the multiplier follows from the new
    // speed, so both count from the next frame.
    Accelerate(dt);
    UpdateMultiplier();
    if (!m_IsTutorial) {
        RaiseRank();
        if (PlayerData* profile = PlayerData::instance()) profile->UpdateMissions(*this);
    }
    if (MusicPlayer* music = MusicPlayer::instance()) music->UpdateVolumes(speedRatio());
}

// Passed segments are shifted too; otherwise they would part from the track behind the donut and
// their removal distance would be wrong.
void TrackManager::ShiftWorld(const platform::Vector3& pos) {
    for (const auto* list : {&m_Segments, &m_PastSegments})
        for (const platform::Ref<TrackSegment>& segment : *list)
            if (TrackSegment* s = segment.get()) s->transform().Translate(-pos);
}

void TrackManager::RemovePassedSegments(const platform::Vector3& pos) {
    std::erase_if(m_PastSegments, [&pos](const platform::Ref<TrackSegment>& segment) {
        TrackSegment* s = segment.get();
        if (!s) return true;
        // Distance is measured along z alone, relative to the donut. A segment stays while its
        // offset is at or above the limit and is cleaned up once it drops below.
        if ((s->transform().position() - pos).z >= k_SegmentRemovalDistance) return false;
        s->Cleanup();
        return true;
    });
}

void TrackManager::Accelerate(float dt) {
    if (m_IsTutorial) return;
    // The limit is tested before the step is added, so the speed may pass it by one step and is
    // pulled back on the next frame. The same branch lowers the speed if the maximum has been
    // reduced.
    if (m_Speed < maxSpeed) m_Speed += dt * k_Acceleration * diffSpeedIncrMult;
    else m_Speed = maxSpeed;
}

void TrackManager::UpdateMultiplier() {
    // With speedStep at 4, a ratio of 0.5 gives 1 + 2 = 3. The modifiers then run in the order
    // they were added, and each receives the result of the one before.
    m_Multiplier = 1 + static_cast<int>(std::floor(speedRatio() * static_cast<float>(speedStep)));
    for (const MultiplierModifier& modifier : modifyMultiply)
        if (modifier.modify) m_Multiplier = modifier.modify(m_Multiplier);
}

void TrackManager::RaiseRank() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    // The next rank needs this run's distance to exceed 300 times the rank plus one: rank 0 needs
    // over 300, rank 2 over 900. One rank is gained per call, so a large jump is made up over
    // several frames.
    if (!(m_TotalWorldDistance > static_cast<float>(profile->rank) * 300 + 300)) return;
    profile->rank += 1;
    profile->Save();
    platform::Analytics::LevelUp(profile->rank);
}

// The owner serves as a key for removal and is not dereferenced here. Whatever the function
// captures must stay alive until its owner removes it.
void TrackManager::AddMultiplierModifier(const void* owner, std::function<int(int)> modify) {
    modifyMultiply.push_back({owner, std::move(modify)});
}

// Removes all entries of that owner, and does nothing if it has none.
void TrackManager::RemoveMultiplierModifier(const void* owner) {
    std::erase_if(modifyMultiply, [owner](const MultiplierModifier& m) { return m.owner == owner; });
}

void TrackManager::AddScore(int amount) { m_Score += amount * m_Multiplier; }

// --- zones -------------------------------------------------------------------------------------

void TrackManager::ChangeZone() {
    const int count = m_CurrentThemeData ? static_cast<int>(m_CurrentThemeData->zones.size()) : 0;
    // The tutorial walks through its zones in order and wraps to the first after the last. A
    // normal run draws at random, so it may get the same zone again.
    if (m_IsTutorial) m_CurrentZone += 1;
    else m_CurrentZone = count > 0 ? RunRandom().Range(0, count - 1) : 0;
    if (m_CurrentZone >= count) m_CurrentZone = 0;
    m_CurrentZoneDistance = 0;
    level += 1;
    zoneChangedTimes += 1;
}

// --- ending a run ------------------------------------------------------------------------------

void TrackManager::ReleaseTrack() {
    for (const platform::Ref<TrackSegment>& segment : m_Segments) {
        if (TrackSegment* s = segment.get()) {
            // The segment's own handles are cleaned before its instance is released, because the
            // segment may not exist afterwards.
            s->CleanHandles();
            platform::Assets::ReleaseInstance(&s->gameObject());
        }
        --_spawnedSegments;
    }
    for (const platform::Ref<TrackSegment>& segment : m_PastSegments) {
        if (TrackSegment* s = segment.get()) {
            s->CleanHandles();
            platform::Assets::ReleaseInstance(&s->gameObject());
        }
    }
    m_Segments.clear();
    m_PastSegments.clear();
    // Requests still loading are stopped with the routines below and never join the track: their
    // instances would be left off screen, and their counts would shrink the next run's window.
    for (const platform::AsyncOperation& op : m_PendingSegmentLoads) platform::Assets::Release(op);
    m_PendingSegmentLoads.clear();
    // Also wipes the counts of requests that had not yet joined the list, so the next run fills
    // its window from zero.
    _spawnedSegments = 0;
}

void TrackManager::End() {
    playedTimes += 1;
    // Missions are closed while the run's distance, score and character are still in place, before
    // anything is released.
    if (PlayerData* profile = PlayerData::instance()) profile->EndRunMissions(*this);
    ReleaseTrack();

    CharacterInputController* controller = characterController.get();
    if (controller) controller->End();
    gameObject().SetActive(false);
    if (controller && controller->character) {
        // The game object is reached through the character, so the pointer is cleared after the
        // release, not before.
        platform::Assets::ReleaseInstance(&controller->character->gameObject());
        controller->character = nullptr;
    }

    if (platform::Camera* camera = platform::Camera::main()) {
        // The camera was made a child of the controller in AttachCharacter, so it is detached
        // before that object is switched off, then returned to the position stored by Begin.
        camera->transform().SetParent(nullptr, true);
        camera->transform().SetPosition(m_CameraOriginalPos);
    }
    if (controller) controller->gameObject().SetActive(false);

    DestroyClouds();

    PlayerData* profile = PlayerData::instance();
    // A power-up still held goes back to the profile's stock. It is added before the save below so
    // that it is kept.
    if (controller && controller->inventory) {
        if (profile) profile->Add(controller->inventory->GetConsumableType());
        controller->inventory = nullptr;
    }
    if (profile) {
        // PickStartingZone reads this at the next normal run. The distance records are left out
        // for a tutorial.
        profile->lastZoneUsed = m_CurrentZone;
        if (!m_IsTutorial) {
            profile->maxSingleDistanceRolled = std::max(profile->maxSingleDistanceRolled, m_TotalWorldDistance);
            profile->maxTotalDistanceRolled += m_TotalWorldDistance;
        }
        profile->Save();
    }
    if (!m_IsTutorial) {
        // Runs after the profile was updated, because the total award reads the sum that already
        // includes this run.
        AwardSingleDistance();
        AwardTotalDistance();
    }
    passedTime = 0;
}

void TrackManager::AwardSingleDistance() {
    GameServices* services = GameServices::instance();
    if (!services) return;
    // The tests are independent, so a run of 6000 triggers the first two awards. Exactly 1000 is
    // not enough.
    if (m_TotalWorldDistance > 1000) services->AwardRolled1000MetersSingle();
    if (m_TotalWorldDistance > 5000) services->AwardRolled5000MetersSingle();
    if (m_TotalWorldDistance > 10000) services->AwardRolled10000MetersSingle();
}

void TrackManager::AwardTotalDistance() {
    GameServices* services = GameServices::instance();
    const PlayerData* profile = PlayerData::instance();
    if (!services || !profile) return;
    // Reads the stored lifetime total, so without a profile nothing is awarded.
    const float total = profile->maxTotalDistanceRolled;
    if (total > 20000) services->AwardRolled20000MetersTotal();
    if (total > 100000) services->AwardRolled100000MetersTotal();
    if (total > 200000) services->AwardRolled200000MetersTotal();
}

// --- lifecycle ---------------------------------------------------------------------------------

void TrackManager::Awake() {
    s_Instance = this;
    m_ScoreAccum = 0;
    // The window holds at most eight segments and the passed ones a few more: room reserved once,
    // so moving a segment from one list to the other never allocates during a run.
    m_Segments.reserve(k_DesiredSegmentCount * 2);
    m_PastSegments.reserve(k_DesiredSegmentCount * 2);
    m_PendingSegmentLoads.reserve(k_DesiredSegmentCount * 2);
}

void TrackManager::OnDestroy() {
    // Another controller may have taken over as the instance, in Awake or Begin; the handle is
    // cleared just when it still points here.
    if (s_Instance == this) s_Instance.reset();
}

}  // namespace game
