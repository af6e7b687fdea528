/*
 * Keeps a stack of inactive sprinkle copies and hands them out from the top, making a new copy
 * when the stack runs dry. The constructor fills the stack from randomly drawn start templates,
 * Get takes from it and Free puts back. UpgradeCoins works on the same top end, so an upgraded
 * copy is the next one Get returns. Random draws go through TrackManager::RunRandom, which means a
 * seeded run has to be seeded before the pool is built to repeat the same sprinkles.
 */
#include "track/Pooler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "track/TrackManager.h"

namespace game {

using platform::GameObject;
using platform::Log;
using platform::Ref;

namespace {

// An inactive copy at the scene root, named after its template with "(Clone)": the name the
// upgrade step looks for on top of the stack.
GameObject* CopyOf(const GameObject& original) { return platform::Instantiate(original, nullptr, false); }

int CountOf(const std::vector<Ref<GameObject>>& templates) { return static_cast<int>(templates.size()); }

}  // namespace

Pooler::Pooler(const std::vector<Ref<GameObject>>& original, const std::vector<Ref<GameObject>>& upgrade,
               int initialSize, std::vector<float> spawnPercentages)
    : m_spawnPercentages(std::move(spawnPercentages)) {
    Log::Info(Log::Format(" pooler  original.Length: {0}", CountOf(original)));
    Log::Info(Log::Format(" pooler  upgrade.Length: {0}", CountOf(upgrade)));
    if (CountOf(original) > k_MaxOriginal || CountOf(upgrade) > k_MaxUpgrade)
        Log::Warning(Log::Format("The sprinkle pool takes at most {0} start and {1} upgrade templates; "
                                 "the rest are left out.",
                                 k_MaxOriginal, k_MaxUpgrade));
    // The counts are cut to the array sizes before copying, so copy_n stays inside the fixed
    // arrays. With six start templates, typesO becomes 4 and the last two are ignored.
    typesO = std::min(CountOf(original), k_MaxOriginal);
    typesU = std::min(CountOf(upgrade), k_MaxUpgrade);
    std::copy_n(original.begin(), typesO, m_Original.begin());
    std::copy_n(upgrade.begin(), typesU, m_Upgrade.begin());

    // Room for the upgrades and shortages of a long run, so handing sprinkles back never grows it.
    m_FreeInstances.reserve(static_cast<std::size_t>(std::max(initialSize, 0)) * 2);
    // A failed copy ends the loop at once, since the later rounds would search the same templates
    // and fail too. A zero or negative size skips the loop and leaves an empty stack, and Get then
    // copies on demand.
    for (int i = 0; i < initialSize; ++i) {
        GameObject* obj = CreateStartInstance();
        if (!obj) {
            Log::Error("The sprinkle pool has no start template it can copy; the run places no sprinkles.");
            break;
        }
        m_FreeInstances.emplace_back(obj);
    }
}

// Handles whose object has already gone read as null and are passed over.
Pooler::~Pooler() {
    for (const Ref<GameObject>& ref : m_FreeInstances)
        if (GameObject* obj = ref.get()) obj->scene().Destroy(obj);
}

GameObject* Pooler::CreateStartInstance() const {
    if (typesO < 1) return nullptr;
    const int index = TrackManager::RunRandom().Range(0, typesO - 1);
    const GameObject* original = m_Original[static_cast<std::size_t>(index)].get();
    if (!original) {
        // An empty entry is drawn around: any usable start template will do.
        const auto usable = std::find_if(m_Original.begin(), m_Original.begin() + typesO,
                                         [](const Ref<GameObject>& t) { return static_cast<bool>(t); });
        // Reached when the drawn entry is null and the search found no other. The search stops at
        // typesO because the array slots beyond it were not filled.
        if (usable == m_Original.begin() + typesO) return nullptr;
        original = usable->get();
    }
    return CopyOf(*original);
}

// Pops until it meets a usable object, so stale handles are cleared out along the way. An object
// already marked for destruction still has a live handle, hence the second test.
GameObject* Pooler::PopLive() {
    while (!m_FreeInstances.empty()) {
        GameObject* obj = m_FreeInstances.back().get();
        m_FreeInstances.pop_back();
        if (obj && !obj->destroyPending()) return obj;
    }
    return nullptr;
}

GameObject* Pooler::Get(const platform::Vector3& pos, const platform::Quaternion& quat) {
    GameObject* obj = PopLive();
    if (!obj) obj = CreateStartInstance();
    if (!obj) return nullptr;
    obj->SetActive(true);
    obj->transform().SetPositionAndRotation(pos, quat);
    return obj;
}

// The object is detached first, so it no longer goes down with the segment it hung under. Nothing
// checks for duplicates: an object freed twice would sit in the stack twice and be handed out to
// two places.
void Pooler::Free(GameObject* obj) {
    if (!obj) return;
    obj->transform().SetParent(nullptr);
    obj->SetActive(false);
    m_FreeInstances.emplace_back(obj);
}

// A template without a matching percentage weighs nothing, so a short list is allowed.
float Pooler::WeightOf(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return i < m_spawnPercentages.size() ? m_spawnPercentages[i] : 0.0f;
}

void Pooler::UpgradeCoins() {
    if (!m_FreeInstances.empty()) {
        GameObject* top = m_FreeInstances.back().get();
        if (!top) {
            m_FreeInstances.pop_back();
        } else {
            Log::Info(top->name);
            // The match is on the exact name a copy gets from its template, so renaming those
            // templates stops the swap. A top with another name stays, and the new copy goes above
            // it.
            if (top->name == "Pickup Blue(Clone)" || top->name == "Pickup Blue B(Clone)") {
                m_FreeInstances.pop_back();
                top->scene().Destroy(top);
                Log::Info("Pickup Blue, bent or not, found, popping and destroying it");
            }
        }
    }
    if (typesU < 1) {
        Log::Info("m_Upgrade is null");
        return;
    }

    // Weighted draw by running total. With weights 50, 30 and 20 the sum is 100; x = 60 fails
    // against 50, passes against 80 and picks index 1. The strict comparison means a zero weight
    // is not picked, and the weights need not add up to 100.
    float sum = 0;
    for (int i = 0; i < typesU; ++i) sum += WeightOf(i);
    const float x = TrackManager::RunRandom().Range(0.0f, sum);
    float running = 0;
    for (int i = 0; i < typesU; ++i) {
        running += WeightOf(i);
        if (!(x < running)) continue;
        if (const GameObject* upgraded = m_Upgrade[static_cast<std::size_t>(i)].get()) {
            m_FreeInstances.emplace_back(CopyOf(*upgraded));
            Log::Info(Log::Format("Added coin N° {0}", i));
        } else if (const GameObject* basic = m_Original[0].get()) {
            m_FreeInstances.emplace_back(CopyOf(*basic));
            Log::Info(Log::Format("Coin N°{0} not found, instantiating N°0 instead", i));
        }
        return;
    }
}

}  // namespace game
