#pragma once
// The main menu, entered at start-up and after every run: the selected donut turns on its pedestal
// in front of the theme's kitchen; arrows cycle the owned donuts, icings, themes and power-ups; the
// run button waits until the catalogues and the models are shown, then says "Roll!" and spends a
// donut of run energy. The shop and the fryer open as scenes on top and refresh the menu when they
// close; the login, rating and difficulty popups open over it when they are due.
#include <memory>
#include <string>
#include <vector>

#include "flow/AState.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Math.h"
#include "profile/ConsumableType.h"

namespace platform {
class AudioClip;
class Button;
class GameObject;
class Image;
class MeshRenderer;
class Text;
}  // namespace platform

namespace game {

class AvaiableDonutsCountdown;
class Character;
class CharacterInputController;
class Leaderboard;
class LoginRewards;
class MissionUI;
class Modifier;
class SelectDifficulty;
class TrackManager;

class LoadoutState : public AState {
public:
    static constexpr const char* k_Name = "Loadout";
    static constexpr float k_CharacterRotationSpeed = 45;
    static constexpr float k_OwnedAccessoriesCharacterOffset = -0.05f;
    static constexpr const char* k_ShopSceneName = "shop";
    static constexpr const char* k_FryerSceneName = "fryer";

    // Scene objects outside the menu's own screen; when left unset they are found through the run
    // controller (its character controller and its sky).
    platform::Ref<TrackManager> trackManager;
    platform::Ref<CharacterInputController> characterInputController;
    platform::Ref<platform::MeshRenderer> skyMeshFilter;
    // The run-energy counter; the scene's one counter when unset.
    platform::Ref<AvaiableDonutsCountdown> avaiableDonutsCountdown;

    platform::Ref<platform::GameObject> inventoryCanvas;
    platform::Ref<platform::Text> charNameDisplay;
    platform::Ref<platform::GameObject> charSelect;
    platform::Ref<platform::GameObject> charPosition;
    platform::Ref<platform::Text> themeNameDisplay;
    platform::Ref<platform::GameObject> themeSelect;
    platform::Ref<platform::Image> themeIcon;
    platform::Ref<platform::GameObject> themePosition;
    platform::Ref<platform::GameObject> powerupSelect;
    platform::Ref<platform::Image> powerupIcon;
    platform::Ref<platform::Text> powerupCount;
    platform::Ref<platform::GameObject> noItemIcon;
    platform::Ref<platform::GameObject> accessoriesSelector;
    platform::Ref<platform::Text> accesoryNameDisplay;
    platform::Ref<platform::Image> accessoryIconDisplay;
    // Template key of the start-screen decoration.
    std::string startDecoration;
    platform::Ref<platform::GameObject> decPosition;
    platform::Ref<Leaderboard> leaderboard;
    platform::Ref<MissionUI> missionPopup;
    platform::Ref<platform::Button> runButton;
    platform::Ref<platform::GameObject> tutorialBlocker;
    platform::Ref<platform::GameObject> tutorialPrompt;
    platform::Ref<platform::GameObject> tutorial2Blocker;
    platform::Ref<platform::GameObject> tutorial3Blocker;
    platform::Ref<platform::MeshRenderer> UIGroundFilter;
    std::shared_ptr<const platform::AudioClip> menuTheme;
    platform::Ref<platform::Image> consumableIcon;
    platform::Ref<platform::GameObject> rateUsPopUp;
    platform::Ref<LoginRewards> loginRewards;
    platform::Ref<SelectDifficulty> selectDifficulty;
    std::vector<std::string> loadingTexts;
    // The balances at the top of the menu.
    platform::Ref<platform::Text> coinText;
    platform::Ref<platform::Text> premiumCandyText;
    platform::Ref<platform::Text> premiumStarText;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return k_Name; }

    // Rebuilds the menu from the profile (on Enter, when the shop closes, after a data reset).
    void Refresh();
    void UnequipPowerup() { m_PowerupToUse = ConsumableType::NONE; }
    // The run modifier handed to the next run.
    void SetModifier(std::shared_ptr<Modifier> modifier);

    // Button handlers.
    void ChangeCharacter(int dir);
    void ChangeAccessory(int dir);
    void ChangeTheme(int dir);
    void ChangeConsumable(int dir);
    // The run button. True when the run was started (a donut was there to spend).
    bool StartGame();
    void GoToStore();
    void GoToFryer();
    void Openleaderboard();

    void PopulatePowerup();
    void SetupAccessory();
    void SetTutorialOverlays();
    void OpenRateUsPopup();
    void OpenDaylyLoginPopUp();

    // For the screens and tests.
    ConsumableType powerupToUse() const { return m_PowerupToUse; }
    int usedPowerupIndex() const { return m_UsedPowerupIndex; }
    int usedAccessoryCursor() const { return m_UsedAccessory; }
    const std::vector<int>& ownedAccessories() const { return m_OwnedAccesories; }
    Character* shownCharacter() const;
    platform::GameObject* shownThemeBackground() const { return m_ThemeBackGround.get(); }
    platform::GameObject* shownDecoration() const { return m_Decoration.get(); }
    bool isLoadingCharacter() const { return m_IsLoadingCharacter; }
    // The run button is usable: everything the menu shows has loaded.
    bool runButtonReady() const;
    const std::string& currentFamily() const { return currentFamilyName; }

    bool decorationsLoaded = false;
    bool themeAssetLoaded = false;

private:
    void DoEnter();
    platform::Routine PopulateCharacters();
    platform::Routine PopulateTheme();
    platform::Routine PopulateDecorations();
    platform::Routine SetMenuTheme();
    void ShowBalances();
    void ShowWorld(bool shown);
    TrackManager* Track() const;
    CharacterInputController* Controller() const;
    AvaiableDonutsCountdown* Countdown() const;
    platform::MeshRenderer* Sky() const;
    // Places a model of the menu under its anchor, on the UI layer, turned to face the camera.
    void PlaceModel(platform::GameObject& model, platform::GameObject* anchor) const;

    ConsumableType m_PowerupToUse = ConsumableType::NONE;
    int m_UsedPowerupIndex = 0;
    platform::Ref<platform::GameObject> m_Character;
    std::vector<int> m_OwnedAccesories;
    int m_UsedAccessory = -1;
    bool m_IsLoadingCharacter = false;
    // A character press arrived while a model was loading: the load shows the latest choice when
    // it ends, so fast presses end on the selected donut.
    bool m_CharacterChangedWhileLoading = false;
    // Counts theme changes so that a slower, older load never replaces a newer one's background.
    int m_ThemeLoadGeneration = 0;
    int m_DecorationLoadGeneration = 0;
    platform::Ref<platform::GameObject> m_ThemeBackGround;
    platform::Ref<platform::GameObject> m_Decoration;
    std::shared_ptr<Modifier> m_CurrentModifier;
    std::string currentFamilyName = "hgg";
    int k_UILayer = 0;
    platform::Quaternion k_FlippedYAxisRotation;
    bool m_RunButtonReady = false;
    bool m_EnterPending = false;
};

}  // namespace game
