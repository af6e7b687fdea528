#pragma once
// A handle to a request of the asset catalogue or the scene manager. Requests complete on a later
// frame, on the main thread, in the frame's asynchronous phase; one refused outright (asked for
// with no scene) is done and failed from the start. A routine waits for one with
//     co_await op.Wait();            // or: co_await WaitUntil([op] { return op.isDone(); });
// Handles are cheap to copy; every copy sees the same request.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {

enum class AsyncOperationStatus : std::uint8_t { None, Succeeded, Failed };

struct AsyncOperationState;

class AsyncOperation {
public:
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<AsyncOperationState> state) : m_State(std::move(state)) {}

    // False for a default-constructed handle.
    bool IsValid() const { return m_State != nullptr; }
    bool isDone() const;
    AsyncOperationStatus status() const;
    bool succeeded() const { return status() == AsyncOperationStatus::Succeeded; }
    // 0 until done, then 1; a label load counts its assets as they arrive.
    float percentComplete() const;
    // Why a failed request failed.
    const std::string& error() const;
    // The key, label or scene name asked for.
    const std::string& key() const;

    // The loaded template (an inactive object that is never ticked), the new instance, or the
    // data asset; null for asset formats, failures and pending requests.
    Object* result() const;
    GameObject* gameObject() const { return dynamic_cast<GameObject*>(result()); }
    // The result as T: a data asset, a game object, or a component of the resulting object.
    template <class T>
    T* Result() const {
        Object* r = result();
        if (auto* t = dynamic_cast<T*>(r)) return t;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto* go = dynamic_cast<GameObject*>(r)) return go->GetComponent<T>();
        }
        return nullptr;
    }
    // An asset format's value (an audio clip, an animation graph).
    template <class A>
    std::shared_ptr<const A> Asset() const {
        if (assetType() != std::type_index(typeid(A))) return nullptr;
        return std::static_pointer_cast<const A>(assetValue());
    }
    std::shared_ptr<const void> assetValue() const;
    std::type_index assetType() const;
    // A label load: every asset that loaded, in completion order.
    std::vector<Object*> results() const;
    // A download-size request: the bytes still to fetch.
    std::int64_t downloadSize() const;

    // Runs `callback` when the request completes (at once, on the next completion phase, when it
    // already has).
    void Completed(std::function<void(const AsyncOperation&)> callback) const;
    // A wait for routines.
    WaitUntil Wait() const {
        return WaitUntil([op = *this] { return op.isDone(); });
    }

    const std::shared_ptr<AsyncOperationState>& state() const { return m_State; }
    bool operator==(const AsyncOperation& other) const { return m_State == other.m_State; }

private:
    std::shared_ptr<AsyncOperationState> m_State;
};

}  // namespace platform
