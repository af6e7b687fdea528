#pragma once
// The menu's "Challenges" panel: three runs that bend the rules, each handed to the next run as its
// modifier and each costing a donut of run energy like any run. The weekly run is the same seeded
// track for everyone all week; the panel shows its week, the days until the track changes and the
// player's best on it. The layout is content; this binds its buttons and fills its texts.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class LoadoutState;
class Modifier;

class ChallengesPanel : public platform::Component {
public:
    static constexpr float k_SprintDistance = 1000;

    // Shown by Open, hidden by Close and by every Play.
    platform::Ref<platform::GameObject> panel;
    // The menu that starts the run.
    platform::Ref<LoadoutState> loadout;
    // "Week 51"; when there is no days-left label it also carries the days: "Week 51 · 3 days left".
    platform::Ref<platform::Text> weeklySeedText;
    // "3 days left", "1 day left".
    platform::Ref<platform::Text> weeklyDaysLeftText;
    // "Your best: 1,234 m", or "No run yet this week".
    platform::Ref<platform::Text> weeklyBestText;

    // Button handlers.
    void Open();
    void Close();
    void PlayWeekly();
    void PlayOneLife();
    void PlaySprint();

    // Fills the texts from the clock and the weekly record (on Open).
    void Refresh();

    static std::string WeekLabel(int seed);
    static std::string DaysLeftLabel(int days);
    static std::string BestLabel(int metres);
    // 1234567 → "1,234,567".
    static std::string GroupThousands(int value);

private:
    // Hands `modifier` to the menu and starts the run. Without a run (no donut to spend, the menu not
    // ready) the menu gets its plain modifier back, so the challenge never rides along on a later run.
    bool Play(std::shared_ptr<Modifier> modifier);
};

}  // namespace game
