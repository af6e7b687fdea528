#pragma once
// Private to the engine: what an AsyncOperation handle points at.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/AsyncOperation.h"

namespace platform {

struct AsyncOperationState : std::enable_shared_from_this<AsyncOperationState> {
    enum class Kind : std::uint8_t { Load, Label, Instantiate, DownloadSize, Scene };

    Kind kind = Kind::Load;
    std::string key;
    bool done = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::string error;
    Ref<Object> result;
    std::shared_ptr<const void> asset;
    std::type_index assetType = typeid(void);
    std::vector<Ref<Object>> results;
    std::vector<std::string> heldKeys;  // label loads: one reference per loaded asset
    bool holdsKey = false;              // the request holds references until released
    bool released = false;
    std::int64_t downloadSize = 0;
    int total = 0;
    int arrived = 0;
    std::vector<std::function<void(const AsyncOperation&)>> completed;

    // Marks the request done and runs the completion callbacks.
    void Finish(AsyncOperationStatus s, std::string why = {});

    // A request that could not even be queued: already failed when the caller gets it, so its
    // waits end and its completion callbacks run at once.
    static AsyncOperation Refused(std::string key, std::string why);
};

}  // namespace platform
