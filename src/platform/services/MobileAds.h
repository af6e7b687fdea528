#pragma once
// The unit-based rewarded-ad service: adverts are addressed by an ad unit id, and each advert
// object raises its own events. This build serves it from the local simulated network
// (AdNetwork.h); events arrive on the main thread in a later frame than the call that caused them.
//
// RewardedAd and BannerView are handles: copies share one advert, and the advert goes away with
// the last handle (pending events with it). Handlers may replace or drop the handle that raised
// them; the advert stays alive until the handler returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/AdNetwork.h"

namespace platform {

using AdEventToken = std::uint64_t;  // 0 is never a subscription

// A list of handlers with tokens. Handlers may subscribe or unsubscribe (any handler, themselves
// included) while the event is being raised; one unsubscribed mid-raise is not called.
template <class... Args>
class AdEvent {
public:
    AdEventToken Subscribe(std::function<void(Args...)> handler) {
        if (!handler) return 0;
        const AdEventToken token = m_NextToken++;
        m_Handlers.emplace_back(token, std::make_shared<std::function<void(Args...)>>(std::move(handler)));
        return token;
    }
    bool Unsubscribe(AdEventToken token) {
        return std::erase_if(m_Handlers, [token](const auto& h) { return h.first == token; }) > 0;
    }
    void Clear() { m_Handlers.clear(); }
    std::size_t size() const { return m_Handlers.size(); }

    void Raise(Args... args) {
        const auto snapshot = m_Handlers;
        for (const auto& [token, handler] : snapshot) {
            if (Subscribed(token)) (*handler)(args...);
        }
    }

private:
    bool Subscribed(AdEventToken token) const {
        for (const auto& h : m_Handlers)
            if (h.first == token) return true;
        return false;
    }
    std::vector<std::pair<AdEventToken, std::shared_ptr<std::function<void(Args...)>>>> m_Handlers;
    AdEventToken m_NextToken = 1;
};

// Targeting options of a load; the simulated network serves every request alike.
struct AdRequest {
    std::vector<std::string> keywords;
    static AdRequest Default() { return {}; }
};

struct Reward {
    double amount = 0;
    std::string type;
};

struct InitializationStatus {
    bool ready = true;
};

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

namespace detail {
struct RewardedAdState;
struct BannerViewState;
}  // namespace detail

class RewardedAd {
public:
    enum class Status { Idle, Loading, Loaded, FailedToLoad, Showing, Spent };

    RewardedAd();  // no ad unit: loading fails with a message
    explicit RewardedAd(std::string adUnitId);

    const std::string& adUnitId() const;
    Status status() const;

    // Loading an advert that is loading, loaded or showing is ignored (logged).
    void LoadAd(const AdRequest& request = AdRequest::Default());
    bool IsLoaded() const;
    // Not loaded, or another advert on screen: raises failed-to-show instead. An advert shows once.
    void Show();

    AdEvent<>& OnAdLoaded();
    AdEvent<std::string_view>& OnAdFailedToLoad();
    AdEvent<>& OnAdOpening();
    AdEvent<std::string_view>& OnAdFailedToShow();
    AdEvent<const Reward&>& OnUserEarnedReward();
    AdEvent<>& OnAdClosed();

private:
    std::shared_ptr<detail::RewardedAdState> m_State;
};

class BannerView {
public:
    BannerView();
    BannerView(std::string adUnitId, AdSize size = AdSize::Banner(), BannerPosition position = BannerPosition::BottomCenter);

    const std::string& adUnitId() const;
    // Loads and then shows (a banner appears when its advert arrives).
    void LoadAd(const AdRequest& request = AdRequest::Default());
    void Show();
    void Hide();
    // Removes the banner for good; later calls do nothing.
    void Destroy();
    bool isLoaded() const;
    bool isVisible() const;
    bool isDestroyed() const;

    AdEvent<>& OnAdLoaded();
    AdEvent<std::string_view>& OnAdFailedToLoad();

private:
    std::shared_ptr<detail::BannerViewState> m_State;
};

class MobileAds {
public:
    // The completion callback runs in a later frame; a second call only calls back again.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete = {});
    static bool isInitialized();
};

}  // namespace platform
