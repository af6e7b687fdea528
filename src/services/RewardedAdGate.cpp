/*
 * Offers a rewarded video to an owner component and turns the outcome into at most one reward per
 * show. SetUp picks one of two advert services by a draw: the placement-based one, watched by a
 * listener or by polling, or the unit-based one, which reports through events on an advert object.
 * Both feed SetReady, which tells the owner when the offer appears or goes, and both end in
 * Finish, which settles the show. Callbacks that may arrive late carry a weak handle and a
 * generation number, and each Close or SetUp raises that number so that older ones do nothing.
 */
#include "services/RewardedAdGate.h"

#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/services/Analytics.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"
#include "track/TrackManager.h"

namespace game {

using platform::Advertisement;
using platform::AnalyticsParam;
using platform::Log;
using platform::ShowResult;

// What a callback handed to a service holds instead of the gate itself: the gate may be gone, or
// closed and set up again, by the time the service calls back.
struct RewardedAdGate::Liveness {
    // Cleared by the destructor. The gate keeps the lasting shared pointer to this struct and
    // callbacks hold weak ones, so a waiting callback never keeps it alive.
    RewardedAdGate* gate = nullptr;
};

namespace {
// The gate a callback may still act on: alive, set up, with a live owner, and in the same offer
// (generation) that made the callback.
template <class LivenessT>
RewardedAdGate* LiveGate(const std::weak_ptr<LivenessT>& alive, std::uint64_t generation,
                         bool (RewardedAdGate::*current)(const std::weak_ptr<LivenessT>&, std::uint64_t) const) {
    // The lock lasts only for this check. The caller gets a plain pointer that is good for
    // immediate use and must be looked up again after any wait.
    const auto locked = alive.lock();
    if (!locked || !locked->gate) return nullptr;
    return (locked->gate->*current)(alive, generation) ? locked->gate : nullptr;
}

// Works without a profile or a running track, as in a menu: the missing value is sent as 0.
std::vector<AnalyticsParam> OfferData() {
    const PlayerData* profile = PlayerData::instance();
    const TrackManager* track = TrackManager::instance();
    std::vector<AnalyticsParam> data;
    data.emplace_back("level_index", profile ? static_cast<int>(profile->rank) : 0);
    data.emplace_back("distance", track ? track->worldDistance() : 0.0f);
    return data;
}

std::vector<AnalyticsParam> FailedData() {
    std::vector<AnalyticsParam> data;
    data.emplace_back("error", "failed");
    return data;
}
}  // namespace

RewardedAdGate::RewardedAdGate() : m_Alive(std::make_shared<Liveness>()) { m_Alive->gate = this; }

// Close comes first, while the gate is still whole, to take it off the listener list and stop the
// poll. Clearing the pointer then covers a callback that holds the struct at this moment.
RewardedAdGate::~RewardedAdGate() {
    Close();
    m_Alive->gate = nullptr;
}

// The generation tells two offers of the same gate apart: a callback made at generation 2 is
// refused after the next SetUp, which leaves the number at 4 (one step in Close, one in SetUp).
bool RewardedAdGate::Current(const std::weak_ptr<Liveness>& alive, std::uint64_t generation) const {
    return !alive.expired() && m_SetUp && m_Generation == generation && m_Owner;
}

// Closing first lets a gate be set up again at any time without a second listener or poll. The
// claimed flag is left as it was, so a gate whose reward was claimed stays unavailable until
// SetRewardClaimed(false).
void RewardedAdGate::SetUp(platform::Component& owner, Config config) {
    Close();
    m_Config = std::move(config);
    m_Owner = &owner;
    ++m_Generation;
    m_SetUp = true;
    m_AwaitingResult = false;
    m_IsReady = false;

    m_AdsTestMode = ADSupport::TestADMode();
    m_UnitAdPercentage = ADSupport::UnitAdPercentage();
    m_F = ADSupport::DrawFor();
    // The comparison is strict: a draw equal to the percentage goes to the placement-based
    // service. The choice holds until the next SetUp.
    m_UsingUnitAds = m_F < m_UnitAdPercentage;

    if (m_UsingUnitAds) {
        // The unit-based service needs no answer before loading: the completion is not waited for.
        if (!platform::MobileAds::isInitialized()) platform::MobileAds::Initialize();
        m_Ready = true;  // so the first answer below reaches the owner
        SetReady(false);
        CreateUnitAd();
        return;
    }

    // The gate stays set up but not ready, and the owner gets no readiness notice from this call.
    if (m_Config.requiresSupport && !Advertisement::isSupported()) return;
    m_IsReady = Advertisement::IsReady(m_Config.adsPlacementId);
    // Set to the opposite of the answer so that SetReady sees a change and the owner hears the
    // first state even when it is "not ready". For example, ready and unclaimed stores false here,
    // then SetReady(true) calls onReadyChanged(true).
    m_Ready = !(m_IsReady && !m_RewardClaimed);
    SetReady(m_IsReady && !m_RewardClaimed);
    if (m_Config.registerListener) {
        Advertisement::AddListener(this);
        // Remembered for two later decisions: whether Close must remove the listener, and whether
        // ShowAd has to pass a result callback of its own.
        m_Listening = true;
    }
    if (!m_Config.initialiseOnlyWhenSupported || Advertisement::isSupported())
        Advertisement::Initialize(m_Config.gameId, m_AdsTestMode);
    if (m_Config.pollInterval > 0) TestAdReady();
}

// May be called repeatedly, or before any SetUp. Raising the generation silences callbacks of a
// show still in progress, so its result brings no reward. m_Ready is cleared directly, without
// onReadyChanged: an owner that closes the gate updates its own button.
void RewardedAdGate::Close() {
    if (m_Listening) Advertisement::RemoveListener(this);
    m_Listening = false;
    if (m_Poll) platform::Routines::Stop(m_Poll);
    m_Poll = {};
    DropUnitAd();
    ++m_Generation;
    m_SetUp = false;
    m_AwaitingResult = false;
    m_Ready = false;
}

void RewardedAdGate::DropUnitAd() {
    // The advert's pending events go with its last handle; the ones that already left check the
    // generation anyway.
    m_RewardedAd.reset();
}

// Reports changes only. The new value is stored before the call, so a handler that leads back here
// with the same value stops at the first line.
void RewardedAdGate::SetReady(bool ready) {
    if (m_Ready == ready) return;
    m_Ready = ready;
    if (onReadyChanged) onReadyChanged(ready);
}

// Claiming withdraws the offer at once. Taking the claim back does not restore it; the next
// readiness answer, such as TestAdReady or a ready notice, does that.
void RewardedAdGate::SetRewardClaimed(bool claimed) {
    m_RewardClaimed = claimed;
    if (claimed) SetReady(false);
}

void RewardedAdGate::SendOfferEvent() {
    platform::Analytics::AdOffer(m_Config.adsRewarded, k_AdsNetwork, m_Config.adsPlacementId, OfferData());
}

// --- showing -------------------------------------------------------------------------------

void RewardedAdGate::ShowAd() {
    if (!m_SetUp || m_AwaitingResult) return;
    // Set before Show because Finish ignores results while this is false; one delivered from
    // inside the Show call would otherwise be lost. It also blocks a second show until this one is
    // settled.
    m_AwaitingResult = true;
    platform::ShowOptions options;
    options.owner = platform::Ref<platform::Object>(m_Owner.get());
    // Without a listener the end can only come back through the show itself.
    if (!m_Listening) {
        // Reported as Via::Listener so the result gets the same texts and the same order of events
        // as one that comes through the listener.
        options.resultCallback = [alive = std::weak_ptr<Liveness>(m_Alive), generation = m_Generation](ShowResult r) {
            if (RewardedAdGate* gate = LiveGate(alive, generation, &RewardedAdGate::Current)) gate->Finish(r, Via::Listener);
        };
    }
    Advertisement::Show(m_Config.adsPlacementId, std::move(options));
}

void RewardedAdGate::ShowRewardedAd() {
    if (!m_SetUp || m_AwaitingResult) return;
    if (m_UsingUnitAds) {
        ShowUnitAd();
        return;
    }
    if (m_Config.resultTexts == ResultTexts::Revive)
        platform::Analytics::AdStart(m_Config.adsRewarded, k_AdsNetwork, m_Config.adsPlacementId, OfferData());
    const platform::PlacementState state = Advertisement::GetPlacementState(m_Config.adsPlacementId);
    // A placement that is not ready is reported as a skip with the state's name. Nothing was
    // shown, so no result is awaited, onShowResult is not called and the player can try again.
    if (state != platform::PlacementState::Ready) {
        std::vector<AnalyticsParam> data;
        data.emplace_back("error", std::string(platform::PlacementStateName(state)));
        platform::Analytics::AdSkip(m_Config.adsRewarded, k_AdsNetwork, m_Config.adsPlacementId, std::move(data));
        return;
    }
    m_AwaitingResult = true;
    platform::ShowOptions options;
    options.owner = platform::Ref<platform::Object>(m_Owner.get());
    // A registered listener may report this same video as well; whichever comes first settles it
    // in Finish.
    options.resultCallback = [alive = std::weak_ptr<Liveness>(m_Alive), generation = m_Generation](ShowResult r) {
        if (RewardedAdGate* gate = LiveGate(alive, generation, &RewardedAdGate::Current)) gate->Finish(r, Via::Callback);
    };
    Advertisement::Show(m_Config.adsPlacementId, std::move(options));
}

void RewardedAdGate::CreateUnitAd() {
    if (!m_SetUp) return;
    DropUnitAd();
    m_RewardedAd = std::make_unique<platform::RewardedAd>(m_Config.adUnitId);
    platform::RewardedAd& ad = *m_RewardedAd;
    const std::weak_ptr<Liveness> alive = m_Alive;
    const std::uint64_t generation = m_Generation;
    // Every handler below captures the weak handle and the generation by value, so none of them
    // keeps the gate alive, and events of an advert from before a Close or a new SetUp find no
    // gate.
    auto live = [alive, generation] { return LiveGate(alive, generation, &RewardedAdGate::Current); };
    ad.OnAdLoaded().Subscribe([live] {
        if (RewardedAdGate* g = live()) g->HandleRewardedAdLoaded();
    });
    ad.OnAdFailedToLoad().Subscribe([live](std::string_view message) {
        if (RewardedAdGate* g = live()) g->HandleRewardedAdFailedToLoad(message);
    });
    ad.OnAdOpening().Subscribe([live] {
        if (RewardedAdGate* g = live()) g->HandleRewardedAdOpening();
    });
    ad.OnAdFailedToShow().Subscribe([live](std::string_view message) {
        if (RewardedAdGate* g = live()) g->HandleRewardedAdFailedToShow(message);
    });
    ad.OnUserEarnedReward().Subscribe([live](const platform::Reward& reward) {
        if (RewardedAdGate* g = live()) g->HandleUserEarnedReward(reward);
    });
    ad.OnAdClosed().Subscribe([live] {
        if (RewardedAdGate* g = live()) g->HandleRewardedAdClosed();
    });
    // Loading starts after all handlers are attached, so even an immediate answer reaches them.
    ad.LoadAd(platform::AdRequest::Default());
}

void RewardedAdGate::ShowUnitAd() {
    // Until the advert has loaded the request is dropped without marking a show as awaited, so a
    // later press still works.
    if (!m_SetUp || m_AwaitingResult || !m_RewardedAd || !m_RewardedAd->IsLoaded()) return;
    m_AwaitingResult = true;
    m_RewardedAd->Show();
}

// --- readiness -----------------------------------------------------------------------------

void RewardedAdGate::TestAdReady() {
    // Can be called at any time to ask again. Each ready answer sends an offer event; a negative
    // one starts the poll, and the m_Poll check keeps it to one routine.
    if (!m_SetUp || m_UsingUnitAds) return;
    m_IsReady = Advertisement::IsReady(m_Config.adsPlacementId);
    if (m_IsReady) SendOfferEvent();
    SetReady(m_IsReady && !m_RewardClaimed);
    if (m_IsReady || m_Config.pollInterval <= 0 || m_Poll) return;
    if (platform::Component* owner = m_Owner.get())
        m_Poll = owner->StartRoutine(PollRoutine(m_Config.pollInterval, m_Alive, m_Generation));
}

// The arguments are taken by value because the routine runs on long after the call that started
// it. The gate is looked up again after each wait, so closing or destroying it ends the loop at
// the next turn at the latest.
platform::Routine RewardedAdGate::PollRoutine(float seconds, std::weak_ptr<Liveness> alive, std::uint64_t generation) {
    for (;;) {
        co_await platform::WaitForSeconds(seconds);
        RewardedAdGate* gate = LiveGate(alive, generation, &RewardedAdGate::Current);
        if (!gate) co_return;
        gate->m_IsReady = Advertisement::IsReady(gate->m_Config.adsPlacementId);
        if (!gate->m_IsReady) continue;
        // Forgotten before the owner is told: if onReadyChanged closes the gate, Close must not
        // stop the routine it is being called from. It also lets a later TestAdReady start a new
        // poll.
        gate->m_Poll = {};
        gate->SendOfferEvent();
        gate->SetReady(!gate->m_RewardClaimed);
        co_return;
    }
}

// --- placement-based notices ----------------------------------------------------------------

void RewardedAdGate::OnAdsReady(std::string_view placementId) {
    if (!m_SetUp || !m_Owner) return;
    if (m_Config.offerOnReadyNotice) SendOfferEvent();
    if (placementId != m_Config.adsPlacementId) return;
    m_IsReady = true;
    // A claimed reward leaves m_IsReady true but keeps the offer hidden.
    if (!m_RewardClaimed) SetReady(true);
}

void RewardedAdGate::OnAdsDidError(std::string_view) {}
void RewardedAdGate::OnAdsDidStart(std::string_view) {}

void RewardedAdGate::OnAdsDidFinish(std::string_view placementId, ShowResult showResult) {
    // The notice names its placement; a video belonging to another one must not settle this gate's
    // show.
    if (!m_SetUp || !m_Owner || placementId != m_Config.adsPlacementId) return;
    Finish(showResult, Via::Listener);
}

// --- unit-based handlers --------------------------------------------------------------------

void RewardedAdGate::HandleRewardedAdLoaded() {
    Log::Info("HandleRewardedAdLoaded event received");
    if (!m_RewardClaimed) SetReady(true);
}

void RewardedAdGate::HandleRewardedAdFailedToLoad(std::string_view message) {
    Log::Info(std::string("HandleRewardedAdFailedToLoad event received with message: ").append(message));
}

void RewardedAdGate::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }

void RewardedAdGate::HandleRewardedAdFailedToShow(std::string_view message) {
    Log::Info(std::string("HandleRewardedAdFailedToShow event received with message: ").append(message));
    Finish(ShowResult::Failed, Via::Unit);
    // An advert that failed on screen is spent: a fresh one keeps the offer usable. One that was
    // refused (another advert was showing) is still loaded and stays.
    if (m_SetUp && m_RewardedAd && !m_RewardedAd->IsLoaded() && m_Config.reloadUnitAdOnClose) {
        // Going to not ready first makes the next load a change, so the owner is told when the
        // fresh advert can be shown.
        SetReady(false);
        CreateUnitAd();
    }
}

// Earning the reward settles the show. The close event that follows also calls Finish, with
// Skipped, but by then no result is awaited and it is dropped. This relies on the reward arriving
// before the close.
void RewardedAdGate::HandleUserEarnedReward(const platform::Reward& reward) {
    Log::Info(Log::Format("HandleRewardedAdRewarded event received for {0} {1}", reward.amount, reward.type));
    Finish(ShowResult::Finished, Via::Unit);
}

void RewardedAdGate::HandleRewardedAdClosed() {
    // Closed without the reward: the player left the video early.
    Finish(ShowResult::Skipped, Via::Unit);
    // Checked again because the callbacks run by Finish may have closed the gate.
    if (!m_SetUp) return;
    SetReady(false);
    if (m_Config.reloadUnitAdOnClose) CreateUnitAd();
}

// --- the one place a result is turned into a reward -----------------------------------------

void RewardedAdGate::Finish(ShowResult result, Via via) {
    // Only the show this gate asked for, and only its first report: the same video may come back
    // through the result callback and the listener, or as reward then close.
    if (!m_AwaitingResult) return;
    // Cleared before any callback runs, so a second report arriving during the reward is ignored
    // and the reward handler itself can start another show.
    m_AwaitingResult = false;
    m_IsReady = false;

    // The reward may close the owner's screen; what follows uses copies.
    const bool rewarded = m_Config.adsRewarded;
    const std::string placement = m_Config.adsPlacementId;
    const std::uint64_t generation = m_Generation;
    const std::function<void()> reward = onReward;
    // Only a result that came through the show's own callback uses the revive texts; the same gate
    // hearing it from the listener takes the other branches.
    const bool reviveTexts = via == Via::Callback && m_Config.resultTexts == ResultTexts::Revive;

    // Unit-based shows send no analytics from here: a finished one pays the reward, and a skipped
    // or failed one goes straight on to onShowResult.
    if (via == Via::Unit) {
        if (result == ShowResult::Finished && reward) reward();
    } else if (result == ShowResult::Finished) {
        if (reviveTexts) {
            platform::Analytics::AdComplete(rewarded, k_AdsNetwork, placement);
            if (reward) reward();
        } else {
            Log::Info("Video completed - Offer a reward to the player");
            if (reward) reward();
            // Sent after the reward here, but before it in the revive case. The copied placement
            // keeps the event about the video just watched even if the reward set the gate up
            // anew.
            platform::Analytics::AdComplete(rewarded, k_AdsNetwork, placement);
        }
    } else if (result == ShowResult::Skipped) {
        if (reviveTexts) Log::Info("The ad was skipped before reaching the end.");
        else Log::Warning("Video was skipped - Do NOT reward the player");
        platform::Analytics::AdSkip(rewarded, k_AdsNetwork, placement);
    } else {
        if (reviveTexts) Log::Error("The ad failed to be shown.");
        else if (via == Via::Callback && m_Config.resultTexts == ResultTexts::RunEnergy) Log::Error("meh Video failed to show");
        else Log::Warning("The ad did not finish due to an error.");
        // A failure is recorded as a skip too, told apart from a player's skip by the added error
        // entry.
        platform::Analytics::AdSkip(rewarded, k_AdsNetwork, placement, FailedData());
    }

    // Skipped when the reward handler closed the gate or set it up again: either raises the
    // generation, so a screen that has moved on does not hear about the old show.
    if (m_SetUp && m_Generation == generation && onShowResult) onShowResult(result);
}

}  // namespace game
