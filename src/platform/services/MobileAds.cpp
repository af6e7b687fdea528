/*
 * Simulates rewarded and banner adverts addressed by an ad unit id, with scripts from AdNetwork
 * deciding delays, errors and results. Each handle owns shared state; loading and showing change
 * it and post the outcome to a later frame through PostTo, which holds just a weak reference. Load
 * numbers let a late completion see that it is out of date. A rewarded advert must be loaded
 * before it is shown and is spent by one showing, while a banner appears by itself once loaded
 * unless it was hidden.
 */
#include "platform/services/MobileAds.h"

#include "platform/Log.h"

namespace platform {
namespace detail {

struct RewardedAdState {
    std::string adUnitId;
    RewardedAd::Status status = RewardedAd::Status::Idle;
    // Number of the newest load. A posted completion carries the number it started with and does
    // nothing if the two differ.
    std::uint64_t loadSeq = 0;
    AdEvent<> loaded;
    AdEvent<std::string_view> failedToLoad;
    AdEvent<> opening;
    AdEvent<std::string_view> failedToShow;
    AdEvent<const Reward&> earned;
    AdEvent<> closed;
};

struct BannerViewState {
    std::string adUnitId;
    AdSize size;
    BannerPosition position = BannerPosition::BottomCenter;
    // Identifies this view to SetBannerVisible, so two banners with the same ad unit id stay
    // apart.
    std::uint64_t key = NewBannerKey();
    std::uint64_t loadSeq = 0;
    bool loading = false;
    bool loaded = false;
    bool visible = true;  // a loaded banner shows unless hidden
    bool destroyed = false;
    AdEvent<> onLoaded;
    AdEvent<std::string_view> onFailedToLoad;

    // Works out from the three flags whether the banner is on screen: the info shows it, null
    // takes it away. It must run after a change to any of those flags, or the screen keeps the old
    // state.
    void Publish() {
        if (destroyed || !loaded || !visible) {
            SetBannerVisible(key, nullptr);
            return;
        }
        BannerInfo info;
        info.service = AdService::Unit;
        info.id = adUnitId;
        info.position = position;
        info.width = size.width;
        info.height = size.height;
        SetBannerVisible(key, &info);
    }
    // Takes the banner off the screen when its state dies without a call to Destroy.
    ~BannerViewState() { SetBannerVisible(key, nullptr); }
};

}  // namespace detail

namespace {

struct ServiceState {
    bool initialized = false;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

// Runs `fn` on the advert in a later frame, if it still exists then. The lock keeps it alive while
// its handlers run, even when a handler drops the last handle.
template <class T, class F>
void PostTo(const std::shared_ptr<T>& state, double delay, F fn) {
    detail::PostAd(delay, [weak = std::weak_ptr<T>(state), fn = std::move(fn)]() mutable {
        if (auto locked = weak.lock()) fn(*locked);
    });
}

}  // namespace

RewardedAd::RewardedAd() : RewardedAd(std::string()) {}

RewardedAd::RewardedAd(std::string adUnitId) : m_State(std::make_shared<detail::RewardedAdState>()) {
    m_State->adUnitId = std::move(adUnitId);
}

const std::string& RewardedAd::adUnitId() const { return m_State->adUnitId; }
RewardedAd::Status RewardedAd::status() const { return m_State->status; }
bool RewardedAd::IsLoaded() const { return m_State->status == Status::Loaded; }

// Accepted from Idle, FailedToLoad and Spent, so a failed or used advert can be loaded again
// through the same object.
void RewardedAd::LoadAd(const AdRequest&) {
    detail::EnsureAdsDriven();
    auto& s = *m_State;
    if (s.status == Status::Loading || s.status == Status::Loaded || s.status == Status::Showing) {
        Log::Warning(Log::Format("The rewarded advert for {0} is already loading, loaded or showing.", s.adUnitId));
        return;
    }
    s.status = Status::Loading;
    const std::uint64_t seq = ++s.loadSeq;
    if (s.adUnitId.empty()) {
        // Even this immediate failure is posted, so handlers added right after LoadAd returns
        // still hear it.
        PostTo(m_State, 0, [seq](detail::RewardedAdState& st) {
            if (st.loadSeq != seq) return;
            st.status = Status::FailedToLoad;
            st.failedToLoad.Raise("No ad unit id was given.");
        });
        return;
    }
    const AdScript script = AdNetwork::ScriptFor(s.adUnitId);
    // The script is copied into the task: a change to the network's script during the delay
    // doesn't affect this load.
    PostTo(m_State, script.readyDelay, [seq, script](detail::RewardedAdState& st) {
        if (st.loadSeq != seq) return;
        if (!script.loadError.empty()) {
            st.status = Status::FailedToLoad;
            st.failedToLoad.Raise(script.loadError);
            return;
        }
        // The status changes before the event is raised, so a handler may call Show straight away.
        // In the same way a failure handler may call LoadAd again.
        st.status = Status::Loaded;
        st.loaded.Raise();
    });
}

// Refusals reach OnAdFailedToShow in a later frame. When the advert isn't loaded or another one is
// on screen, the status is left alone, so a loaded advert can be tried again.
void RewardedAd::Show() {
    detail::EnsureAdsDriven();
    auto& s = *m_State;
    auto fail = [this](std::string message) {
        PostTo(m_State, 0, [message = std::move(message)](detail::RewardedAdState& st) { st.failedToShow.Raise(message); });
    };
    if (s.status != Status::Loaded) {
        fail(Log::Format("The rewarded advert for {0} is not loaded.", s.adUnitId));
        return;
    }
    if (AdScreen::showing()) {
        fail("Another advert is showing.");
        return;
    }
    // Asked for again here, so the result and reward follow the script in force at the time of
    // showing, not of loading.
    const AdScript script = AdNetwork::ScriptFor(s.adUnitId);
    if (script.outcome == ShowResult::Failed) {
        // A failure from the network uses the advert up, so it needs a new LoadAd before another
        // try.
        s.status = Status::Spent;
        fail(script.showError);
        return;
    }
    s.status = Status::Showing;
    const Reward reward{script.rewardAmount, script.rewardType};
    // The screen's callback holds no strong reference; if the advert is gone when the screen
    // closes, the result and reward are dropped.
    std::weak_ptr<detail::RewardedAdState> weak = m_State;
    detail::OpenAdScreen(AdService::Unit, s.adUnitId, script, false, [weak, reward](ShowResult result) {
        const auto st = weak.lock();
        if (!st) return;
        // Set before the events, so a handler can load the next advert at once.
        st->status = Status::Spent;
        // The reward comes before the closed event, so a closed handler can tell whether one was
        // earned. Results other than Finished raise just the closed event.
        if (result == ShowResult::Finished) st->earned.Raise(reward);
        st->closed.Raise();
    });
    PostTo(m_State, 0, [](detail::RewardedAdState& st) { st.opening.Raise(); });
}

AdEvent<>& RewardedAd::OnAdLoaded() { return m_State->loaded; }
AdEvent<std::string_view>& RewardedAd::OnAdFailedToLoad() { return m_State->failedToLoad; }
AdEvent<>& RewardedAd::OnAdOpening() { return m_State->opening; }
AdEvent<std::string_view>& RewardedAd::OnAdFailedToShow() { return m_State->failedToShow; }
AdEvent<const Reward&>& RewardedAd::OnUserEarnedReward() { return m_State->earned; }
AdEvent<>& RewardedAd::OnAdClosed() { return m_State->closed; }

BannerView::BannerView() : BannerView(std::string()) {}

BannerView::BannerView(std::string adUnitId, AdSize size, BannerPosition position)
    : m_State(std::make_shared<detail::BannerViewState>()) {
    m_State->adUnitId = std::move(adUnitId);
    m_State->size = size;
    m_State->position = position;
}

const std::string& BannerView::adUnitId() const { return m_State->adUnitId; }

// Ignored while loading, once loaded and after Destroy. A failed load clears the loading flag, so
// it can be repeated.
void BannerView::LoadAd(const AdRequest&) {
    detail::EnsureAdsDriven();
    auto& s = *m_State;
    if (s.destroyed || s.loading || s.loaded) return;
    s.loading = true;
    const std::uint64_t seq = ++s.loadSeq;
    AdScript script = AdNetwork::ScriptFor(s.adUnitId);
    if (s.adUnitId.empty()) {
        // An empty id overrides the script, so the failure takes the same posted path as other
        // load errors.
        script.readyDelay = 0;
        script.loadError = "No ad unit id was given.";
    }
    PostTo(m_State, script.readyDelay, [seq, script](detail::BannerViewState& st) {
        if (st.destroyed || st.loadSeq != seq) return;
        st.loading = false;
        if (!script.loadError.empty()) {
            Log::Warning(Log::Format("Banner {0} could not load: {1}", st.adUnitId, script.loadError));
            st.onFailedToLoad.Raise(script.loadError);
            return;
        }
        st.loaded = true;
        // Published before the event, so handlers run with the banner already in place. If Hide
        // was called during loading, this keeps it off the screen.
        st.Publish();
        st.onLoaded.Raise();
    });
}

void BannerView::Show() {
    if (m_State->destroyed) return;
    // Before loading finishes this just records the wish; the load's completion publishes the
    // banner.
    m_State->visible = true;
    m_State->Publish();
}

void BannerView::Hide() {
    if (m_State->destroyed) return;
    m_State->visible = false;
    m_State->Publish();
}

// Final for this view: LoadAd, Show and Hide do nothing afterwards. Raising the load number
// cancels a load in progress, and publishing last withdraws the banner.
void BannerView::Destroy() {
    auto& s = *m_State;
    s.destroyed = true;
    s.loaded = false;
    s.loading = false;
    ++s.loadSeq;
    s.Publish();
}

bool BannerView::isLoaded() const { return m_State->loaded; }
bool BannerView::isVisible() const { return m_State->loaded && m_State->visible && !m_State->destroyed; }
bool BannerView::isDestroyed() const { return m_State->destroyed; }
AdEvent<>& BannerView::OnAdLoaded() { return m_State->onLoaded; }
AdEvent<std::string_view>& BannerView::OnAdFailedToLoad() { return m_State->onFailedToLoad; }

// Returns at once, and isInitialized stays false until the posted task runs. Repeated calls are
// allowed and each gets its own callback; once initialised, the delay is 0.
void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    detail::EnsureAdsDriven();
    if (!State().initialized) Log::Info("Mobile ads initialising.");
    detail::PostAd(State().initialized ? 0 : detail::AdInitDelay(), [onComplete = std::move(onComplete)] {
        // Set before the callback, so code started from it already sees the service as
        // initialised.
        State().initialized = true;
        if (onComplete) onComplete(InitializationStatus{});
    });
}

bool MobileAds::isInitialized() { return State().initialized; }

namespace detail {
// Clears just the initialised flag; adverts and banners keep their own state.
void ResetMobileAds() { State() = ServiceState{}; }
}  // namespace detail

}  // namespace platform
