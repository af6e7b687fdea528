/*
 * Runs the menu between runs: it shows the chosen character, theme and decoration, lets the player
 * change the loadout and carries it into the next run. Enter leads to DoEnter, which blocks the
 * run button and starts the Populate routines; Tick unblocks it once both catalogues, the
 * background and the decoration are there. The Change methods record a choice and reload only what
 * it touches. A load can finish after a newer choice was made, so the routines check a generation
 * counter or a changed flag before keeping a result. Exit releases the models and hands modifier
 * and powerup to GameState.
 */
#include "flow/LoadoutState.h"

#include <algorithm>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/RunLoadout.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "meta/Leaderboard.h"
#include "meta/LoginRewards.h"
#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "services/MusicPlayer.h"
#include "track/Modifier.h"
#include "track/SelectDifficulty.h"
#include "track/TrackManager.h"

namespace game {

using platform::GameObject;
using platform::Log;

namespace {

// Skips references that are not set or no longer resolve, so callers need not test each optional
// scene object.
void SetActive(const platform::Ref<GameObject>& go, bool active) {
    if (GameObject* o = go.get()) o->SetActive(active);
}

void SetText(const platform::Ref<platform::Text>& text, std::string value) {
    if (platform::Text* t = text.get()) t->text = std::move(value);
}

// A layer set on a parent does not reach its children, so the whole hierarchy is walked.
void SetLayerRecursively(GameObject& go, int layer) {
    go.layer = layer;
    for (platform::Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

// A type without an entry in the map counts as a stock of 0.
int StockOf(const PlayerData& profile, ConsumableType type) {
    const auto it = profile.consumables.find(type);
    return it == profile.consumables.end() ? 0 : it->second;
}

// Looks at the counts, not at whether the map is empty, because an entry may remain with a count
// of 0.
bool HoldsAnyPowerup(const PlayerData& profile) {
    return std::any_of(profile.consumables.begin(), profile.consumables.end(),
                       [](const auto& entry) { return entry.second > 0; });
}

// The profile's name at `index` of a list, or empty past its end.
const std::string& Selected(const std::vector<std::string>& list, int index) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : none;
}

// Steps around a list by jumping to the opposite end. With 3 entries, 2 + 1 = 3 gives 0 and 0 - 1
// = -1 gives 2. This is no modulo: any overshoot lands on an end, which suits steps of one. An
// empty list gives 0, so callers still have to check the index before using it.
int Wrap(int value, int count) {
    if (count <= 0) return 0;
    if (value >= count) return 0;
    if (value < 0) return count - 1;
    return value;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// While a catalogue is still loading its entry may arrive any frame, and the run button waits on
// it: look again next frame. Once loaded, an entry still missing is looked for once a second.
platform::Routine LookAgain(bool catalogueLoaded) {
    if (catalogueLoaded) co_await platform::WaitForSeconds(1);
    else co_await platform::NextFrame();
}

}  // namespace

// The modifier is kept until Exit moves it into the game state, so it applies to one run.
void LoadoutState::SetModifier(std::shared_ptr<Modifier> modifier) { m_CurrentModifier = std::move(modifier); }

// The reference set in the scene wins over the global instance. Either can be missing, so callers
// test the result for null.
TrackManager* LoadoutState::Track() const { return trackManager ? trackManager.get() : TrackManager::instance(); }

// Falls back to the controller of the track manager when none is set here; null when there is no
// track manager either.
CharacterInputController* LoadoutState::Controller() const {
    if (characterInputController) return characterInputController.get();
    const TrackManager* tm = Track();
    return tm ? tm->characterController.get() : nullptr;
}

AvaiableDonutsCountdown* LoadoutState::Countdown() const {
    return avaiableDonutsCountdown ? avaiableDonutsCountdown.get() : AvaiableDonutsCountdown::instance();
}

// Only the menu's own sky: the run controller's sky stays the run's (hiding it here would leave
// the run without one).
platform::MeshRenderer* LoadoutState::Sky() const { return skyMeshFilter.get(); }

// Finds the component through the live model each time, so nothing dangles after the model has
// been released.
Character* LoadoutState::shownCharacter() const {
    GameObject* go = m_Character.get();
    return go ? go->GetComponent<Character>() : nullptr;
}

bool LoadoutState::runButtonReady() const { return m_RunButtonReady; }

void LoadoutState::ShowWorld(bool shown) {
    if (platform::MeshRenderer* sky = Sky()) sky->gameObject().SetActive(shown);
    if (platform::MeshRenderer* ground = UIGroundFilter.get()) ground->gameObject().SetActive(shown);
    SetActive(charPosition, shown);
    SetActive(themePosition, shown);
    SetActive(decPosition, shown);
}

void LoadoutState::Enter(AState*) {
    // The machine enters its first state while the scene is still being built; the menu's routines
    // need its object active, so the entry waits for the first tick that finds it so.
    m_EnterPending = !gameObject().activeInHierarchy();
    if (!m_EnterPending) DoEnter();
}

// The order matters here: the layer and rotation must be set before a Populate routine places a
// model with them, and a powerup that ran out must be dropped before Refresh draws the slot.
void LoadoutState::DoEnter() {
    SetActive(inventoryCanvas, true);
    if (MissionUI* missions = missionPopup.get()) missions->gameObject().SetActive(false);
    SetText(charNameDisplay, {});
    SetText(themeNameDisplay, {});

    k_UILayer = platform::LayerMask::NameToLayer("UI");
    k_FlippedYAxisRotation = platform::QuaternionEuler(0, 180, 0);
    ShowWorld(true);
    platform::Shader::SetGlobalFloat("_BlinkingValue", 0);

    // When stem 0 already plays the menu theme, the music runs on without a restart.
    if (MusicPlayer* music = MusicPlayer::instance(); music && menuTheme && music->GetStem(0) != menuTheme)
        StartRoutine(SetMenuTheme());

    // The button starts blocked on each entry; Tick sets the flag again once everything the run
    // needs has loaded.
    m_RunButtonReady = false;
    if (platform::Button* button = runButton.get()) {
        button->interactable = false;
        // An empty list would make the upper bound -1, so the label is then left as it is.
        if (auto* label = button->gameObject().GetComponentInChildren<platform::Text>(true); label && !loadingTexts.empty())
            label->text = loadingTexts[static_cast<std::size_t>(
                platform::Random::Shared().Range(0, static_cast<int>(loadingTexts.size()) - 1))];
    }

    // The powerup picked on an earlier visit is remembered, but its last piece may have been used
    // in the run since then.
    PlayerData* profile = PlayerData::instance();
    if (profile && m_PowerupToUse != ConsumableType::NONE && StockOf(*profile, m_PowerupToUse) <= 0)
        m_PowerupToUse = ConsumableType::NONE;

    Refresh();
    OpenRateUsPopup();

    if (LoginRewards* login = loginRewards.get()) {
        login->GetTime();
        login->GetIfLoggedToday();
    }
    OpenDaylyLoginPopUp();

    // The difficulty choice comes up only after the third tutorial step, and only until one has
    // been chosen. Without a profile it stays hidden.
    if (SelectDifficulty* difficulty = selectDifficulty.get())
        difficulty->gameObject().SetActive(profile && !profile->hasChosenDifficulty && profile->tutorialStep3Done);

    if (AvaiableDonutsCountdown* countdown = Countdown()) countdown->UpdateAvaiableDonuts();
}

platform::Routine LoadoutState::SetMenuTheme() {
    // Owned by this state, so leaving the menu before the restart is done stops it with the menu.
    if (MusicPlayer* music = MusicPlayer::instance()) {
        // The stem is exchanged first, so that the restart already plays the menu theme.
        music->SetStem(0, menuTheme);
        co_await music->RestartAllStems(false);
    }
}

// Redraws the whole menu. The three routines run side by side and each reports its own progress,
// so a slow background does not hold up the character.
void LoadoutState::Refresh() {
    SetTutorialOverlays();
    PopulatePowerup();
    ShowBalances();
    StartRoutine(PopulateCharacters());
    StartRoutine(PopulateTheme());
    StartRoutine(PopulateDecorations());
}

void LoadoutState::ShowBalances() {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    SetText(coinText, std::to_string(profile->coins));
    SetText(premiumCandyText, std::to_string(profile->premiumCandy));
    SetText(premiumStarText, std::to_string(profile->premiumStar));
}

// Finishes a postponed entry, then keeps the run button, the turning model and the arrows up to
// date.
void LoadoutState::Tick() {
    if (m_EnterPending) {
        if (!gameObject().activeInHierarchy()) return;
        m_EnterPending = false;
        DoEnter();
    }
    const PlayerData* profile = PlayerData::instance();
    // Acts as a latch: the label and the hint are set once per entry, when the last of the four
    // conditions becomes true. A later theme change clears themeAssetLoaded but does not block the
    // button again.
    if (!m_RunButtonReady && CharacterDatabase::loaded() && ThemeDatabase::loaded() && decorationsLoaded &&
        themeAssetLoaded) {
        m_RunButtonReady = true;
        if (platform::Button* button = runButton.get())
            if (auto* label = button->gameObject().GetComponentInChildren<platform::Text>(true)) label->text = "Roll!";
        // The hint belongs to the first-run overlay; once the run tutorial is done it has nothing to point at.
        SetActive(tutorialPrompt, profile && !profile->tutorialStep1Done);
    }
    if (platform::Button* button = runButton.get()) {
        // At 0 donuts the button stays blocked; the counter offers the video donut instead.
        AvaiableDonutsCountdown* countdown = Countdown();
        // Asked every frame because the donut count can change while the menu is open. Without a
        // countdown object there is no limit on runs.
        const bool hasDonut = !countdown || countdown->CanStartRun();
        button->interactable = m_RunButtonReady && hasDonut;
    }

    // Scaling by the frame time keeps the turning speed the same at any frame rate.
    if (GameObject* model = m_Character.get())
        model->transform().Rotate(platform::Vector3(0, k_CharacterRotationSpeed * platform::Time::deltaTime(), 0));

    // Arrows make sense only with something to switch to, so a list with a single entry hides
    // them.
    if (profile) {
        SetActive(charSelect, profile->characters.size() > 1);
        SetActive(themeSelect, profile->themes.size() > 1);
    }
}

// Puts a loaded model on its pedestal: UI layer throughout, anchor as parent, then a zero offset
// and a half turn about the vertical axis. The local values are set after the parent because they
// are relative to it. Without an anchor the model keeps the parent it has.
void LoadoutState::PlaceModel(GameObject& model, GameObject* anchor) const {
    SetLayerRecursively(model, k_UILayer);
    if (anchor) model.transform().SetParent(&anchor->transform(), false);
    model.transform().SetLocalPosition(platform::Vector3(0, 0, 0));
    model.transform().SetLocalRotation(k_FlippedYAxisRotation);
}

// Loads the model of the chosen character and applies its modifiers. Only one load runs at a time:
// a call during a load just raises m_CharacterChangedWhileLoading and returns, and the running
// loop then starts over with the newest choice. Pressing the arrow three times quickly therefore
// does not start three loads.
platform::Routine LoadoutState::PopulateCharacters() {
    // The component may be destroyed while the routine is suspended, so this reference is tested
    // after the awaits before any member is touched.
    const platform::Ref<LoadoutState> self(this);
    PlayerData* profile = PlayerData::instance();
    if (!profile) co_return;
    const Character* d = CharacterDatabase::GetCharacter(Selected(profile->characters, profile->usedCharacter));
    // The accessory index belongs to one family's list and would point at a different icing in
    // another, so a change of family resets it. Characters of the same family keep their icing.
    if (d && d->family != currentFamilyName) {
        SetActive(accessoriesSelector, false);
        profile->usedAccessory = -1;
        m_UsedAccessory = -1;
    }
    if (m_IsLoadingCharacter) {
        // The running load picks up this choice when it ends.
        if (d) currentFamilyName = d->family;
        m_CharacterChangedWhileLoading = true;
        co_return;
    }
    m_IsLoadingCharacter = true;

    for (;;) {
        // Cleared at the start of each round, so that a flag seen later means a choice made during
        // this round.
        m_CharacterChangedWhileLoading = false;
        Character* c = nullptr;
        std::string key;
        // Profile and key are read again on every pass, since the player may switch characters
        // while the catalogue is still loading.
        while (self && (profile = PlayerData::instance()) != nullptr) {
            key = Selected(profile->characters, profile->usedCharacter);
            c = CharacterDatabase::GetCharacter(key);
            if (c) break;
            co_await LookAgain(CharacterDatabase::loaded());
        }
        if (!self || !profile || !c) co_return;
        const std::string family = c->family;

        // Rebuilds the list of owned icings as indices into the character's accessories. The
        // profile stores them as family and accessory name joined by a colon. If the character has
        // three icings and the first and last are owned, the list becomes 0, 2.
        m_OwnedAccesories.clear();
        for (std::size_t i = 0; i < c->accessories.size(); ++i) {
            const CharacterAccessories* icing = c->accessories[i].get();
            if (!icing) continue;
            const std::string owned = std::string(family).append(":").append(icing->accessoryName);
            if (std::find(profile->characterAccessories.begin(), profile->characterAccessories.end(), owned) !=
                profile->characterAccessories.end())
                m_OwnedAccesories.push_back(static_cast<int>(i));
        }
        // The pedestal moves aside to make room for the accessory selector, and back to x = 0 when
        // no icing is owned.
        if (GameObject* pedestal = charPosition.get()) {
            platform::Vector3 p = pedestal->transform().position();
            p.x = m_OwnedAccesories.empty() ? 0.0f : k_OwnedAccessoriesCharacterOffset;
            pedestal->transform().SetPosition(p);
        }
        SetActive(accessoriesSelector, !m_OwnedAccesories.empty());

        const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key);
        co_await op.Wait();
        if (!self) {
            platform::Assets::Release(op);
            co_return;
        }
        Character* model = op.Result<Character>();
        // No instance came out of the load, so the operation itself is released. The loading flag
        // must be cleared too, or later calls would wait for a load that has ended.
        if (!model) {
            Log::Warning(Log::Format("Unable to load character {0}.", key));
            platform::Assets::Release(op);
            m_IsLoadingCharacter = false;
            co_return;
        }
        if (m_CharacterChangedWhileLoading) {
            // A newer choice arrived meanwhile: showing this model for a frame would only flicker.
            platform::Assets::ReleaseInstance(&model->gameObject());
            continue;
        }
        GameObject& go = model->gameObject();
        PlaceModel(go, charPosition.get());
        // The old model is released only now, so it stays in view until its successor is ready.
        if (GameObject* previous = m_Character.get()) platform::Assets::ReleaseInstance(previous);
        m_Character = platform::Ref<GameObject>(&go);
        SetText(charNameDisplay, model->characterName);
        // Off screen for a frame, so the player never sees the model before its icing is on.
        go.transform().SetLocalPosition(platform::Vector3(1000, 0, 0));
        co_await platform::WaitForEndOfFrame();
        if (!self) co_return;
        // Goes through m_Character again because Exit may have released the model during the wait,
        // which would leave the local reference dangling.
        if (GameObject* shown = m_Character.get()) shown->transform().SetLocalPosition(platform::Vector3(0, 0, 0));

        // Neutral values, which stay in force if the model has gone in the meantime.
        int lifes = 1;
        float speed = 1;
        float movement = 1;
        if (Character* shown = shownCharacter()) shown->GetCharacterModifiers(lifes, speed, movement);
        if (TrackManager* tm = Track()) tm->SetCharacterModifiers(speed);
        if (CharacterInputController* controller = Controller())
            controller->SetCharacterModifiers(movement, movement, movement, movement, lifes);
        Log::Info("BOOM");
        SetupAccessory();
        currentFamilyName = family;
        // A choice made during the wait for the end of the frame calls for one more round.
        if (!m_CharacterChangedWhileLoading) break;
    }
    m_IsLoadingCharacter = false;
}

// Brings model, labels and track in line with the icing stored in the profile. An index of -1, or
// one outside the character's list, counts as no icing.
void LoadoutState::SetupAccessory() {
    const PlayerData* profile = PlayerData::instance();
    const int used = profile ? profile->usedAccessory : -1;
    Character* character = shownCharacter();
    if (character) character->SetupAccesory(used);
    TrackManager* tm = Track();
    const CharacterAccessories* icing =
        character && used >= 0 && used < static_cast<int>(character->accessories.size())
            ? character->accessories[static_cast<std::size_t>(used)].get()
            : nullptr;
    if (!icing) {
        SetText(accesoryNameDisplay, "None");
        if (platform::Image* icon = accessoryIconDisplay.get()) icon->gameObject().SetActive(false);
        // Without an icing the factors are reset to 1 and the radiation, the last argument, to 0;
        // otherwise the values of the icing shown before would carry over into the run.
        if (tm) tm->SetAccessoryModifiers(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
        Log::Info("Ka-BOOM");
    } else {
        SetText(accesoryNameDisplay, icing->accessoryName);
        if (platform::Image* icon = accessoryIconDisplay.get()) {
            icon->sprite = icing->accessoryIcon;
            icon->gameObject().SetActive(true);
        }
        // Starts from the neutral values, 1 for factors and 0 for radiation. The single spawn
        // value then fills four arguments and the duration three.
        float spawn = 1, duration = 1, poolTime = 1, poolValue = 1, radiation = 0, premium = 1;
        const_cast<CharacterAccessories*>(icing)->GetAccessoryModifiers(spawn, duration, poolTime, poolValue,
                                                                        radiation, premium);
        if (tm)
            tm->SetAccessoryModifiers(spawn, spawn, spawn, spawn, duration, duration, duration, premium, poolTime,
                                      poolValue, radiation);
        Log::Info("KA-BOOM");
    }
    if (CharacterInputController* controller = Controller()) controller->SetAccessoryModifiers();
}

// Loads the menu background of the chosen theme. Unlike the character routine, several loads may
// overlap; each takes a number, and only the holder of the latest one may show its result. If
// loads 4 and 5 are both running, load 4 finds the counter at 5 when it ends and gives its
// background back, whichever finishes first.
platform::Routine LoadoutState::PopulateTheme() {
    const platform::Ref<LoadoutState> self(this);
    const int generation = ++m_ThemeLoadGeneration;
    themeAssetLoaded = false;
    ThemeData* t = nullptr;
    for (;;) {
        const PlayerData* profile = PlayerData::instance();
        if (!self || !profile) co_return;
        t = ThemeDatabase::GetThemeData(Selected(profile->themes, profile->usedTheme));
        if (t) break;
        co_await LookAgain(ThemeDatabase::loaded());
    }
    // The wait for the catalogue may have let a newer call in; stopping here spares a needless
    // load.
    if (generation != m_ThemeLoadGeneration) co_return;
    // The entry is held by reference and its name copied, because the raw pointer is not to be
    // relied on across the wait.
    const platform::Ref<ThemeData> theme(t);
    const std::string name = t->themeName;
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(t->menuBackgroundAsset.key);
    co_await op.Wait();
    GameObject* background = op.Result<GameObject>();
    if (!self || generation != m_ThemeLoadGeneration) {
        // A newer theme choice is on its way; this one is no longer wanted.
        if (background) platform::Assets::ReleaseInstance(background);
        else platform::Assets::Release(op);
        co_return;
    }
    if (!background) {
        Log::Warning(Log::Format("Unable to load theme background {0}.", name));
        platform::Assets::Release(op);
        co_return;
    }
    PlaceModel(*background, themePosition.get());
    if (GameObject* previous = m_ThemeBackGround.get()) platform::Assets::ReleaseInstance(previous);
    m_ThemeBackGround = platform::Ref<GameObject>(background);

    ThemeData* data = theme.get();
    if (!data) co_return;
    SetText(themeNameDisplay, data->themeName);
    if (platform::Image* icon = themeIcon.get()) icon->sprite = data->themeIcon;
    // A theme without a mesh of its own leaves the current one in place; the same goes for the
    // ground.
    if (platform::MeshRenderer* sky = Sky(); sky && data->skyMesh) sky->mesh = data->skyMesh;
    if (platform::MeshRenderer* ground = UIGroundFilter.get(); ground && data->UIGroundMesh)
        ground->mesh = data->UIGroundMesh;
    // Set last, once background, labels and meshes are in place, because Tick takes it as leave to
    // unblock the run button.
    themeAssetLoaded = true;
}

// Loads the decoration with the same numbering as the theme. The key may be filled in after the
// menu has opened, so the routine polls ten times a second until there is one, and the run button
// stays blocked meanwhile.
platform::Routine LoadoutState::PopulateDecorations() {
    const platform::Ref<LoadoutState> self(this);
    const int generation = ++m_DecorationLoadGeneration;
    decorationsLoaded = false;
    while (self && startDecoration.empty()) co_await platform::WaitForSeconds(0.1f);
    if (!self) co_return;
    // Copied because the member may change during the load, and the warning should name the key
    // that was requested.
    const std::string key = startDecoration;
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key);
    co_await op.Wait();
    GameObject* decoration = op.Result<GameObject>();
    if (!self || generation != m_DecorationLoadGeneration) {
        if (decoration) platform::Assets::ReleaseInstance(decoration);
        else platform::Assets::Release(op);
        co_return;
    }
    if (!decoration) {
        Log::Warning(Log::Format("Unable to load theme background {0}.", key));
        platform::Assets::Release(op);
        co_return;
    }
    PlaceModel(*decoration, decPosition.get());
    if (GameObject* previous = m_Decoration.get()) platform::Assets::ReleaseInstance(previous);
    m_Decoration = platform::Ref<GameObject>(decoration);
    decorationsLoaded = true;
}

// Writes the new index to the profile first, since the routine reads its choice from there. The
// profile is changed in memory and not saved here.
void LoadoutState::ChangeCharacter(int dir) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    profile->usedCharacter = Wrap(profile->usedCharacter + dir, static_cast<int>(profile->characters.size()));
    StartRoutine(PopulateCharacters());
}

void LoadoutState::ChangeTheme(int dir) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    profile->usedTheme = Wrap(profile->usedTheme + dir, static_cast<int>(profile->themes.size()));
    StartRoutine(PopulateTheme());
}

// Two indices are in play: m_UsedAccessory counts through the owned icings, while the profile
// stores the position in the character's full list. With 0 and 2 owned, stepping forward from -1
// gives 0, then 1, which is stored as 2, then -1 for no icing. Stepping back from -1 lands on the
// last owned one.
void LoadoutState::ChangeAccessory(int dir) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    const int owned = static_cast<int>(m_OwnedAccesories.size());
    m_UsedAccessory += dir;
    if (m_UsedAccessory >= owned) m_UsedAccessory = -1;
    else if (m_UsedAccessory < -1) m_UsedAccessory = owned - 1;
    profile->usedAccessory = m_UsedAccessory < 0 ? -1 : m_OwnedAccesories[static_cast<std::size_t>(m_UsedAccessory)];
    SetupAccessory();
}

// Steps to the next powerup in stock, in either direction, passing over kinds the player has none
// of. Index 0 stands for no powerup and is always a valid stop.
void LoadoutState::ChangeConsumable(int dir) {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    constexpr int k_Kinds = static_cast<int>(ConsumableType::MAX_COUNT);
    // At most one full turn: with no stock at all it comes back to NONE.
    for (int step = 0; step < k_Kinds; ++step) {
        m_UsedPowerupIndex = Wrap(m_UsedPowerupIndex + dir, k_Kinds);
        if (m_UsedPowerupIndex == 0 || StockOf(*profile, static_cast<ConsumableType>(m_UsedPowerupIndex)) > 0) break;
    }
    m_PowerupToUse = static_cast<ConsumableType>(m_UsedPowerupIndex);
    PopulatePowerup();
}

// Hides the whole selector when nothing is in stock. Otherwise it shows either the chosen powerup
// with its count or the empty slot, which also serves when the database has no entry for the
// choice.
void LoadoutState::PopulatePowerup() {
    if (platform::Image* icon = powerupIcon.get()) icon->gameObject().SetActive(true);
    const PlayerData* profile = PlayerData::instance();
    if (!profile || !HoldsAnyPowerup(*profile)) {
        SetActive(powerupSelect, false);
        return;
    }
    SetActive(powerupSelect, true);
    const Consumable* entry =
        m_PowerupToUse == ConsumableType::NONE ? nullptr : ConsumableDatabase::GetConsumbale(m_PowerupToUse);
    if (entry) {
        if (platform::Image* icon = powerupIcon.get()) icon->sprite = entry->icon;
        if (platform::Image* icon = consumableIcon.get()) icon->sprite = entry->icon;
        SetActive(noItemIcon, false);
        SetText(powerupCount, std::to_string(StockOf(*profile, m_PowerupToUse)));
    } else {
        if (platform::Image* icon = powerupIcon.get()) icon->gameObject().SetActive(false);
        SetActive(noItemIcon, true);
        SetText(powerupCount, {});
    }
}

// With the steps done in order, one blocker shows at a time and none after the third. A missing
// profile counts as nothing done. The prompt starts hidden; Tick shows it when the run button
// becomes ready.
void LoadoutState::SetTutorialOverlays() {
    const PlayerData* profile = PlayerData::instance();
    const bool t1 = profile && profile->tutorialStep1Done;
    const bool t2 = profile && profile->tutorialStep2Done;
    const bool t3 = profile && profile->tutorialStep3Done;
    SetActive(tutorialBlocker, !t1);
    SetActive(tutorialPrompt, false);
    SetActive(tutorial2Blocker, t1 && !t2);
    SetActive(tutorial3Blocker, t2 && !t3);
    Log::Info(std::string("setting tutorial overlays, tut 1 2 3 done : ")
                  .append(TrueFalse(t1))
                  .append(TrueFalse(t2))
                  .append(TrueFalse(t3)));
}

// Asks only now and then: the draw must be above 70, the rank at least 5, and the player must have
// neither rated nor declined before.
void LoadoutState::OpenRateUsPopup() {
    const int r = platform::Random::Shared().Range(0, 99);
    const PlayerData* profile = PlayerData::instance();
    const bool due = profile && r > 70 && !profile->hasRatedApp && !profile->hasDeniedRatingApp && profile->rank > 4;
    if (due) SetActive(rateUsPopUp, true);
}

void LoadoutState::OpenDaylyLoginPopUp() {
    LoginRewards* login = loginRewards.get();
    const PlayerData* profile = PlayerData::instance();
    if (!login || !profile) return;
    if (!profile->loggedToday && profile->tutorialStep2Done) login->Show();
}

// Starts the run and returns true, or returns false and stays in the menu when no donut is left or
// no manager is set. The first-time progress is saved before these checks, so it counts even if
// the run does not start.
bool LoadoutState::StartGame() {
    PlayerData* profile = PlayerData::instance();
    if (profile && profile->tutorialStep1Done && profile->ftueLevel == 1) {
        profile->ftueLevel = 2;
        profile->Save();
    }
    AvaiableDonutsCountdown* countdown = Countdown();
    if (countdown && countdown->avaiableDonuts() <= 0) return false;
    GameManager* gm = manager.get();
    if (!gm) return false;
    // The run uses the profile's choice even when the last arrow press is still loading its model.
    TrackManager* tm = Track();
    CharacterInputController* controller = Controller();
    if (tm && controller) ApplyProfileLoadout(*tm, *controller);
    gm->SwitchState(GameState::k_Name);
    // The donut is taken only after the switch, so an attempt turned down above costs nothing.
    if (countdown) countdown->TakeDonut();
    return true;
}

// Clears the menu for any next state, but hands over the loadout only when that state is the game.
// On the way to another state the modifier and the chosen powerup are kept for later.
void LoadoutState::Exit(AState* to) {
    m_EnterPending = false;
    if (MissionUI* missions = missionPopup.get()) missions->gameObject().SetActive(false);
    SetActive(inventoryCanvas, false);
    // These instances came from Assets, so they go back there. Clearing the references keeps the
    // next entry from releasing them a second time.
    for (platform::Ref<GameObject>* model : {&m_Character, &m_ThemeBackGround, &m_Decoration}) {
        if (GameObject* go = model->get()) platform::Assets::ReleaseInstance(go);
        *model = nullptr;
    }
    // Loads still in flight drop their results when they finish.
    ++m_ThemeLoadGeneration;
    ++m_DecorationLoadGeneration;
    m_CharacterChangedWhileLoading = true;
    ShowWorld(false);

    auto* game = dynamic_cast<GameState*>(to);
    if (!game) return;
    // The modifier moves to the run, with a default one standing in if none was set. A fresh one
    // replaces it, so the next run does not inherit this one's.
    game->SetModifier(m_CurrentModifier ? std::move(m_CurrentModifier) : std::make_shared<Modifier>());
    m_CurrentModifier = std::make_shared<Modifier>();
    if (m_PowerupToUse == ConsumableType::NONE) return;
    PlayerData* profile = PlayerData::instance();
    if (profile) profile->Consume(m_PowerupToUse);
    const Consumable* entry = ConsumableDatabase::GetConsumbale(m_PowerupToUse);
    CharacterInputController* controller = Controller();
    if (!entry || !controller) return;
    // The run gets its own copy under the controller, which leaves the database entry untouched
    // for later runs. It is inactive when it goes into the inventory.
    GameObject* copy = platform::Instantiate(entry->gameObject(), &controller->transform(), false);
    if (!copy) return;
    copy->SetActive(false);
    controller->inventory = platform::Ref<Consumable>(copy->GetComponent<Consumable>());
}

// The shop is loaded on top of the menu, whose scene stays loaded underneath. The tutorial blocker
// is only hidden; no step is marked as done here.
void LoadoutState::GoToStore() {
    SetActive(tutorial2Blocker, false);
    if (platform::SceneManager* scenes = platform::SceneManager::current())
        scenes->LoadSceneAsync(k_ShopSceneName, platform::LoadSceneMode::Additive);
}

void LoadoutState::GoToFryer() {
    SetActive(tutorial3Blocker, false);
    if (platform::SceneManager* scenes = platform::SceneManager::current())
        scenes->LoadSceneAsync(k_FryerSceneName, platform::LoadSceneMode::Additive);
}

// Both player display flags are cleared before Open, so settings from an earlier use do not carry
// over.
void LoadoutState::Openleaderboard() {
    Leaderboard* board = leaderboard.get();
    if (!board) return;
    board->displayPlayer = false;
    board->forcePlayerDisplay = false;
    board->Open();
}

}  // namespace game
