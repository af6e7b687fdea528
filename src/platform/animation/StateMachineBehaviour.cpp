/*
 * Keeps a process-wide table from behaviour name to factory, and reads the text arguments a graph
 * gives a behaviour. A factory has to be registered before Create can look its name up and run it.
 * The argument getters go through Find and return the caller's fallback when the key is missing or
 * the number cannot be read.
 */
#include "platform/animation/StateMachineBehaviour.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace platform {
namespace {
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Registry() {
    // Built on first use, so a registration made during static initialisation works in any order.
    // std::less<> lets find take a string_view without making a string.
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> registry;
    return registry;
}
}  // namespace

const std::string* BehaviourArgs::Find(std::string_view key) const {
    // With duplicate keys the first one wins.
    for (const auto& [k, v] : m_Values)
        if (k == key) return &v;
    return nullptr;
}

std::string BehaviourArgs::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* v = Find(key);
    return v ? *v : std::string(fallback);
}

int BehaviourArgs::GetInt(std::string_view key, int fallback) const {
    const std::string* v = Find(key);
    if (!v) return fallback;
    int result = 0;
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), result);
    // The whole text must be a number: "12" gives 12, while "12x", " 12" and "" give the fallback.
    return ec == std::errc() && ptr == v->data() + v->size() ? result : fallback;
}

float BehaviourArgs::GetFloat(std::string_view key, float fallback) const {
    const std::string* v = Find(key);
    // On empty text strtof stops at the start, which is also the end, so without this test it
    // would pass as 0.
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    const float result = std::strtof(v->c_str(), &end);
    return end == v->c_str() + v->size() && std::isfinite(result) ? result : fallback;
}

void StateMachineBehaviour::Register(std::string name, Factory factory) {
    Registry()[std::move(name)] = std::move(factory);
}

void StateMachineBehaviour::Unregister(std::string_view name) {
    auto& r = Registry();
    if (auto it = r.find(name); it != r.end()) r.erase(it);
}

StateMachineBehaviour::Factory StateMachineBehaviour::GetFactory(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? Factory{} : it->second;
}

bool StateMachineBehaviour::IsRegistered(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    // Calling an empty std::function would throw, so a name registered with one counts as absent.
    if (it == r.end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace platform
