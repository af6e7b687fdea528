/*
 * The shop lists share this machinery. A derived Populate clears the rows, may wait for its
 * catalogue, then calls CreateRow; when a load completes, the build step uses FillRow for the
 * looks and WireRow for the click and the refresh. Three pieces of state hold this together: a
 * generation number that shuts out late rows of an earlier populate, the refresh callbacks of the
 * current rows, and a flag that keeps a single wait running. ClearRows has to come first, or old
 * rows and callbacks would mix with the new.
 */
#include "meta/ShopList.h"

#include <string>
#include <utility>
#include <vector>

#include "character/PropertyOwner.h"
#include "meta/ShopItemListItem.h"
#include "meta/ShopUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

constexpr platform::Color k_Unaffordable{1, 0, 0, 1};
constexpr platform::Color k_Affordable{0, 0, 0, 1};
constexpr const char* k_OwnedCaption = "Owned";

void SetShown(platform::GameObject& object, bool shown) {
    if (object.activeSelf() != shown) object.SetActive(shown);
}

// A price label and, for candy and stars, the group it sits in with its currency icon.
void ShowPrice(const platform::Ref<platform::Text>& label, int price, bool group) {
    platform::Text* text = label.get();
    if (!text) return;
    // A grouped label without a parent falls back to the label's own object.
    platform::GameObject& shown = group && text->gameObject().transform().parent()
                                      ? text->gameObject().transform().parent()->gameObject()
                                      : text->gameObject();
    // Only a grouped price hides at zero: 0 candy hides the label and its icon, while 0 coins is
    // shown as "0".
    if (group && price <= 0) {
        SetShown(shown, false);
        return;
    }
    SetShown(shown, true);
    text->text = std::to_string(price);
}

// One currency of the price test: red and a disabled button when the balance falls short.
bool TestOne(ShopItemListItem& row, const platform::Ref<platform::Text>& label, int price, int balance,
             const char* reason) {
    // A price of 0 or less is met by whatever balance there is; a price of 50 is met by 50 but not
    // by 49.
    const bool affordable = price <= 0 || balance >= price;
    if (platform::Text* text = label.get()) text->color = affordable ? k_Affordable : k_Unaffordable;
    if (affordable) return true;
    platform::Button* button = row.buyButton.get();
    if (!button) return false;
    // The first currency that falls short names the reason; the others only turn red.
    if (button->interactable)
        if (platform::Text* caption = row.buttonCaption()) caption->text = reason;
    // Switched off after the caption is written, because interactable tells the test above whether
    // an earlier currency has already given its reason.
    button->interactable = false;
    return false;
}

void SendSpent(platform::AcquisitionType type, int amount, const std::string& itemId, int balance,
               const char* itemType, const std::string& level, const std::string& transaction) {
    if (amount <= 0) return;
    platform::Analytics::ItemSpent(type, "store", static_cast<float>(amount), itemId, static_cast<float>(balance),
                                   itemType, level, transaction);
}

}  // namespace

void ShopList::Open() {
    Populate();
    gameObject().SetActive(true);
}

void ShopList::Close() {
    gameObject().SetActive(false);
    // Rows already built stay until the next populate clears them, but Refresh no longer reaches
    // them.
    m_RefreshCallback.clear();
    // Hiding the list stopped its routines, a wait for a catalogue among them.
    m_Deferred = false;
}

bool ShopList::isOpen() const { return gameObject().activeSelf(); }

void ShopList::Refresh() {
    if (m_RefreshCallback.empty()) return;
    // A refresh may not add or drop registrations, but a copy keeps that from mattering.
    const std::vector<RefreshCallback> calls = m_RefreshCallback;
    for (const RefreshCallback& call : calls) call();
}

void ShopList::ClearRows() {
    m_RefreshCallback.clear();
    // Loads still under way carry the old number: one started at 4 finds 5 when it completes and
    // is released instead of shown.
    ++m_PopulateGeneration;
    platform::GameObject* root = listRoot.get();
    if (!root) return;
    // Copied first: the children list is the root's own.
    std::vector<platform::GameObject*> rows;
    for (platform::Transform* child : root->transform().children()) rows.push_back(&child->gameObject());
    for (platform::GameObject* row : rows) {
        // A row already on its way out is left alone, so it is not released twice.
        if (row->destroyPending()) continue;
        // Detached at once so the rows of the new populate are the only ones laid out this frame.
        row->transform().SetParent(nullptr, false);
        platform::Assets::ReleaseInstance(row);
    }
}

// Starts the load; the rest happens on completion. On success build runs before after, so a
// chained caller starts its next row once this one is finished. A missing row or root gives
// after(false), while an outdated load calls neither, which ends an old chain.
void ShopList::CreateRow(const platform::AssetRef& prefab, const std::string& warning,
                         std::function<void(platform::GameObject&)> build, std::function<void(bool)> after) {
    const platform::Ref<ShopList> self = this;
    const std::uint64_t generation = m_PopulateGeneration;
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(prefab.key);
    op.Completed([self, generation, warning, build = std::move(build),
                  after = std::move(after)](const platform::AsyncOperation& done) {
        ShopList* list = self.get();
        platform::GameObject* row = done.gameObject();
        if (!list || generation != list->m_PopulateGeneration) {
            // The screen is gone or the list was rebuilt since: this row would sit among the new ones.
            platform::Assets::Release(done);
            return;
        }
        platform::GameObject* root = list->listRoot.get();
        if (!row || !root) {
            Log::Warning(warning);
            // Released here too, because the row may exist even though the root is missing.
            platform::Assets::Release(done);
            if (after) after(false);
            return;
        }
        row->transform().SetParent(&root->transform(), false);
        build(*row);
        if (after) after(true);
    });
}

// Sets what does not depend on the player; price colours, the button's state and the stock number
// come from the refresh step.
void ShopList::FillRow(ShopItemListItem& row, const ShopRowLook& look) {
    if (platform::Image* icon = row.icon.get()) icon->sprite = look.icon;
    if (platform::Text* name = row.nameText.get()) name->text = look.name;
    ShowPrice(row.pricetext, look.prices.coins, false);
    ShowPrice(row.premiumText, look.prices.candy, true);
    ShowPrice(row.premium2Text, look.prices.star, true);
    if (platform::Button* button = row.buyButton.get())
        if (platform::Image* image = button->image(); image && !row.buyButtonSprite.empty())
            image->sprite = row.buyButtonSprite;
    if (platform::Text* description = row.descriptionText.get()) {
        SetShown(description->gameObject(), look.description != nullptr);
        if (look.description) description->text = *look.description;
    }
    if (platform::Text* count = row.countText.get()) SetShown(count->gameObject(), look.showCount);
}

// With isFryerAlternative set, a click opens the upgrade panel, and both buy and refresh are
// dropped, so prices are not tested. Otherwise a click buys, and the refresh joins the list's
// callbacks for as long as the current rows last.
void ShopList::WireRow(ShopItemListItem& row, std::function<void()> buy,
                       std::function<void(ShopItemListItem&)> refresh, platform::Ref<PropertyOwner> article) {
    platform::Button* button = row.buyButton.get();
    if (isFryerAlternative) {
        if (platform::Text* count = row.countText.get()) count->gameObject().SetActive(false);
        if (!button) return;
        const platform::Ref<ShopList> self = this;
        button->onClick.AddListener([self, article] {
            if (ShopList* list = self.get())
                if (PropertyOwner* owner = article.get()) list->OpenPanel(*owner);
        });
        return;
    }
    if (button) button->onClick.AddListener(std::move(buy));
    const platform::Ref<ShopItemListItem> handle = &row;
    m_RefreshCallback.push_back([handle, refresh = std::move(refresh)] {
        if (ShopItemListItem* live = handle.get()) refresh(*live);
    });
    // Run once now, so a new row starts with tested prices and the right button.
    m_RefreshCallback.back()();
}

// All three currencies are tested even after one fails, so each label gets its own colour; that is
// why "&& affordable" stands behind the call. With 100 coins and 1 candy against prices of 150 and
// 2, both labels turn red and the caption reads "Not enough sprinkles". Without a profile the
// balances count as 0.
bool ShopList::TestPrices(ShopItemListItem& row, const ShopPrices& prices) {
    const PlayerData* profile = PlayerData::instance();
    const int coins = profile ? profile->coins : 0;
    const int candy = profile ? profile->premiumCandy : 0;
    const int stars = profile ? profile->premiumStar : 0;
    bool affordable = TestOne(row, row.pricetext, prices.coins, coins, "Not enough sprinkles");
    affordable = TestOne(row, row.premiumText, prices.candy, candy, "Not enough candies") && affordable;
    return TestOne(row, row.premium2Text, prices.star, stars, "Not enough stars") && affordable;
}

void ShopList::MarkOwned(ShopItemListItem& row) {
    platform::Button* button = row.buyButton.get();
    if (!button) return;
    button->interactable = false;
    if (platform::Image* image = button->image(); image && !row.disabledButtonSprite.empty())
        image->sprite = row.disabledButtonSprite;
    if (platform::Text* caption = row.buttonCaption()) caption->text = k_OwnedCaption;
}

// The same comparison as the price test but without touching a row, so a purchase can repeat it at
// the moment of the tap. Without a profile even a free article is refused.
bool ShopList::CanAfford(const ShopPrices& prices) {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return false;
    const auto covers = [](int price, int balance) { return price <= 0 || balance >= price; };
    return covers(prices.coins, profile->coins) && covers(prices.candy, profile->premiumCandy) &&
           covers(prices.star, profile->premiumStar);
}

void ShopList::OpenPanel(PropertyOwner& article) {
    if (platform::GameObject* panel = upgradePanel.get()) {
        panel->SetActive(true);
        // The search may find this very list if it sits inside the panel; the check keeps it from
        // replacing its own rows.
        if (ShopList* upgrades = panel->GetComponentInChildren<ShopList>(true); upgrades && upgrades != this)
            upgrades->PopulateFor(article);
    }
    const PlayerData* profile = PlayerData::instance();
    // The tutorial moves on only from a list that opens upgrades, and only until its third step is
    // done.
    if (!isFryerAlternative || !profile || profile->tutorialStep3Done) return;
    if (ShopUI* screen = FindScreen()) screen->ContinueFryerStep2Tutorial();
}

// Has to follow the charge, since the balances sent are read from the profile: paying 30 of 100
// coins reports 30 spent and 70 left. One transaction id ties the acquisition to its spendings.
void ShopList::ReportPurchase(const std::string& itemId, const char* itemType, const ShopPrices& prices,
                              bool spendStars) {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    const std::string transaction = platform::Analytics::NewTransactionId();
    const std::string level = std::to_string(profile->rank);
    using platform::AcquisitionType;
    platform::Analytics::ItemAcquired(AcquisitionType::Soft, "store", 1, itemId, static_cast<float>(profile->coins),
                                      itemType, level, transaction);
    SendSpent(AcquisitionType::Soft, prices.coins, itemId, profile->coins, itemType, level, transaction);
    SendSpent(AcquisitionType::Premium, prices.candy, itemId, profile->premiumCandy, itemType, level, transaction);
    // The character list passes its star price with spendStars false, as it was only a threshold;
    // the flag keeps it out of the spendings.
    if (spendStars)
        SendSpent(AcquisitionType::Premium, prices.star, itemId, profile->premiumStar, itemType, level, transaction);
}

// True tells the caller to stop and build nothing now. Repeated calls while the catalogue loads
// share one wait.
bool ShopList::DeferUntil(bool (*ready)()) {
    if (ready()) return false;
    if (!m_Deferred) {
        m_Deferred = true;
        StartRoutine(PopulateWhen(ready));
    }
    return true;
}

platform::Routine ShopList::PopulateWhen(bool (*ready)()) {
    co_await platform::WaitUntil(ready);
    // Cleared before Populate, which asks DeferUntil again and must be able to start a new wait.
    m_Deferred = false;
    // Only the list on show is rebuilt; a closed one populates when it opens.
    if (isOpen()) Populate();
}

// Looks among the parents first, then through the whole scene for a screen that does not contain
// this list.
ShopUI* ShopList::FindScreen() const {
    if (ShopUI* above = gameObject().GetComponentInParent<ShopUI>()) return above;
    for (const auto& object : gameObject().scene().objects())
        if (auto* screen = object->GetComponent<ShopUI>(); screen && !object->destroyPending()) return screen;
    return nullptr;
}

}  // namespace game
