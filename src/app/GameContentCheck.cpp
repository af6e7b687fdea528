/*
 * Judges the assets of a content folder by what a run needs from them, and returns each fault as a
 * file, a field and a message. CheckGameContent reads the folder's index and runs GameRules over
 * it in a scratch scene; CheckAll loads the template and data entries and hands each to the check
 * that fits its type or components. Faults gather in one list that the caller owns, so a bad asset
 * does not end the check. Loads go through Load, which keeps one reference per key, and the
 * destructor gives these back while the scene that holds the catalogue still exists.
 */
#include "app/GameContentCheck.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <typeinfo>

#include "character/ThemeData.h"
#include "obstacles/Obstacle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflection.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "track/Difficulty.h"
#include "track/Pooler.h"
#include "track/TrackSegment.h"

namespace crumblewick {

namespace fs = std::filesystem;
using platform::AssetEntry;
using platform::ContentError;
using platform::GameObject;

namespace {

// Calls nest to build a full field path: Indexed("zones", 2) with ".prefabList" appended, indexed
// again with 0, gives "zones[2].prefabList[0]".
std::string Indexed(const std::string& field, std::size_t i) {
    return std::string(field).append("[").append(std::to_string(i)).append("]");
}

// The power-up kinds in the order the track spawner addresses the catalogue's entries.
constexpr std::array<game::ConsumableType, 4> k_CatalogueOrder{
    game::ConsumableType::COIN_MAG, game::ConsumableType::SCORE_MULTIPLAYER, game::ConsumableType::INVINCIBILITY,
    game::ConsumableType::EXTRALIFE};

// Loads what the rules look at through a catalogue of its own over the folder's asset lists, so
// that a key is judged by what it really builds; the loads are held until the check is done.
class GameRules {
public:
    // The index is kept by reference here and shared with the catalogue, which the scene takes
    // over. The scene, the index and the error list must therefore outlive this object.
    GameRules(platform::Scene& scene, std::shared_ptr<const platform::AssetIndex> index,
              std::vector<ContentError>& errors)
        : m_Index(*index), m_Errors(errors) {
        m_Catalogue = scene.AddSystem(std::make_unique<platform::AssetCatalogue>(scene, index));
        m_Catalogue->SetCheckMode(true);
    }
    ~GameRules() {
        for (const std::string& key : m_Held) m_Catalogue->ReleaseKey(key);
    }
    // A copy would hold the same keys and release each of them a second time.
    GameRules(const GameRules&) = delete;
    GameRules& operator=(const GameRules&) = delete;

    void CheckAll() {
        for (const AssetEntry& entry : m_Index.entries()) {
            if (entry.type != "template" && entry.type != "data") continue;
            platform::Object* asset = Load(entry.key);
            if (!asset) continue;
            if (const auto* theme = dynamic_cast<const game::ThemeData*>(asset)) CheckTheme(entry, *theme);
            if (const auto* catalogue = dynamic_cast<const game::ConsumableDatabase*>(asset))
                CheckCatalogue(entry, *catalogue);
            if (const auto* root = dynamic_cast<const GameObject*>(asset)) {
                // The two lookups are independent, so a template that carries both a segment and a
                // difficulty table gets both checks.
                if (const auto* segment = root->GetComponent<game::TrackSegment>())
                    CheckSegment(entry, *root, *segment);
                if (const auto* table = root->GetComponent<game::Difficulties>())
                    CheckDifficulties(entry, *root, *table);
            }
        }
    }

private:
    // The asset under `key`, or null when it does not load (the engine check reports why).
    platform::Object* Load(const std::string& key) {
        if (key.empty()) return nullptr;
        std::vector<ContentError> ignored;
        platform::LoadedAsset* asset = m_Catalogue->LoadNow(key, ignored);
        if (!asset) return nullptr;
        // insert is true for the first load of a key alone, and that load's reference stays until
        // the destructor. A key named by three zones is loaded three times or more, yet just one
        // reference is left to give back.
        if (m_Held.insert(key).second) return asset->object();
        // One reference per key is enough to keep it for the check.
        m_Catalogue->ReleaseKey(key);
        return asset->object();
    }
    // Null has three causes: the key does not load, the asset is not a template, or the component
    // is not found. Callers rule out the first with Exists and Load, so that for them null means
    // the wrong kind of asset.
    template <class T>
    const T* LoadComponent(const std::string& key) {
        const auto* root = dynamic_cast<const GameObject*>(Load(key));
        return root ? root->GetComponent<T>() : nullptr;
    }
    bool Exists(const std::string& key) const { return m_Index.Find(key) != nullptr; }

    void Report(const AssetEntry& entry, std::string field, std::string message) {
        m_Errors.push_back({m_Index.DisplayName(entry.file), std::move(field), std::move(message)});
    }

    // "components[k]" of a template's root, as content numbers its components.
    template <class T>
    static std::string ComponentField(const GameObject& root, const T& component) {
        // Components are compared by address rather than by type, so with two of the same type the
        // index is still that of the one being checked.
        const auto& components = root.components();
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i].get() == &component) return Indexed("components", i);
        return "components";
    }

    void CheckTheme(const AssetEntry& entry, const game::ThemeData& theme) {
        if (theme.zones.empty())
            Report(entry, "zones", "expected at least one zone, found none: a run cannot start on this theme");
        for (std::size_t z = 0; z < theme.zones.size(); ++z) {
            const game::ThemeZone& zone = theme.zones[z];
            const std::string field = Indexed("zones", z).append(".prefabList");
            if (zone.prefabList.empty())
                Report(entry, field, "expected at least one segment, found none: the run skips this zone");
            for (std::size_t s = 0; s < zone.prefabList.size(); ++s) {
                const std::string& key = zone.prefabList[s].key;
                if (key.empty()) {
                    Report(entry, Indexed(field, s), "expected a segment's key, found none");
                    continue;
                }
                // An unknown key, or one that does not load, is the engine check's to report.
                if (!Exists(key) || !Load(key)) continue;
                if (!LoadComponent<game::TrackSegment>(key))
                    Report(entry, Indexed(field, s),
                           "the asset \"" + key + "\" is not a track segment (no TrackSegment)");
            }
        }
        const std::string& blob = theme.RadioactiveBlob.key;
        // An empty key is accepted here, unlike in a zone's list, where it is a fault. A key that
        // is unknown or fails to load is passed over as well.
        if (!blob.empty() && Exists(blob) && Load(blob) && !LoadComponent<game::Obstacle>(blob))
            Report(entry, "RadioactiveBlob", "the asset \"" + blob + "\" is not an obstacle (no Obstacle component)");

        if (theme.collectiblePrefabsStart.empty())
            Report(entry, "collectiblePrefabsStart", "expected at least one sprinkle template, found none");
        // The upgrade list, unlike the other two, may be empty without a report; it is judged just
        // for too many entries and for null ones.
        CheckPoolRoom(entry, "collectiblePrefabsStart", theme.collectiblePrefabsStart.size(),
                      game::Pooler::k_MaxOriginal);
        CheckPoolRoom(entry, "collectiblePrefabsUpgrade", theme.collectiblePrefabsUpgrade.size(),
                      game::Pooler::k_MaxUpgrade);
        CheckTemplates(entry, "collectiblePrefabsStart", theme.collectiblePrefabsStart);
        CheckTemplates(entry, "collectiblePrefabsUpgrade", theme.collectiblePrefabsUpgrade);
        // Every premium roll draws from this list, so an empty one fails each time a roll succeeds.
        if (theme.premiumCollectible.empty())
            Report(entry, "premiumCollectible", "expected at least one premium item template, found none");
        CheckTemplates(entry, "premiumCollectible", theme.premiumCollectible);
    }

    void CheckPoolRoom(const AssetEntry& entry, const std::string& field, std::size_t count, int room) {
        // The limit itself is allowed: with room for 4, a count of 4 passes and 5 is reported. The
        // cast needs a room that is not negative.
        if (count <= static_cast<std::size_t>(room)) return;
        Report(entry, field,
               platform::Log::Format("expected at most {0} templates (the sprinkle pool's room), found {1}", room,
                                     count));
    }

    void CheckTemplates(const AssetEntry& entry, const std::string& field,
                        const std::vector<platform::Ref<GameObject>>& templates) {
        for (std::size_t i = 0; i < templates.size(); ++i)
            if (!templates[i]) Report(entry, Indexed(field, i), "expected a template, found none");
    }

    void CheckSegment(const AssetEntry& entry, const GameObject& root, const game::TrackSegment& segment) {
        const std::string component = ComponentField(root, segment);
        const std::size_t points = segment.pathPointCount();
        // The count has to be tested first: PathLength dereferences pathParent, and is reached
        // just when the segment counts two points or more. Written as !(length > 0), the second
        // test also catches a length that is not a number.
        if (points < 2) {
            Report(entry, component + ".pathParent",
                   "expected at least two path points, found " + std::to_string(points) +
                       ": the track leaves this segment out");
        } else if (!(PathLength(segment) > 0)) {
            Report(entry, component + ".pathParent", "the path has zero length: the track leaves this segment out");
        }
        CheckObstacleKeys(entry, component + ".possibleObstacles", segment.possibleObstacles);
        CheckObstacleKeys(entry, component + ".possiblePlatforms", segment.possiblePlatforms);
    }

    // Adds the straight distances between neighbouring children, in child order. Points at 0, 3
    // and 7 on one axis give 3 + 4 = 7; points that all lie on one spot give 0, which CheckSegment
    // reports.
    static float PathLength(const game::TrackSegment& segment) {
        const platform::Transform& path = segment.pathParent->transform();
        float length = 0;
        for (std::size_t i = 1; i < path.childCount(); ++i)
            length += glm::distance(path.GetChild(i - 1)->position(), path.GetChild(i)->position());
        return length;
    }

    // A slot's template places itself through its Obstacle component; without one the slot stays
    // empty for ever, and at run time silently.
    void CheckObstacleKeys(const AssetEntry& entry, const std::string& field,
                           const std::vector<platform::AssetRef>& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i].key;
            if (key.empty()) {
                Report(entry, Indexed(field, i), "expected an obstacle template's key, found none");
                continue;
            }
            if (!Exists(key) || !Load(key)) continue;
            if (!LoadComponent<game::Obstacle>(key))
                Report(entry, Indexed(field, i),
                       "the asset \"" + key + "\" is not an obstacle (no Obstacle component)");
        }
    }

    void CheckCatalogue(const AssetEntry& entry, const game::ConsumableDatabase& catalogue) {
        const auto& entries = catalogue.consumbales;
        // Returns at once, because the count check below would report the same empty list again.
        if (entries.empty()) {
            Report(entry, "consumbales",
                   "expected the four power-ups, found none: the track places no power-ups and none can be equipped");
            return;
        }
        if (entries.size() != k_CatalogueOrder.size())
            Report(entry, "consumbales",
                   "expected " + std::to_string(k_CatalogueOrder.size()) +
                       " power-ups (magnet, multiplier, invincibility, extra life), found " +
                       std::to_string(entries.size()));
        std::set<game::ConsumableType> seen;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const game::Consumable* consumable = entries[i].get();
            if (!consumable) {
                Report(entry, Indexed("consumbales", i), "expected a power-up template, found none");
                continue;
            }
            const game::ConsumableType kind = consumable->GetConsumableType();
            const std::string name(game::ConsumableTypeName(kind));
            // A repeated kind is reported as a repeat and not also as misplaced. With magnet,
            // invincibility, multiplier, extra life, the count is right and entries 1 and 2 are
            // each reported for their place. From index 4 on there is no expected kind, so such an
            // entry is reported by itself just when it repeats one; the count check has already
            // reported the surplus.
            if (!seen.insert(kind).second) {
                Report(entry, Indexed("consumbales", i), "a second power-up of the kind " + name);
            } else if (i < k_CatalogueOrder.size() && kind != k_CatalogueOrder[i]) {
                Report(entry, Indexed("consumbales", i),
                       "expected the kind " + std::string(game::ConsumableTypeName(k_CatalogueOrder[i])) +
                           " at this place (the track spawner addresses the entries by position), found " + name);
            }
        }
    }

    // The collectible spacing is divided by this percentage: zero or less would never fill a
    // segment.
    void CheckDifficulties(const AssetEntry& entry, const GameObject& root, const game::Difficulties& table) {
        const std::string component = ComponentField(root, table);
        for (std::size_t i = 0; i < table.difficulties.size(); ++i) {
            if (table.difficulties[i].difficultySpawnsDistance > 0) continue;
            Report(entry, Indexed(component + ".difficulties", i).append(".difficultySpawnsDistance"),
                   platform::Log::Format("expected a percentage above 0, found {0}",
                                         table.difficulties[i].difficultySpawnsDistance));
        }
    }

    const platform::AssetIndex& m_Index;
    std::vector<ContentError>& m_Errors;
    platform::AssetCatalogue* m_Catalogue = nullptr;
    std::set<std::string> m_Held;
};

}  // namespace

std::vector<ContentError> CheckGameContent(const fs::path& dir) {
    std::vector<ContentError> errors;
    const auto index = platform::AssetIndex::Load(dir);
    platform::Scene scratch;
    {
        // The inner block ends the rules before the scene, since their destructor releases keys
        // through the catalogue that the scene holds. The index is declared before the scene and
        // so goes last.
        GameRules rules(scratch, index, errors);
        rules.CheckAll();
    }
    return errors;
}

int PrintContentCheck(const fs::path& dir, std::ostream& out) {
    return platform::Content::PrintCheck(dir, out, CheckGameContent);
}

}  // namespace crumblewick
