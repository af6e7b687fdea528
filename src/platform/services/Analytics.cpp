/*
 * Turns game events into named records with ordered key and value parameters, keeps the recent
 * ones in memory and appends each to analytics.jsonl as one line of JSON. The reporting methods
 * only build a parameter list; they all end in Send, which alone stores, counts and writes.
 * Everything shares one state object, made on first use and used without a lock, so calls belong
 * on one thread. The lookups at the end read that same memory, so they see only what Send has not
 * yet trimmed.
 */
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace platform {
namespace {
// The file is the record; memory keeps only the latest events, for tests and tools that look at
// what was just sent. Kept whole, a game left running for days would grow without end.
constexpr std::size_t k_RecentEvents = 2048;

struct AnalyticsState {
    std::vector<AnalyticsEvent> events;
    // Counts every Send, including those whose file write fails or is switched off; trimming and
    // ClearMemory leave it alone.
    std::uint64_t sent = 0;
    bool fileOutput = true;
    // Set at the first failed write and not cleared afterwards, so a full disk gives one warning
    // rather than one per event.
    bool reportedFailure = false;
    // Seeded from the clock so that a new run does not repeat the ids of the last one.
    Random guidRandom{static_cast<std::uint64_t>(Clock::UtcNowTicks()) ^ 0x5EEDF00Dull};
};
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

const char* TypeText(AcquisitionType t) { return t == AcquisitionType::Soft ? "soft" : "premium"; }

// The order of the parameters here is their order in the written line. The views are copied into
// strings because the stored event outlives the call.
void SendTransaction(std::string_view name, AcquisitionType type, std::string_view context, float amount,
                     std::string_view itemId, float balance, std::string_view itemType, std::string_view level,
                     std::string_view transactionId) {
    std::vector<AnalyticsParam> p;
    p.emplace_back("currency_type", TypeText(type));
    p.emplace_back("transaction_context", std::string(context));
    p.emplace_back("amount", amount);
    p.emplace_back("item_id", std::string(itemId));
    p.emplace_back("balance", balance);
    p.emplace_back("item_type", std::string(itemType));
    p.emplace_back("level", std::string(level));
    // An empty id gets a fresh one that the caller never sees; to tie several events together,
    // make an id first and pass it to each.
    p.emplace_back("transaction_id", transactionId.empty() ? Analytics::NewTransactionId() : std::string(transactionId));
    Analytics::Send(name, std::move(p));
}

void SendAd(std::string_view name, bool rewarded, std::string_view network, std::string_view placement,
            std::vector<AnalyticsParam> data) {
    std::vector<AnalyticsParam> p;
    p.reserve(3 + data.size());
    p.emplace_back("rewarded", rewarded);
    p.emplace_back("network", std::string(network));
    p.emplace_back("placement_id", std::string(placement));
    for (auto& d : data) p.push_back(std::move(d));
    Analytics::Send(name, std::move(p));
}
}  // namespace

// The first match wins when a key occurs twice, whereas ToJsonLine keeps the last value. The
// pointer leads into this event's parameters and lives no longer than they do.
const AnalyticsValue* AnalyticsEvent::Find(std::string_view key) const {
    for (const auto& p : params)
        if (p.key == key) return &p.value;
    return nullptr;
}

// Types are not converted: a stored number 1 gives the fallback, not true.
bool AnalyticsEvent::GetBool(std::string_view key, bool fallback) const {
    const auto* v = Find(key);
    return v && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : fallback;
}

double AnalyticsEvent::GetNumber(std::string_view key, double fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (std::holds_alternative<double>(*v)) return std::get<double>(*v);
    // Whole numbers are stored apart from doubles, so both must be accepted; beyond 2^53 the
    // result may be rounded.
    if (std::holds_alternative<std::int64_t>(*v)) return static_cast<double>(std::get<std::int64_t>(*v));
    return fallback;
}

std::string AnalyticsEvent::GetString(std::string_view key, std::string fallback) const {
    const auto* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : fallback;
}

std::string Analytics::ToJsonLine(const AnalyticsEvent& event) {
    // Made an object explicitly, so an event without parameters writes {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : event.params) {
        std::visit([&](const auto& v) { params[p.key] = v; }, p.value);
    }
    nlohmann::ordered_json line;
    line["event"] = event.name;
    line["params"] = std::move(params);
    // Replace invalid UTF-8 rather than throw: analytics must never take the game down.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// At 2048 stored events the oldest 1024 go before the new one is added, leaving 1025, so the list
// never exceeds its capacity. Adding or trimming can move the events, which invalidates pointers
// and references to them.
void Analytics::Send(std::string_view name, std::vector<AnalyticsParam> params) {
    auto& state = State();
    // Half at a time, so the move is paid once every thousand events rather than on each.
    if (state.events.size() >= k_RecentEvents)
        state.events.erase(state.events.begin(), state.events.begin() + k_RecentEvents / 2);
    state.events.push_back({std::string(name), std::move(params)});
    ++state.sent;
    if (!state.fileOutput) return;
    std::string error;
    // The append comes first in the condition, so it is tried for every event even after a
    // failure; only the warning is held back.
    if (!Files::Append(Files::DataDir() / "analytics.jsonl", ToJsonLine(state.events.back()) + "\n", &error) &&
        !state.reportedFailure) {
        state.reportedFailure = true;
        Log::Warning(Log::Format("Analytics could not be written: {0}", error));
    }
}

void Analytics::GameStart(std::string_view level) { Send("game_start", {{"level", std::string(level)}}); }
void Analytics::GameOver(std::string_view level) { Send("game_over", {{"level", std::string(level)}}); }

void Analytics::ItemAcquired(AcquisitionType type, std::string_view context, float amount, std::string_view itemId,
                             float balance, std::string_view itemType, std::string_view level,
                             std::string_view transactionId) {
    SendTransaction("item_acquired", type, context, amount, itemId, balance, itemType, level, transactionId);
}

void Analytics::ItemSpent(AcquisitionType type, std::string_view context, float amount, std::string_view itemId,
                          float balance, std::string_view itemType, std::string_view level,
                          std::string_view transactionId) {
    SendTransaction("item_spent", type, context, amount, itemId, balance, itemType, level, transactionId);
}

void Analytics::StoreOpened(std::string_view storeType) { Send("store_opened", {{"store_type", std::string(storeType)}}); }
void Analytics::AdOffer(bool r, std::string_view n, std::string_view p, std::vector<AnalyticsParam> d) {
    SendAd("ad_offer", r, n, p, std::move(d));
}
void Analytics::AdStart(bool r, std::string_view n, std::string_view p, std::vector<AnalyticsParam> d) {
    SendAd("ad_start", r, n, p, std::move(d));
}
void Analytics::AdComplete(bool r, std::string_view n, std::string_view p, std::vector<AnalyticsParam> d) {
    SendAd("ad_complete", r, n, p, std::move(d));
}
void Analytics::AdSkip(bool r, std::string_view n, std::string_view p, std::vector<AnalyticsParam> d) {
    SendAd("ad_skip", r, n, p, std::move(d));
}
void Analytics::LevelUp(int newLevel) { Send("level_up", {{"new_level_index", newLevel}}); }
void Analytics::FirstInteraction(std::string_view actionId) {
    Send("first_interaction", {{"action_id", std::string(actionId)}});
}

std::string Analytics::NewTransactionId() {
    auto& r = State().guidRandom;
    const std::uint64_t hi = r.NextU64();
    const std::uint64_t lo = r.NextU64();
    // Version 4, variant 1, as random GUIDs are.
    const std::uint64_t a = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Keeps the low 62 bits and sets the top two to 10, so the fourth group starts with 8, 9, a or
    // b: all zeros give 8000, all ones give bfff.
    const std::uint64_t b = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // The text is 32 digits and 4 hyphens, 36 characters, plus the terminating zero.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

const std::vector<AnalyticsEvent>& Analytics::events() { return State().events; }
std::uint64_t Analytics::sentCount() { return State().sent; }
std::size_t Analytics::recentCapacity() { return k_RecentEvents; }

// Searches from the newest back. Null means never sent, trimmed or cleared; use the pointer before
// the next Send or ClearMemory.
const AnalyticsEvent* Analytics::Last(std::string_view name) {
    const auto& ev = State().events;
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Empties only the list in memory; the file, the sent count and the failure flag stay as they are.
void Analytics::ClearMemory() { State().events.clear(); }
void Analytics::SetFileOutput(bool enabled) { State().fileOutput = enabled; }

}  // namespace platform
