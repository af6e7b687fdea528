#pragma once
// Analytics: every event is kept in memory (tests read it) and appended as one JSON line to
// "analytics.jsonl" in the data folder. Sending never fails loudly; a write error is logged once.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;

struct AnalyticsParam {
    std::string key;
    AnalyticsValue value;

    AnalyticsParam(std::string k, bool v) : key(std::move(k)), value(v) {}
    AnalyticsParam(std::string k, int v) : key(std::move(k)), value(static_cast<std::int64_t>(v)) {}
    AnalyticsParam(std::string k, std::int64_t v) : key(std::move(k)), value(v) {}
    AnalyticsParam(std::string k, float v) : key(std::move(k)), value(static_cast<double>(v)) {}
    AnalyticsParam(std::string k, double v) : key(std::move(k)), value(v) {}
    AnalyticsParam(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    AnalyticsParam(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;

    const AnalyticsValue* Find(std::string_view key) const;
    // Convenience readers for tests; a missing key or another type gives the fallback.
    bool GetBool(std::string_view key, bool fallback = false) const;
    double GetNumber(std::string_view key, double fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
};

enum class AcquisitionType { Soft, Premium };

class Analytics {
public:
    static void Send(std::string_view name, std::vector<AnalyticsParam> params = {});

    // The standard events. `level` is the player's rank as decimal text.
    static void GameStart(std::string_view level);
    static void GameOver(std::string_view level);
    static void ItemAcquired(AcquisitionType type, std::string_view context, float amount, std::string_view itemId,
                             float balance, std::string_view itemType, std::string_view level,
                             std::string_view transactionId = {});
    static void ItemSpent(AcquisitionType type, std::string_view context, float amount, std::string_view itemId,
                          float balance, std::string_view itemType, std::string_view level,
                          std::string_view transactionId = {});
    static void StoreOpened(std::string_view storeType);
    // The advert events: "rewarded", "network", "placement_id", then the optional data.
    static void AdOffer(bool rewarded, std::string_view network, std::string_view placementId,
                        std::vector<AnalyticsParam> data = {});
    static void AdStart(bool rewarded, std::string_view network, std::string_view placementId,
                        std::vector<AnalyticsParam> data = {});
    static void AdComplete(bool rewarded, std::string_view network, std::string_view placementId,
                           std::vector<AnalyticsParam> data = {});
    static void AdSkip(bool rewarded, std::string_view network, std::string_view placementId,
                       std::vector<AnalyticsParam> data = {});
    static void LevelUp(int newLevel);
    static void FirstInteraction(std::string_view actionId = {});
    static void Custom(std::string_view name, std::vector<AnalyticsParam> params) { Send(name, std::move(params)); }

    // A fresh random GUID in the usual 8-4-4-4-12 hexadecimal text form.
    static std::string NewTransactionId();

    // The latest events sent (at most recentCapacity(), oldest first); every event goes to the file.
    static const std::vector<AnalyticsEvent>& events();
    // Every event sent since start-up, for code that watches for new ones.
    static std::uint64_t sentCount();
    static std::size_t recentCapacity();
    static const AnalyticsEvent* Last(std::string_view name);
    static void ClearMemory();
    // The file sink follows the data folder; tests may turn it off.
    static void SetFileOutput(bool enabled);

    static std::string ToJsonLine(const AnalyticsEvent& event);
};

}  // namespace platform
