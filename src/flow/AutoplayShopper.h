#pragma once
// The bot's spending between runs. With the menu up and nothing else in the way, it opens the
// fryer with the menu's own button, opens each power-up's upgrade panel in turn and reads what the
// panel shows: the price of each property's next level and whether its button can be pressed.
// Then it buys the cheapest upgrade the purse allows, looks again, and goes on until nothing more
// can be bought, when it closes the fryer. Everything is done by taps on what is on screen; the
// prices are read from the panel's texts, as a player reads them.
//
// Power-ups are what the bot meets on every run (it does not own other donuts), so their
// upgrades are the useful ones; the cheapest first spreads the purse over many small gains, which
// is what a careful player does with a modest income.
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game {

class LoadoutState;
class FryerPropertyUpgradeItem;

// One upgrade the bot bought, as the panel showed it before the tap.
struct AutoplayPurchase {
    std::string article;   // "Magnet"
    std::string property;  // "Duration"
    int level = 0;         // the level reached
    int sprinkles = 0;
    int candies = 0;
    int stars = 0;
};

class AutoplayShopper {
public:
    // A tap on a widget when a finger there would reach it; false when it would not.
    using TapFn = std::function<bool(const platform::GameObject*)>;
    // Upgrades bought in one visit at most: a guard against a screen that never says "no more".
    static constexpr int k_MaxPurchasesPerVisit = 40;
    // Frames a screen is given to show what was asked before the bot gives up on this visit.
    static constexpr int k_Patience = 240;

    explicit AutoplayShopper(TapFn tap) : m_Tap(std::move(tap)) {}

    // A new menu visit: the next Play may go shopping again.
    void NewVisit();
    // One step of shopping on the menu; true while the bot is busy in the fryer (the menu waits).
    bool Play(LoadoutState& menu, platform::Scene& scene);
    // Bought since the last TakePurchases.
    std::vector<AutoplayPurchase> TakePurchases();

private:
    enum class Step { Idle, Opening, Scanning, Buying, Closing, Done };
    struct Offer {
        std::string article;
        std::string property;
        int sprinkles = 0;
        int candies = 0;
        int stars = 0;
        int level = 0;
        bool found = false;
    };

    bool ScanStep(platform::Scene& scene);
    bool BuyStep(platform::Scene& scene);
    // The fryer's power-up rows on show, in order; their article names.
    std::vector<platform::GameObject*> ArticleButtons(platform::Scene& scene, std::vector<std::string>* names) const;
    std::vector<FryerPropertyUpgradeItem*> PanelRows(platform::Scene& scene) const;
    platform::GameObject* FryerNamed(platform::Scene& scene, const char* name) const;
    void ConsiderRows(platform::Scene& scene);
    bool OpenArticle(platform::Scene& scene, const std::string& name);
    void GiveUp(const char* why);

    TapFn m_Tap;
    Step m_Step = Step::Idle;
    int m_Wait = 0;
    std::size_t m_Article = 0;
    bool m_PanelAsked = false;
    std::vector<std::string> m_Articles;
    Offer m_Best;
    int m_Bought = 0;
    std::vector<AutoplayPurchase> m_Purchases;
};

}  // namespace game
