/*
 * Buys upgrades by working through screens as a state machine, one small step per Play call. A
 * visit opens the fryer, reads the row names, then opens one panel after another and keeps the
 * cheapest affordable offer in m_Best. Buying reopens that panel, taps the matching row and starts
 * the scan over, until no offer is left or the visit's limit is reached, and then the fryer is
 * closed. The steps share m_Wait, which counts calls since its last reset, and m_PanelAsked, which
 * tells whether the current panel has been tapped open.
 */
#include "flow/AutoplayShopper.h"

#include <charconv>
#include <string_view>
#include <tuple>

#include "flow/LoadoutState.h"
#include "meta/FryerPropertyUpgradeItem.h"
#include "meta/ShopItemListItem.h"
#include "meta/ShopUI.h"
#include "meta/UpgradePropertyList.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

using platform::GameObject;
using platform::Log;

namespace {

bool Shown(const GameObject* object) { return object && object->activeInHierarchy() && !object->destroyPending(); }

std::string TextOf(const platform::Ref<platform::Text>& label) {
    const platform::Text* text = label.get();
    return text ? text->text : std::string();
}

// A price as the panel shows it; 0 when its group is hidden (that currency is not asked).
int ShownPrice(const platform::Ref<platform::Text>& label) {
    const GameObject* group = FryerPropertyUpgradeItem::PriceGroup(label);
    // A label without a group is judged by its own visibility alone. Text that does not start with
    // a number leaves the value at 0, while "750" gives 750.
    if (!label || (group && !Shown(group)) || !Shown(&label.get()->gameObject())) return 0;
    const std::string text = TextOf(label);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool FryerLoaded() {
    const platform::SceneManager* scenes = platform::SceneManager::current();
    return scenes && scenes->IsLoaded(LoadoutState::k_FryerSceneName);
}

bool InFryer(const GameObject& object) {
    const platform::SceneManager* scenes = platform::SceneManager::current();
    return scenes && scenes->SceneOf(&object) == LoadoutState::k_FryerSceneName;
}

ShopUI* FryerScreen(platform::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* screen = object->GetComponent<ShopUI>(); screen && screen->isFryerAlternative && Shown(object.get()))
            return screen;
    return nullptr;
}

UpgradePropertyList* Panel(platform::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* panel = object->GetComponent<UpgradePropertyList>(); panel && Shown(object.get())) return panel;
    return nullptr;
}

// The first shown object of that name under the root (the root included).
GameObject* Under(GameObject* root, std::string_view name) {
    // A hidden object ends the search of its whole branch, so nothing below it is found.
    if (!Shown(root)) return nullptr;
    if (root->name == name) return root;
    for (platform::Transform* child : root->transform().children())
        if (GameObject* found = Under(&child->gameObject(), name)) return found;
    return nullptr;
}

}  // namespace

// Purchases not yet taken survive a new visit; only the step and the visit's count start again.
void AutoplayShopper::NewVisit() {
    m_Step = Step::Idle;
    m_Bought = 0;
}

std::vector<AutoplayPurchase> AutoplayShopper::TakePurchases() {
    std::vector<AutoplayPurchase> taken;
    taken.swap(m_Purchases);
    return taken;
}

// m_Wait is deliberately carried over into Closing. After a timeout at 241, closing has until the
// count passes 480, about another 240 calls.
void AutoplayShopper::GiveUp(const char* why) {
    Log::Warning(std::string("The bot leaves the fryer: ").append(why).append("."));
    m_Step = Step::Closing;
}

bool AutoplayShopper::Play(LoadoutState& menu, platform::Scene& scene) {
    ++m_Wait;
    switch (m_Step) {
        case Step::Done: return false;
        case Step::Idle:
            m_Wait = 0;
            m_Step = Step::Opening;
            // With the fryer already loaded no tap is needed. The tap is made once, and if the
            // list does not appear the Opening step runs out of patience.
            if (!FryerLoaded()) m_Tap(Under(menu.inventoryCanvas.get(), "Fryer"));
            return true;
        case Step::Opening: {
            std::vector<std::string> names;
            // Rows arrive one by one; the list is read once it has stood still for a few frames.
            if (ArticleButtons(scene, &names).empty() || m_Wait < 12) {
                if (m_Wait > k_Patience) GiveUp("its power-up list never showed");
                return true;
            }
            m_Articles = std::move(names);
            m_Article = 0;
            m_PanelAsked = false;
            m_Best = {};
            m_Step = Step::Scanning;
            return true;
        }
        case Step::Scanning: return ScanStep(scene);
        case Step::Buying: return BuyStep(scene);
        case Step::Closing:
            // The scene being unloaded is what proves the fryer closed, so the Close tap is
            // repeated on each call until then.
            if (!FryerLoaded()) {
                m_Step = Step::Done;
                return false;
            }
            m_Tap(FryerNamed(scene, "Close"));
            if (m_Wait > k_Patience * 2) {
                Log::Warning("The bot could not close the fryer.");
                m_Step = Step::Done;
            }
            return true;
    }
    return false;
}

// Each article takes several calls: one that taps its row, some that wait for the panel, and one
// that reads it, taps Done and moves on.
bool AutoplayShopper::ScanStep(platform::Scene& scene) {
    if (m_Article >= m_Articles.size()) {
        // Reached once every panel has been read, so m_Best is the cheapest of all articles and
        // not just of the last one.
        m_Step = m_Best.found && m_Bought < k_MaxPurchasesPerVisit ? Step::Buying : Step::Closing;
        m_PanelAsked = false;
        m_Wait = 0;
        return true;
    }
    if (!m_PanelAsked) {
        if (!OpenArticle(scene, m_Articles[m_Article])) GiveUp("a power-up row could not be tapped");
        return true;
    }
    // OpenArticle zeroed the count at its tap, so the rows are read on the third call after it at
    // the earliest.
    if (PanelRows(scene).empty() || m_Wait < 3) {
        if (m_Wait > k_Patience) GiveUp("an upgrade panel never showed its rows");
        return true;
    }
    ConsiderRows(scene);
    m_Tap(FryerNamed(scene, "Done"));
    m_PanelAsked = false;
    ++m_Article;
    return true;
}

bool AutoplayShopper::BuyStep(platform::Scene& scene) {
    if (!m_PanelAsked) {
        if (!OpenArticle(scene, m_Best.article)) GiveUp("the chosen power-up could not be tapped");
        return true;
    }
    if (PanelRows(scene).empty() || m_Wait < 3) {
        if (m_Wait > k_Patience) GiveUp("the chosen upgrade panel never showed");
        return true;
    }
    // The row is found again by its property text, since pointers from the scan are not kept. The
    // purchase is recorded only if the tap was accepted, with the prices read during the scan and
    // the next level: a row at level 2 is noted as 3.
    for (FryerPropertyUpgradeItem* row : PanelRows(scene)) {
        if (TextOf(row->propertyNameText) != m_Best.property) continue;
        platform::Button* button = row->buyButton.get();
        if (!button || !button->interactable || !m_Tap(&button->gameObject())) break;
        m_Purchases.push_back({m_Best.article, m_Best.property, row->currentLevel + 1, m_Best.sprinkles, m_Best.candies,
                               m_Best.stars});
        ++m_Bought;
        break;
    }
    // Whether or not it went through, the panel is left and every price is read again: the purse
    // and the price of the level bought have changed.
    m_Tap(FryerNamed(scene, "Done"));
    m_Step = Step::Scanning;
    m_Article = 0;
    m_PanelAsked = false;
    m_Best = {};
    m_Wait = 0;
    return true;
}

bool AutoplayShopper::OpenArticle(platform::Scene& scene, const std::string& name) {
    std::vector<std::string> names;
    const std::vector<GameObject*> buttons = ArticleButtons(scene, &names);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (names[i] != name) continue;
        // A refused tap still returns true while patience lasts, and m_PanelAsked stays false so
        // the caller tries again. At a count of 50 it retries; at 240 it returns false and the
        // visit is given up.
        if (!m_Tap(buttons[i])) return m_Wait < k_Patience;
        m_PanelAsked = true;
        m_Wait = 0;
        return true;
    }
    // A name no longer among the shown rows fails at once, without waiting.
    return false;
}

void AutoplayShopper::ConsiderRows(platform::Scene& scene) {
    const std::string article = m_Articles[m_Article];
    for (FryerPropertyUpgradeItem* row : PanelRows(scene)) {
        const platform::Button* button = row->buyButton.get();
        // The panel greys out what the purse cannot pay and what is at its top level.
        if (!button || !button->interactable) continue;
        Offer offer{article,
                    TextOf(row->propertyNameText),
                    ShownPrice(row->pricetext),
                    ShownPrice(row->premiumText),
                    ShownPrice(row->premium2Text),
                    row->currentLevel,
                    true};
        // Premium items are kept for revives: an upgrade that asks for them comes after every
        // sprinkles-only one.
        const auto key = [](const Offer& o) { return std::tuple(o.candies + o.stars, o.sprinkles); };
        // Tuples compare their first part first, so an offer of 900 sprinkles (0, 900) beats one
        // of 100 sprinkles and a candy (1, 100). On a tie the offer met first stays.
        if (!m_Best.found || key(offer) < key(m_Best)) m_Best = std::move(offer);
    }
}

std::vector<GameObject*> AutoplayShopper::ArticleButtons(platform::Scene& scene,
                                                         std::vector<std::string>* names) const {
    std::vector<GameObject*> buttons;
    ShopUI* screen = FryerScreen(scene);
    const ShopItemList* list = screen ? screen->itemList.get() : nullptr;
    const GameObject* root = list ? list->listRoot.get() : nullptr;
    if (!Shown(root)) return buttons;
    for (const platform::Transform* child : root->transform().children()) {
        const GameObject& object = child->gameObject();
        const auto* row = object.GetComponent<ShopItemListItem>();
        if (!row || !Shown(&object) || !row->buyButton) continue;
        buttons.push_back(&row->buyButton.get()->gameObject());
        // Names are added only together with a button, so both lists share one index; OpenArticle
        // relies on that.
        if (names) names->push_back(TextOf(row->nameText));
    }
    return buttons;
}

std::vector<FryerPropertyUpgradeItem*> AutoplayShopper::PanelRows(platform::Scene& scene) const {
    std::vector<FryerPropertyUpgradeItem*> rows;
    UpgradePropertyList* panel = Panel(scene);
    if (!panel) return rows;
    for (const auto& object : scene.objects()) {
        auto* row = object->GetComponent<FryerPropertyUpgradeItem>();
        // A row without its name text is left out, so the callers, which wait while this list is
        // empty, do not act on rows still unlabelled.
        if (row && Shown(object.get()) && row->buyButton && !TextOf(row->propertyNameText).empty()) rows.push_back(row);
    }
    return rows;
}

// The scene check keeps a shown object of the same name outside the fryer from being picked.
GameObject* AutoplayShopper::FryerNamed(platform::Scene& scene, const char* name) const {
    for (const auto& object : scene.objects())
        if (Shown(object.get()) && object->name == name && InFryer(*object)) return object.get();
    return nullptr;
}

}  // namespace game
