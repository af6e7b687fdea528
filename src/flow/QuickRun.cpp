/*
 * Plays runs through one long routine and a per-frame update that talk through flags. Play
 * prepares a run, begins it and then sleeps until Update has raised m_Dead or m_Capped; Update
 * does nothing unless Play has raised m_RunInProgress. The controllers and power-ups are held as
 * references that can go empty, so they are looked up again after waits. The result of a run is
 * read before its End, and the callbacks fire from Play.
 */
#include "flow/QuickRun.h"

#include "flow/RunLoadout.h"
#include <algorithm>
#include <cstdint>
#include <limits>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/ThemeDatabase.h"
#include "flow/GameTypes.h"
#include "flow/RunLoadout.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

namespace {
// Room for every kind at once and then some; reserved once so a run's frames never allocate here.
constexpr std::size_t k_PowerupSlots = 16;
}  // namespace

void QuickRun::Start() {
    // A seed set on the component wins: with firstTrackSeed 7 and a command line seed of 3, the
    // runs start from 7.
    if (firstTrackSeed < 0 && s_CommandLineSeed) firstTrackSeed = *s_CommandLineSeed;
    m_SeenPowerups.reserve(k_PowerupSlots);
    m_SeenScratch.reserve(k_PowerupSlots);
    m_EndedPowerups.reserve(k_PowerupSlots);
    if (!trackManager || !characterController) {
        Log::Error("The quick run needs a run controller and a character controller; no run is played.");
        m_Failed = true;
        // Raised together with the failure, so a caller that waits on finished() alone doesn't
        // wait forever.
        m_Finished = true;
        return;
    }
    // As the game manager does when it is enabled: the hooks make the first Create start the
    // character and theme catalogue loads.
    InstallProfileHooks();
    if (!PlayerData::instance()) PlayerData::Create();
    StartRoutine(Play());
}

bool QuickRun::Ready() const { return CharacterDatabase::loaded() && ThemeDatabase::loaded(); }

int QuickRun::SeedFor(int index) const {
    if (firstTrackSeed < 0) return -1;
    // Past the largest seed the count wraps to 0 rather than into -1, which would mean "the clock".
    const std::int64_t seed = static_cast<std::int64_t>(firstTrackSeed) + index;
    // The sum is made in 64 bits because int would overflow: a first seed of 2147483647 with index
    // 1 gives 2147483648, and the remainder by 2147483648 is 0.
    return static_cast<int>(seed % (static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1));
}

platform::Routine QuickRun::LoadConsumables() {
    if (ConsumableDatabase::consumablesDict() || consumableDatabase.empty()) co_return;
    const platform::AsyncOperation op = platform::Assets::LoadAssetAsync(consumableDatabase);
    co_await op.Wait();
    ConsumableDatabase* catalogue = op.Result<ConsumableDatabase>();
    if (!catalogue) {
        Log::Warning(Log::Format("Unable to load consumable {0}.", consumableDatabase.key));
        co_return;
    }
    catalogue->Load();
    // A catalogue already set on the run controller is kept.
    if (TrackManager* tm = trackManager.get(); tm && !tm->consumableDatabase) tm->consumableDatabase = catalogue;
}

platform::Routine QuickRun::Play() {
    co_await platform::WaitUntil([this] { return Ready(); });
    co_await LoadConsumables();

    // With runs at 2, i takes 0 and 1. At 0 nothing is played and the component finishes without
    // failing; a negative value never reaches a limit.
    for (int i = 0; runs < 0 || i < runs; ++i) {
        TrackManager* tm = trackManager.get();
        CharacterInputController* controller = characterController.get();
        if (!tm || !controller) {
            Log::Error("The quick run's run controller or character controller went away; no more runs are played.");
            m_Failed = true;
            break;
        }
        ApplyLoadout();
        co_await EquipPowerup();

        const int seed = SeedFor(i);
        tm->SetTrackSeed(seed);
        // Normal runs: the tutorial comes with the running game state.
        tm->SetIsTutorial(false);
        tm->SetIsRerun(false);
        // The flags must be lowered before m_RunInProgress goes up: a leftover m_Dead would keep
        // Update idle and let the wait below end the new run at once.
        m_Dead = false;
        m_Begun = false;
        m_Capped = false;
        m_RunSeconds = 0;
        m_RunFrames = 0;
        m_PowerupsStarted = 0;
        m_SeenPowerups.clear();
        if (runStarting) runStarting(i, seed);
        m_RunInProgress = true;

        const platform::RoutineHandle begin = StartRoutine(tm->Begin());
        co_await begin;
        // The routine hands back no result, so a missing character is the sign that it failed.
        // Such a run gets no End, no runEnded call and no place in m_RunsEnded.
        if (!controller->character) {
            // Begin has said why (a character, theme or track that can't be had).
            Log::Error("The run could not start; no more runs are played.");
            m_RunInProgress = false;
            m_Failed = true;
            break;
        }
        m_Begun = true;

        co_await platform::WaitUntil([this] { return m_Dead || m_Capped; });
        // Only a death is given this pause; a capped run ends straight away. m_RunInProgress stays
        // true meanwhile, but Update returns on m_Dead, so the pause isn't added to the run's
        // time.
        if (m_Dead) co_await platform::WaitForSeconds(deathWait);

        const QuickRunResult result = Result(i, seed);
        if (TrackManager* track = trackManager.get()) {
            // A run ended alive at the cap stops as a death does; End leaves the motion flag alone,
            // and the next run would read as moving before its countdown.
            track->StopMove();
            track->End();
        }
        // Both are updated before the callback, so a listener that asks finds the run over and
        // already counted.
        m_RunInProgress = false;
        ++m_RunsEnded;
        if (runEnded) runEnded(result);
    }
    m_Finished = true;
}

void QuickRun::ApplyLoadout() {
    TrackManager* tm = trackManager.get();
    CharacterInputController* controller = characterController.get();
    if (tm && controller) ApplyProfileLoadout(*tm, *controller);
}

platform::Routine QuickRun::EquipPowerup() {
    const auto type = static_cast<ConsumableType>(powerupToUse);
    if (type == ConsumableType::NONE) co_return;
    PlayerData* profile = PlayerData::instance();
    CharacterInputController* controller = characterController.get();
    // A reserve the character already holds stays, and the stock isn't touched.
    if (!profile || !controller || controller->inventory) co_return;
    // Looked up with find, because indexing the map would add an empty entry to the profile.
    const auto stock = profile->consumables.find(type);
    if (stock == profile->consumables.end() || stock->second <= 0) {
        // As the menu does once the stock has run out: the choice is dropped, not kept for later.
        powerupToUse = static_cast<int>(ConsumableType::NONE);
        co_return;
    }
    Consumable* entry = ConsumableDatabase::GetConsumbale(type);
    platform::AssetCatalogue* catalogue = platform::Assets::catalogue();
    // The catalogue's entry serves as the template; its asset key is what a separate copy can be
    // made from.
    const std::string key = entry && catalogue ? catalogue->KeyOfAsset(&entry->gameObject()) : std::string();
    if (key.empty()) {
        Log::Warning(Log::Format("Unable to load consumable {0}.", ConsumableTypeName(type)));
        co_return;
    }
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key);
    co_await op.Wait();
    Consumable* copy = op.Result<Consumable>();
    controller = characterController.get();
    if (!copy || !controller) {
        if (!copy) Log::Warning(Log::Format("Unable to load consumable {0}.", key));
        // Covers both ways out: no consumable came of the load, or the character controller went
        // away while it ran.
        platform::Assets::Release(op);
        co_return;
    }
    // Taken from the stock only once the copy exists, so a failed copy costs the player nothing.
    profile->Consume(type);
    copy->gameObject().SetActive(false);
    controller->inventory = copy;
}

void QuickRun::Update() {
    if (!m_RunInProgress || m_Dead) return;
    const TrackManager* tm = trackManager.get();
    CharacterInputController* controller = characterController.get();
    if (!tm || !controller) return;
    // Counted ahead of the m_Begun check, so the time Begin takes belongs to the run's seconds and
    // counts towards maxRunSeconds.
    m_RunSeconds += platform::Time::deltaTime();
    ++m_RunFrames;
    // Until this run's Begin is done the lives are still the last run's (isLoaded stays true
    // from the first run on).
    if (!m_Begun) return;
    // Tested before the cap: when the last life is gone in the frame that would reach
    // maxRunSeconds, the run is reported as a death.
    if (controller->m_CurrentLife <= 0) {
        OnDeath();
        return;
    }
    // Counting comes before ticking, so a power-up whose last tick falls in this frame is seen
    // before it is removed.
    CountStartedPowerups();
    TickPowerups();
    if (maxRunSeconds > 0 && m_RunSeconds >= maxRunSeconds) m_Capped = true;
}

void QuickRun::CountStartedPowerups() {
    m_SeenScratch.clear();
    for (const platform::Ref<Consumable>& ref : characterController->m_ActiveConsumables) {
        const Consumable* c = ref.get();
        if (!c) continue;
        const auto before = std::find_if(m_SeenPowerups.begin(), m_SeenPowerups.end(),
                                         [c](const SeenPowerup& s) { return s.consumable.get() == c; });
        // A timer that went from 4.0 to 0.1 since the last frame counts as a new start; one that
        // went from 4.0 to 4.1 is the same power-up still running.
        if (before == m_SeenPowerups.end() || c->timeActive() < before->timeActive) ++m_PowerupsStarted;
        if (m_SeenScratch.size() < m_SeenScratch.capacity()) m_SeenScratch.push_back({ref, c->timeActive()});
    }
    // Swapping trades the buffers, so both lists keep their reserved room and the old one is
    // cleared for reuse next frame.
    m_SeenPowerups.swap(m_SeenScratch);
}

void QuickRun::TickPowerups() {
    CharacterInputController& controller = *characterController;
    m_EndedPowerups.clear();
    // By index: a power-up's Tick may start another one (which then waits for the next frame).
    const std::size_t count = controller.m_ActiveConsumables.size();
    // The first bound leaves out entries added during the loop; the second guards against a Tick
    // that shortens the list.
    for (std::size_t i = 0; i < count && i < controller.m_ActiveConsumables.size(); ++i) {
        Consumable* c = controller.m_ActiveConsumables[i].get();
        if (!c) continue;
        c->Tick(controller);
        // Ended power-ups are only noted here, since erasing inside the loop would shift the next
        // entry into this index and skip it.
        if (!c->active() && m_EndedPowerups.size() < m_EndedPowerups.capacity()) m_EndedPowerups.emplace_back(c);
    }
    for (const platform::Ref<Consumable>& ref : m_EndedPowerups) {
        Consumable* c = ref.get();
        if (!c) continue;
        // Must come before the release, while the power-up's object still exists.
        c->Ended(controller);
        platform::Assets::ReleaseInstance(&c->gameObject());
        std::erase(controller.m_ActiveConsumables, ref);
    }
    // Clears references whose object has gone by other means, which the loops above pass over.
    std::erase_if(controller.m_ActiveConsumables, [](const platform::Ref<Consumable>& c) { return !c; });
}

void QuickRun::OnDeath() {
    m_Dead = true;
    CharacterInputController& controller = *characterController;
    controller.CleanConsumable();
    if (Character* character = controller.character.get()) {
        platform::Animator* animator = character->animator.get();
        // The character's animator field may be unset, so the model's children are searched as a
        // fallback.
        if (!animator) animator = character->gameObject().GetComponentInChildren<platform::Animator>(true);
        if (animator) animator->SetBool(CharacterInputController::s_DeadHash, true);
    }
    if (CharacterCollider* body = controller.characterCollider.get()) {
        if (platform::ParticleSystem* ko = body->koParticle.get()) {
            ko->gameObject().SetActive(true);
            ko->Play();
        }
    }
    // Stops the track now rather than after deathWait, when Play stops it again before End.
    if (TrackManager* tm = trackManager.get()) tm->StopMove();
    // A shader global belongs to no single object, so the value at death would otherwise stay in
    // force after the character is gone.
    platform::Shader::SetGlobalFloat("_BlinkingValue", 0);
}

QuickRunResult QuickRun::Result(int index, int seed) const {
    QuickRunResult r;
    r.index = index;
    r.seed = seed;
    r.gameSeconds = m_RunSeconds;
    r.frames = m_RunFrames;
    r.powerups = m_PowerupsStarted;
    if (const TrackManager* tm = trackManager.get()) {
        r.distance = tm->worldDistance();
        r.score = tm->score();
    }
    if (const CharacterInputController* controller = characterController.get()) {
        r.coins = controller->m_Coins;
        r.premiumCandy = controller->m_PremiumCandy;
        r.premiumStar = controller->m_PremiumStar;
        if (m_Dead) {
            const CharacterCollider* body = controller->characterCollider.get();
            // A death without a collider to ask still gives an empty string, not an empty
            // optional, so a listener can tell it from a run that was capped alive.
            r.death = body ? body->deathData().obstacleType : std::string();
        }
    }
    return r;
}

}  // namespace game
