#pragma once
// The placement-based rewarded-video service: adverts are addressed by a game id and a placement
// name, and registered listeners hear when a placement becomes ready, starts, errs and finishes.
// This build serves it from the local simulated network (AdNetwork.h).
//
// A placement starts loading once the service is initialised and the placement has been asked
// about (IsReady, GetPlacementState, Show or a banner). After an advert has been shown the
// placement loads the next one, so it becomes ready again after its delay; a placement that
// found no fill tries again after k_NoFillRetrySeconds.
//
// When a show has both a result callback and registered listeners, both are told: first the
// callback, then the listeners.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/services/AdNetwork.h"

namespace platform {

enum class PlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
std::string_view PlacementStateName(PlacementState state);

class IAdsListener {
public:
    virtual ~IAdsListener() = default;
    virtual void OnAdsReady(std::string_view placementId) = 0;
    virtual void OnAdsDidError(std::string_view message) = 0;
    virtual void OnAdsDidStart(std::string_view placementId) = 0;
    virtual void OnAdsDidFinish(std::string_view placementId, ShowResult showResult) = 0;
};

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
    // When set, the callback is dropped once this object has been destroyed, so a callback that
    // captured a component never runs on a dead one.
    Ref<Object> owner;
};

struct PlacementBannerState {
    std::string placementId;
    BannerPosition position = BannerPosition::BottomCenter;
    bool showing = false;  // asked to show
    bool loaded = false;   // has an advert; visible when both are set
};

class Advertisement {
public:
    static constexpr float k_NoFillRetrySeconds = 30.0f;

    // An empty game id is refused (logged); a second call is ignored unless the id differs, which
    // is refused too: one application speaks for one game.
    static void Initialize(std::string_view gameId, bool testMode = false);
    static bool isSupported();
    static bool isInitialized();
    static bool testMode();
    static bool IsReady(std::string_view placementId);
    static PlacementState GetPlacementState(std::string_view placementId);
    // Shows the placement's advert. When it cannot show (not initialised, not ready, another
    // advert on screen, or the network fails it) nothing appears, the reason is logged with the
    // placement's state, and the callback and listeners hear Failed in a later frame.
    static void Show(std::string_view placementId, ShowOptions options = {});

    // A listener that is also an engine object (a component) is skipped and forgotten once
    // destroyed; any other listener must be removed before it goes away.
    static void AddListener(IAdsListener* listener);
    static void RemoveListener(IAdsListener* listener);
    static std::size_t listenerCount();

    class Banner {
    public:
        static void SetPosition(BannerPosition position);
        // Needs an initialised service (the game waits for it); loads, then shows.
        static void Show(std::string_view placementId);
        // Hides the banner; `destroy` also drops its advert so the next Show loads afresh.
        static void Hide(bool destroy = false);
        static const PlacementBannerState& state();
        static bool isVisible() { return state().showing && state().loaded; }
    };

    // Devices without the service (tests of the fallback paths).
    static void SetSupported(bool supported);
};

}  // namespace platform
