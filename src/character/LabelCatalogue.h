#pragma once
// What the character and theme catalogues share: every asset of one label, loaded once from the
// asynchronous asset catalogue and indexed by name, with static state only. A catalogue derives
// from LabelCatalogue<Record> for its public names, declares the explicit instantiation in its
// header, and in its source file, where the record type is complete, says what it reads and
// instantiates the template once:
//
//     template <>
//     const LabelCatalogueSource<Character> LabelCatalogue<Character>::s_Source{"characters", "characters",
//                                                                               &Character::characterName};
//     template class LabelCatalogue<Character>;
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"

namespace game {

// The label to load, what its records are called in messages, and the field that names a record.
template <class Record>
struct LabelCatalogueSource {
    std::string_view label;
    std::string_view recordKind;
    std::string Record::*name;
};

template <class Record>
class LabelCatalogue {
public:
    // The records are catalogue assets: a handle reads as null should one ever be destroyed.
    using Dictionary = std::map<std::string, platform::Ref<Record>, std::less<>>;

    static bool loaded() { return s_Loaded; }
    // Loads every asset with the label, over several frames. Starting it again while or after
    // loading does nothing.
    static platform::Routine LoadDatabase();

    static void ResetForTests();

protected:
    // None before loading starts.
    static const Dictionary* records() { return s_Records.get(); }
    // None before loading starts or when no record has that name.
    static Record* Find(std::string_view name);

private:
    static void Add(const platform::AssetCatalogue& catalogue, Record& record);
    // The loaded asset a record came with: the template for a component, the data asset itself.
    static const platform::Object* AssetOf(const Record& record);

    static const LabelCatalogueSource<Record> s_Source;
    static inline std::unique_ptr<Dictionary> s_Records;
    static inline bool s_Loaded = false;
    // Tells a load that was started before a reset that its results are no longer wanted.
    static inline unsigned s_Generation = 0;
};

template <class Record>
Record* LabelCatalogue<Record>::Find(std::string_view name) {
    if (!s_Records) return nullptr;
    const auto it = s_Records->find(name);
    return it == s_Records->end() ? nullptr : it->second.get();
}

template <class Record>
platform::Routine LabelCatalogue<Record>::LoadDatabase() {
    if (s_Records) co_return;
    s_Records = std::make_unique<Dictionary>();
    const unsigned generation = s_Generation;

    // The profile can start this before any world exists; the scheduler outlives scenes, so wait
    // for the first one to tick rather than ask a catalogue that is not there.
    if (!platform::Scene::current()) co_await platform::WaitUntil([] { return platform::Scene::current() != nullptr; });
    if (generation != s_Generation) co_return;
    platform::AssetCatalogue* catalogue = &platform::AssetCatalogue::For(*platform::Scene::current());

    // The catalogue runs the callback from its own completion phase, so it is alive whenever the
    // callback is.
    const platform::AsyncOperation op = catalogue->LoadAssetsAsync<Record>(
        s_Source.label, std::function<void(Record*)>([generation, catalogue](Record* record) {
            if (generation == s_Generation && s_Records) Add(*catalogue, *record);
        }));
    co_await op.Wait();
    // Also when assets were left out or none came: the menu must not wait for ever.
    if (generation == s_Generation) s_Loaded = true;
}

template <class Record>
void LabelCatalogue<Record>::Add(const platform::AssetCatalogue& catalogue, Record& record) {
    const std::string& name = record.*s_Source.name;
    const auto [it, inserted] = s_Records->emplace(name, &record);
    const Record* kept = it->second.get();
    if (inserted) return;
    if (!kept) {
        // The first record of the name is gone with its asset: it holds the name no longer.
        it->second = &record;
        return;
    }
    // Content should never name two records alike; the first to arrive keeps the name and the
    // clash is reported so the content gets fixed.
    platform::Log::Error(platform::Log::Format("Two {0} are named {1}: {2} is kept and {3} is left out.",
                                               s_Source.recordKind, name, catalogue.KeyOfAsset(AssetOf(*kept)),
                                               catalogue.KeyOfAsset(AssetOf(record))));
}

template <class Record>
const platform::Object* LabelCatalogue<Record>::AssetOf(const Record& record) {
    if constexpr (std::is_base_of_v<platform::Component, Record>)
        return &record.gameObject();
    else
        return &record;
}

template <class Record>
void LabelCatalogue<Record>::ResetForTests() {
    s_Records.reset();
    s_Loaded = false;
    ++s_Generation;
}

}  // namespace game
