/*
 * Loads adverts by placement name, shows them on the network's shared screen and tells listeners
 * what happened, with one separate banner beside them. A placement becomes known when it is first
 * asked about, and its loading starts once initialisation has completed. Loads, retries and
 * notices are posted to the network's delayed list, so they run on later ticks and must check that
 * the state they were made for still holds. Sequence numbers make that check: starting a new load
 * raises the number, and a posted callback with an older one does nothing.
 */
#include "platform/services/Advertisement.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Log.h"

namespace platform {
namespace {

struct Placement {
    // NotAvailable means not tried yet. StartLoad moves it to Waiting or Disabled, and
    // CompleteLoad from Waiting to Ready or NoFill.
    PlacementState state = PlacementState::NotAvailable;
    std::uint64_t loadSeq = 0;  // a load or retry that no longer matches this is stale
};

struct ListenerEntry {
    IAdsListener* listener;
    ObjectHandle handle;  // set when the listener is an engine object
    bool isObject;

    // A listener that is not an engine object has no handle to check and counts as alive, so its
    // owner must remove it before destroying it.
    bool live() const { return !isObject || Object::Resolve(handle) != nullptr; }
};

struct ServiceState {
    bool supported = true;
    bool initializing = false;
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::map<std::string, Placement, std::less<>> placements;
    std::vector<ListenerEntry> listeners;
    PlacementBannerState banner;
    std::uint64_t bannerSeq = 0;
    // 0 means no key has been taken yet; the network hands out keys from 1.
    std::uint64_t bannerKey = 0;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

Placement* Find(std::string_view id) {
    auto& placements = State().placements;
    const auto it = placements.find(id);
    return it != placements.end() ? &it->second : nullptr;
}

// Listeners may add or remove listeners (or be destroyed) from inside a notice, so each notice
// walks a copy and asks again, for every entry, whether it is still registered and alive.
template <class F>
void Notify(F&& call) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [](const ListenerEntry& e) { return !e.live(); });
    const std::vector<ListenerEntry> snapshot = listeners;
    for (const auto& entry : snapshot) {
        const auto& now = State().listeners;
        const bool registered = std::any_of(now.begin(), now.end(), [&](const ListenerEntry& e) {
            // The handle is compared as well as the address, since a new object may occupy the
            // address of a destroyed one. A listener added during the notice is not in the copy
            // and first hears the next one.
            return e.listener == entry.listener && e.handle == entry.handle;
        });
        if (registered && entry.live()) call(*entry.listener);
    }
}

void NotifyError(const std::string& message) {
    Notify([&](IAdsListener& l) { l.OnAdsDidError(message); });
}

void RunCallback(const ShowOptions& options, ShowResult result) {
    if (!options.resultCallback) return;
    // An owner that was set but no longer resolves has been destroyed, and the callback may refer
    // to it, so it is dropped. With no owner set the callback runs regardless.
    if (options.owner.handle() != ObjectHandle{} && !options.owner) return;
    options.resultCallback(result);
}

void StartLoad(const std::string& id);

void CompleteLoad(const std::string& id, std::uint64_t seq, const AdScript& script) {
    Placement* p = Find(id);
    // Another load or a show has raised the number since this load was posted, so its result no
    // longer applies.
    if (!p || p->loadSeq != seq) return;
    if (script.loadError.empty()) {
        // Set before the notice, so a listener may show the advert from inside OnAdsReady.
        p->state = PlacementState::Ready;
        Notify([&](IAdsListener& l) { l.OnAdsReady(id); });
        return;
    }
    p->state = PlacementState::NoFill;
    const std::string message = Log::Format("Advert placement {0} could not load: {1}", id, script.loadError);
    Log::Warning(message);
    NotifyError(message);
    // The retry carries the number of the failed load. If anything restarts the placement in the
    // meantime, the number or the state differs and the retry does nothing, so two loads never
    // compete.
    detail::PostAd(Advertisement::k_NoFillRetrySeconds, [id, seq] {
        const Placement* again = Find(id);
        if (again && again->loadSeq == seq && again->state == PlacementState::NoFill) StartLoad(id);
    });
}

void StartLoad(const std::string& id) {
    Placement* p = Find(id);
    if (!p || !State().initialized) return;
    // Copied because the load completes later, when the script may have been replaced; the delay
    // and the outcome then come from the same script.
    const AdScript script = AdNetwork::ScriptFor(id);
    const std::uint64_t seq = ++p->loadSeq;
    if (script.disabled) {
        // Final until a reset: no retry is posted, and Touch starts only placements that are still
        // NotAvailable.
        p->state = PlacementState::Disabled;
        return;
    }
    p->state = PlacementState::Waiting;
    detail::PostAd(script.readyDelay, [id, seq, script] { CompleteLoad(id, seq, script); });
}

// Learns of a placement; once the service is up, a placement it has not tried yet starts loading.
Placement& Touch(std::string_view id) {
    auto& placements = State().placements;
    auto it = placements.find(id);
    if (it == placements.end()) it = placements.emplace(std::string(id), Placement{}).first;
    // A placement first asked about after initialisation therefore reads Waiting or Disabled
    // straight away, not NotAvailable.
    if (State().initialized && it->second.state == PlacementState::NotAvailable) StartLoad(it->first);
    return it->second;
}

void FailShow(const std::string& id, ShowOptions options, std::string message) {
    Log::Warning(message);
    // The warning is logged now, but the caller's callback and the listeners wait for a later
    // tick, so Show never calls back into its caller before returning. The order is error, result
    // callback, then finish.
    detail::PostAd(0, [id, options = std::move(options), message = std::move(message)] {
        NotifyError(message);
        RunCallback(options, ShowResult::Failed);
        Notify([&](IAdsListener& l) { l.OnAdsDidFinish(id, ShowResult::Failed); });
    });
}

void PublishBanner() {
    auto& state = State();
    // Taken once and kept, so later calls update or remove the same entry in the network's list
    // instead of adding another.
    if (state.bannerKey == 0) state.bannerKey = detail::NewBannerKey();
    const auto& banner = state.banner;
    // Both flags are needed: `showing` is what the game asked for, `loaded` is whether there is an
    // advert to display.
    if (!banner.showing || !banner.loaded) {
        detail::SetBannerVisible(state.bannerKey, nullptr);
        return;
    }
    BannerInfo info;
    info.service = AdService::Placement;
    info.id = banner.placementId;
    info.position = banner.position;
    detail::SetBannerVisible(state.bannerKey, &info);
}

}  // namespace

std::string_view PlacementStateName(PlacementState state) {
    switch (state) {
        case PlacementState::Ready: return "Ready";
        case PlacementState::NotAvailable: return "NotAvailable";
        case PlacementState::Disabled: return "Disabled";
        case PlacementState::Waiting: return "Waiting";
        case PlacementState::NoFill: return "NoFill";
    }
    return "NotAvailable";
}

void Advertisement::Initialize(std::string_view gameId, bool testMode) {
    detail::EnsureAdsDriven();
    auto& state = State();
    if (!state.supported) {
        Log::Warning("Advertisement is not supported on this device.");
        return;
    }
    if (gameId.empty()) {
        Log::Error("Advertisement cannot initialise without a game id.");
        return;
    }
    // A repeated call is harmless, during the delay or after it; only a different game id brings a
    // warning.
    if (state.initializing || state.initialized) {
        if (gameId != state.gameId)
            Log::Warning(Log::Format("Advertisement is already set up for game {0}; game {1} is ignored.", state.gameId,
                                     gameId));
        return;
    }
    state.gameId = std::string(gameId);
    state.testMode = testMode;
    state.initializing = true;
    Log::Info(Log::Format("Advertisement initialising for game {0}{1}.", gameId, testMode ? " in test mode" : ""));
    detail::PostAd(detail::AdInitDelay(), [] {
        auto& s = State();
        s.initializing = false;
        // Must precede the loop, because StartLoad returns at once while the service is not
        // initialised. The loop picks up placements that were asked about earlier; StartLoad adds
        // no entries, so iterating the map stays valid.
        s.initialized = true;
        for (auto& [id, p] : s.placements)
            if (p.state == PlacementState::NotAvailable) StartLoad(id);
    });
}

bool Advertisement::isSupported() { return State().supported; }
bool Advertisement::isInitialized() { return State().initialized; }
bool Advertisement::testMode() { return State().testMode; }

bool Advertisement::IsReady(std::string_view placementId) { return GetPlacementState(placementId) == PlacementState::Ready; }

PlacementState Advertisement::GetPlacementState(std::string_view placementId) {
    detail::EnsureAdsDriven();
    if (placementId.empty()) return PlacementState::NotAvailable;
    // Asking is not a pure read: it registers the name and may start its first load, so polling
    // IsReady is enough to get an advert loading.
    return Touch(placementId).state;
}

void Advertisement::Show(std::string_view placementId, ShowOptions options) {
    detail::EnsureAdsDriven();
    const std::string id(placementId);
    // The reference stays valid through the calls below, because adding entries to a std::map does
    // not move existing ones.
    Placement& p = Touch(id);
    // Before initialisation every placement reads NotAvailable, so this covers that case too.
    if (!State().initialized || p.state != PlacementState::Ready) {
        FailShow(id, std::move(options),
                 Log::Format("Advert placement {0} is not ready to show: {1}.", id, PlacementStateName(p.state)));
        return;
    }
    // The screen is shared with the unit-based service, so this also covers an advert that service
    // opened. The placement stays Ready and can be shown afterwards.
    if (AdScreen::showing()) {
        FailShow(id, std::move(options), Log::Format("Advert placement {0} cannot show while another advert is showing.", id));
        return;
    }
    const AdScript script = AdNetwork::ScriptFor(id);
    if (script.outcome == ShowResult::Failed) {
        StartLoad(id);  // the advert is spent either way
        FailShow(id, std::move(options), Log::Format("Advert placement {0} failed to show: {1}", id, script.showError));
        return;
    }
    // While it plays the placement has no advert to offer; the next one loads when it ends.
    ++p.loadSeq;
    p.state = PlacementState::Waiting;
    // The options are copied into the callback, which runs after Show has returned. The placement
    // is reloaded last, so a Show made from the result callback or a finish listener still finds
    // it Waiting and fails as not ready.
    detail::OpenAdScreen(AdService::Placement, id, script, State().testMode, [id, options](ShowResult result) {
        RunCallback(options, result);
        Notify([&](IAdsListener& l) { l.OnAdsDidFinish(id, result); });
        StartLoad(id);
    });
    // Posted while the advert has just opened, so its sequence number is lower than that of any
    // end notice. Even when the advert is skipped in the same frame, start comes before finish.
    detail::PostAd(0, [id] { Notify([&](IAdsListener& l) { l.OnAdsDidStart(id); }); });
}

void Advertisement::AddListener(IAdsListener* listener) {
    if (!listener) return;
    auto& listeners = State().listeners;
    // Dead entries go first; otherwise a new object at a destroyed listener's address would be
    // taken for a duplicate and not registered.
    std::erase_if(listeners, [](const ListenerEntry& e) { return !e.live(); });
    for (const auto& e : listeners)
        if (e.listener == listener) return;
    // Found by a run-time cast, so a listener class that also derives from Object gets its
    // lifetime tracked without asking for it.
    const Object* object = dynamic_cast<const Object*>(listener);
    listeners.push_back({listener, object ? object->handle() : ObjectHandle{}, object != nullptr});
}

void Advertisement::RemoveListener(IAdsListener* listener) {
    std::erase_if(State().listeners, [listener](const ListenerEntry& e) { return e.listener == listener || !e.live(); });
}

std::size_t Advertisement::listenerCount() {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [](const ListenerEntry& e) { return !e.live(); });
    return listeners.size();
}

// Initialize is where this takes effect; switching it off later does not stop a service that is
// already running.
void Advertisement::SetSupported(bool supported) { State().supported = supported; }

void Advertisement::Banner::SetPosition(BannerPosition position) {
    State().banner.position = position;
    PublishBanner();
}

void Advertisement::Banner::Show(std::string_view placementId) {
    detail::EnsureAdsDriven();
    auto& state = State();
    if (!state.initialized) {
        Log::Warning(Log::Format("Banner {0} cannot show before the advert service is initialised.", placementId));
        return;
    }
    if (placementId.empty()) {
        Log::Warning("A banner needs a placement name.");
        return;
    }
    auto& banner = state.banner;
    // The loaded advert is used again without a new load, so a hidden banner returns at once.
    // While the same placement is still loading, the load restarts: with a 1 s delay, a second
    // call at 0.6 s brings the banner at about 1.6 s.
    if (banner.loaded && banner.placementId == placementId) {
        banner.showing = true;
        PublishBanner();
        return;
    }
    const AdScript script = AdNetwork::ScriptFor(placementId);
    const std::uint64_t seq = ++state.bannerSeq;
    banner.placementId = std::string(placementId);
    banner.loaded = false;
    if (script.disabled) {
        banner.showing = false;
        PublishBanner();
        Log::Warning(Log::Format("Banner placement {0} is disabled.", placementId));
        return;
    }
    banner.showing = true;
    // Nothing is loaded yet, so this takes the previous placement's banner off the screen while
    // the new one loads.
    PublishBanner();
    detail::PostAd(script.readyDelay, [seq, script] {
        auto& s = State();
        // A newer Show or a destroying Hide has replaced this load. A plain Hide has not: the load
        // then completes unseen, and the next Show displays it at once.
        if (s.bannerSeq != seq) return;
        if (!script.loadError.empty()) {
            // Unlike a full-screen placement, a failed banner is not retried; the game has to call
            // Show again.
            s.banner.showing = false;
            const std::string message =
                Log::Format("Banner placement {0} could not load: {1}", s.banner.placementId, script.loadError);
            Log::Warning(message);
            NotifyError(message);
        } else {
            s.banner.loaded = true;
        }
        // Reads the current state, so it stays right even if a listener showed or hid the banner
        // during the error notice.
        PublishBanner();
    });
}

void Advertisement::Banner::Hide(bool destroy) {
    auto& state = State();
    state.banner.showing = false;
    if (destroy) {
        state.banner.loaded = false;
        state.banner.placementId.clear();
        // Cancels a load still under way, which would otherwise mark the cleared banner as loaded.
        ++state.bannerSeq;
    }
    PublishBanner();
}

const PlacementBannerState& Advertisement::Banner::state() { return State().banner; }

namespace detail {
// Clears this service's side only. The posted callbacks and the visible banner entry belong to the
// network, and AdNetwork::Reset clears those before it calls this.
void ResetAdvertisement() { State() = ServiceState{}; }
}  // namespace detail

}  // namespace platform
