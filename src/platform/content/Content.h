#pragma once
// The content folder: where it is, which assets it lists (content/assets.json), how a path or
// key inside it is resolved safely, and the `content check` report over all of it.
//
// content/assets.json:
//     { "assets": [ { "key": "Donut", "type": "template", "file": "characters/donut.json",
//                     "labels": ["characters"] }, ... ],
//       "include": [ "themes/assets.json" ] }          // more lists, same shape
// Asset types: "template" (an object tree), "data" (a registered data-asset type, the file
// names it with "type"), or a registered asset format ("audioClip", "animatorController", ...).
// Scenes are templates of several root objects under content/scenes/<name>.json.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A content error names the file, the field and what was expected and found:
//     content/characters/donut.json: field "components[2].laneChangeSpeed": expected a number, found a string
// Readers of text that do not know their file leave it empty for the caller to fill in.
struct ContentError {
    std::string file;   // as shown: the content folder's name, then the path inside it
    std::string field;  // a JSON path such as "states[2].length"; empty when the whole file is at fault
    std::string message;

    std::string ToString() const;
};
std::ostream& operator<<(std::ostream& out, const ContentError& error);

struct AssetEntry {
    std::string key;
    std::string type;  // "template", "data" or an asset format
    std::string file;  // relative to the content folder
    std::vector<std::string> labels;
    std::uintmax_t bytes = 0;  // size of the file on disk
    std::string listedIn;      // the asset list that names it
};

// The parsed asset lists of one content folder.
class AssetIndex {
public:
    // Reads <root>/assets.json and the lists it includes; bad entries are left out and reported.
    static std::shared_ptr<const AssetIndex> Load(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return m_Root; }
    const AssetEntry* Find(std::string_view key) const;
    std::vector<const AssetEntry*> WithLabel(std::string_view label) const;
    const std::vector<AssetEntry>& entries() const { return m_Entries; }
    const std::vector<ContentError>& errors() const { return m_Errors; }
    // "content/characters/donut.json" for "characters/donut.json".
    std::string DisplayName(std::string_view relativeFile) const;

private:
    std::filesystem::path m_Root;
    std::vector<AssetEntry> m_Entries;
    std::map<std::string, std::size_t, std::less<>> m_ByKey;
    std::vector<ContentError> m_Errors;
    friend struct AssetIndexLoader;
};

struct ContentCheckReport {
    std::filesystem::path root;
    std::size_t assets = 0;          // listed in the asset files
    std::size_t assetsLoaded = 0;    // of those, loaded without error
    std::size_t scenes = 0;          // scene files found
    std::size_t scenesLoaded = 0;
    std::map<std::string, int> perLabel;          // assets listed under each label
    std::map<std::string, int> perAssetType;      // "template", "data", formats
    std::map<std::string, int> perComponentType;  // components in loaded templates and scenes
    std::vector<ContentError> errors;

    bool ok() const { return errors.empty(); }
};

class Content {
public:
    // The folder content is read from; CW_SOURCE_CONTENT_DIR until set. Setting it re-reads the
    // asset lists.
    static void SetRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& Root();
    // The asset lists of the current root (read on first use).
    static std::shared_ptr<const AssetIndex> Index();

    // Keys and relative paths may not leave the content folder: no absolute paths, no "..",
    // no backslashes or NULs, and no symbolic link that points outside.
    static bool IsSafeKey(std::string_view key);
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relative,
                                                        std::string* error = nullptr);
    // A scene's file: <root>/scenes/<name>.json, for a safe name.
    static std::optional<std::filesystem::path> ScenePath(const std::filesystem::path& root, std::string_view name,
                                                          std::string* error = nullptr);

    // Loads every asset and scene of a content folder and reports what it found. Registers
    // the engine's types first; the game's must be registered by the caller.
    static ContentCheckReport Check(const std::filesystem::path& dir);
    // Rules the engine cannot know (what a game's assets must hold), run after the engine's own
    // check; their errors join the report's.
    using ExtraContentRules = std::function<std::vector<ContentError>(const std::filesystem::path& dir)>;
    // Prints the report; returns the process exit code (0 clean, 1 content errors, 2 no folder).
    static int PrintCheck(const std::filesystem::path& dir, std::ostream& out,
                          const ExtraContentRules& extraRules = {});
};

}  // namespace platform
