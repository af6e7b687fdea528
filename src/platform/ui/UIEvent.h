#pragma once
// A list of handlers fired by a widget (a button's click, a slider's new value).
// Two kinds of listeners, as content authors and game code expect:
//  - persistent ones, bound by content to a named handler of some component; they carry a
//    description for logs and tools, and are skipped with a warning once their target is gone;
//  - runtime ones, added by code; RemoveAllListeners() clears only these.
// Persistent listeners run first, then runtime ones, each in the order added.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Object.h"

namespace platform {

using UIListenerId = std::uint32_t;

template <class... Args>
class UIEvent {
public:
    using Handler = std::function<void(Args...)>;

    UIListenerId AddListener(Handler handler) {
        if (!handler) return 0;
        m_Runtime.push_back({++m_NextId, std::move(handler)});
        return m_NextId;
    }
    void RemoveListener(UIListenerId id) {
        std::erase_if(m_Runtime, [id](const Runtime& r) { return r.id == id; });
    }
    void RemoveAllListeners() { m_Runtime.clear(); }

    // `target` is the object the handler acts on; when it has been destroyed the handler is
    // skipped instead of reaching into a dead object.
    void AddPersistentListener(std::string description, Handler handler, ObjectHandle target = {}) {
        if (!handler) return;
        m_Persistent.push_back({std::move(description), std::move(handler), target});
    }
    void RemoveAllPersistentListeners() { m_Persistent.clear(); }
    // A copied widget answers as content bound the original; listeners code added stay behind.
    void CopyPersistentListenersFrom(const UIEvent& other) { m_Persistent = other.m_Persistent; }

    std::size_t runtimeCount() const { return m_Runtime.size(); }
    std::size_t persistentCount() const { return m_Persistent.size(); }
    const std::string& GetPersistentDescription(std::size_t i) const { return m_Persistent[i].description; }

    // Handlers may add or remove listeners, or destroy the widget that owns this event: the
    // handlers are copied first, and nothing of `this` is touched once the first one runs.
    void Invoke(Args... args) const {
        if (m_Persistent.empty() && m_Runtime.empty()) return;
        std::vector<Handler> calls;
        calls.reserve(m_Persistent.size() + m_Runtime.size());
        for (const auto& p : m_Persistent) {
            if (p.target.index != 0 && !Object::Resolve(p.target)) {
                Log::Warning(Log::Format("The target of the handler {0} no longer exists.", p.description));
                continue;
            }
            calls.push_back(p.handler);
        }
        for (const auto& r : m_Runtime) calls.push_back(r.handler);
        for (const auto& call : calls) call(args...);
    }

private:
    struct Persistent {
        std::string description;
        Handler handler;
        ObjectHandle target;
    };
    struct Runtime {
        UIListenerId id;
        Handler handler;
    };
    std::vector<Persistent> m_Persistent;
    std::vector<Runtime> m_Runtime;
    UIListenerId m_NextId = 0;
};

}  // namespace platform
