/*
 * Turns a press on a challenge button into a run. Each handler builds a fresh modifier, and Play
 * hands it to the menu, closes the panel and asks the menu to start, in that order, so the
 * modifier is in place when the run begins. The texts come from static label builders that Refresh
 * feeds from WeeklyRecord.
 */
#include "meta/ChallengesPanel.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

#include "flow/LoadoutState.h"
#include "meta/WeeklyRecord.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "track/Modifier.h"

namespace game {

using platform::Log;

namespace {
void SetText(const platform::Ref<platform::Text>& label, std::string value) {
    if (platform::Text* text = label.get()) text->text = std::move(value);
}
}  // namespace

std::string ChallengesPanel::GroupThousands(int value) {
    // Widened to 64 bits first, because the absolute value of the smallest int doesn't fit in an
    // int.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) grouped.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Looks at the digits still to come: 1234567 gets its commas at i = 1 (6 left) and i = 4
        // (3 left). The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string ChallengesPanel::WeekLabel(int seed) { return std::string("Week ").append(std::to_string(seed)); }

std::string ChallengesPanel::DaysLeftLabel(int days) {
    return std::to_string(days).append(days == 1 ? " day left" : " days left");
}

std::string ChallengesPanel::BestLabel(int metres) {
    if (metres <= 0) return "No run yet this week";
    return std::string("Your best: ").append(GroupThousands(metres)).append(" m");
}

void ChallengesPanel::Refresh() {
    const std::string week = WeekLabel(WeeklyRecord::Seed());
    const std::string days = DaysLeftLabel(WeeklyRecord::DaysLeft());
    if (weeklyDaysLeftText) {
        SetText(weeklySeedText, week);
        SetText(weeklyDaysLeftText, days);
    } else {
        SetText(weeklySeedText, std::string(week).append(" \u00B7 ").append(days));
    }
    SetText(weeklyBestText, BestLabel(WeeklyRecord::Best()));
}

void ChallengesPanel::Open() {
    // Filled before it is shown, so the panel doesn't appear with the last visit's texts.
    Refresh();
    if (platform::GameObject* shown = panel.get()) shown->SetActive(true);
}

void ChallengesPanel::Close() {
    if (platform::GameObject* shown = panel.get()) shown->SetActive(false);
}

void ChallengesPanel::PlayWeekly() { Play(std::make_shared<SeededRun>()); }
void ChallengesPanel::PlayOneLife() { Play(std::make_shared<SingleLifeRun>()); }
void ChallengesPanel::PlaySprint() { Play(std::make_shared<LimitedLengthRun>(k_SprintDistance)); }

bool ChallengesPanel::Play(std::shared_ptr<Modifier> modifier) {
    LoadoutState* menu = loadout.get();
    if (!menu) {
        Log::Error(Log::Format("The challenges panel {0} has no menu to start its run from.", gameObject().name));
        return false;
    }
    menu->SetModifier(std::move(modifier));
    // Closed before the start is tried, so the panel is gone even when the menu refuses the run.
    Close();
    if (menu->StartGame()) return true;
    // The menu hands its modifier to whichever run comes next: a refused challenge must not ride on it.
    menu->SetModifier(std::make_shared<Modifier>());
    return false;
}

}  // namespace game
