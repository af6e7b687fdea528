/*
 * Reads a content folder: it builds an index of assets from assets.json and the lists that file
 * includes, keeps a current root with its index cached, and can try to load everything in a folder
 * and print what went wrong. File names from the lists and scene names pass through Resolve, which
 * turns them into real paths and refuses those outside the root. Problems are gathered as
 * ContentError values instead of stopping the work, so one run can report many of them.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <system_error>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/JsonRead.h"

namespace platform {

namespace fs = std::filesystem;

// Empty parts vanish along with their separator. A full one reads: content/assets.json: field
// "assets[2].key": the message.
std::string ContentError::ToString() const {
    std::string s = file;
    if (!field.empty()) s += (s.empty() ? "" : ": ") + std::string("field \"") + field + "\"";
    s += (s.empty() ? "" : ": ") + message;
    return s;
}

std::ostream& operator<<(std::ostream& out, const ContentError& error) { return out << error.ToString(); }

// ---------------------------------------------------------------------------------------------
// Safe paths

bool Content::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > 512) return false;
    if (key.front() == '/' || key.front() == '~') return false;
    // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative and be
    // refused as control characters. Backslash is refused because Windows treats it as a separator
    // and the split below knows only '/'.
    for (char c : key)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    if (key.size() >= 2 && key[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    // Compares whole parts, so "a/../b" is refused while "a..b" passes. A trailing slash leaves
    // start equal to the size, where substr is still valid and gives an empty part.
    while (start <= key.size()) {
        const auto slash = key.find('/', start);
        const std::string_view part = key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Checks the text first, then the real location on disk. A file that does not exist still
// resolves, because weakly_canonical accepts a missing tail, so callers must test for existence
// themselves. error may be null.
std::optional<fs::path> Content::Resolve(const fs::path& root, std::string_view relative, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<fs::path> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!IsSafeKey(relative)) return fail("refused path \"" + std::string(relative) + "\": it would leave the content folder");
    std::error_code ec;
    // The root is made canonical as well; otherwise a root that is itself reached through a link
    // would never match the resolved file.
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return fail("the content folder cannot be read");
    const fs::path full = fs::weakly_canonical(root / fs::path(std::string(relative)), ec);
    if (ec) return fail("cannot resolve \"" + std::string(relative) + "\"");
    // After following links the file must still be inside: a symbolic link out is refused.
    auto b = base.begin(), f = full.begin();
    // Goes part by part rather than by string prefix: "/data/content2/x" starts with the text
    // "/data/content", but the part "content2" differs from "content".
    for (; b != base.end(); ++b, ++f)
        if (f == full.end() || *b != *f) return fail("refused path \"" + std::string(relative) + "\": it leads outside the content folder");
    return full;
}

std::optional<fs::path> Content::ScenePath(const fs::path& root, std::string_view name, std::string* error) {
    // The bare name has to be checked before the prefix and suffix hide its shape: ".." would
    // become "scenes/...json", which has no ".." part, and a leading '/' would no longer be in
    // front.
    if (!IsSafeKey(name)) {
        if (error) *error = "refused scene name \"" + std::string(name) + "\": it would leave the content folder";
        return std::nullopt;
    }
    return Resolve(root, "scenes/" + std::string(name) + ".json", error);
}

// ---------------------------------------------------------------------------------------------
// The asset lists

struct AssetIndexLoader {
    AssetIndex& index;
    // Holds resolved paths, so a list reached by two spellings is read once and a circle of
    // includes comes to an end without an error.
    std::set<fs::path> visited;

    // Adds a list's own assets before following its includes, so when a key appears in both, the
    // outer list's entry is kept and the included one is reported.
    void Read(const std::string& relative, int depth) {
        const std::string display = index.DisplayName(relative);
        // The main list is depth 0, so eight levels of includes may follow below it; the ninth is
        // reported and not read.
        if (depth > 8) {
            index.m_Errors.push_back({display, "", "asset lists include each other too deeply"});
            return;
        }
        std::string error;
        const auto path = Content::Resolve(index.m_Root, relative, &error);
        if (!path) {
            index.m_Errors.push_back({display, "", error});
            return;
        }
        if (!visited.insert(*path).second) return;
        Json doc;
        if (!ReadJsonFile(*path, display, doc, index.m_Errors)) return;
        if (!doc.is_object()) {
            index.m_Errors.push_back({display, "", ExpectedFound("an object with \"assets\"", doc)});
            return;
        }
        // An unknown field is reported but does not stop the list, so a misspelt "assets" shows up
        // as an error and not just as an empty index.
        for (const auto& [k, v] : doc.items())
            if (k != "assets" && k != "include" && k != "comment") index.m_Errors.push_back({display, k, "unknown field"});
        if (const auto a = doc.find("assets"); a != doc.end()) {
            if (!a->is_array()) index.m_Errors.push_back({display, "assets", ExpectedFound("an array", *a)});
            else
                for (std::size_t i = 0; i < a->size(); ++i) ReadEntry((*a)[i], display, relative, "assets[" + std::to_string(i) + "]");
        }
        if (const auto inc = doc.find("include"); inc != doc.end()) {
            if (!inc->is_array()) {
                index.m_Errors.push_back({display, "include", ExpectedFound("an array of asset lists", *inc)});
            } else {
                for (std::size_t i = 0; i < inc->size(); ++i) {
                    if (!(*inc)[i].is_string()) {
                        index.m_Errors.push_back(
                            {display, IndexField("include", i), ExpectedFound("a string", (*inc)[i])});
                        continue;
                    }
                    const std::string inner = (*inc)[i].get<std::string>();
                    // Resolve would refuse this as well, but checking here puts the error on the
                    // including list and the exact element.
                    if (!Content::IsSafeKey(inner)) {
                        index.m_Errors.push_back({display, "include[" + std::to_string(i) + "]",
                                                  "refused path \"" + inner + "\": it would leave the content folder"});
                        continue;
                    }
                    // The path is taken from the content root, not from the folder of the list
                    // that includes it.
                    Read(inner, depth + 1);
                }
            }
        }
    }

    // Adds one entry or nothing. A bad key or file ends the reading at once, while other mistakes
    // only clear good, so the remaining fields are still checked and reported in the same run.
    void ReadEntry(const Json& e, const std::string& display, const std::string& listedIn, const std::string& field) {
        // Builds the full field path: field "assets[3]" with sub "type" gives "assets[3].type",
        // and an empty sub names the entry itself.
        auto err = [&](const std::string& sub, std::string message) {
            index.m_Errors.push_back({display, sub.empty() ? field : field + "." + sub, std::move(message)});
        };
        if (!e.is_object()) {
            err("", ExpectedFound("an object with key, type, file and labels", e));
            return;
        }
        bool good = true;
        for (const auto& [k, v] : e.items())
            if (k != "key" && k != "type" && k != "file" && k != "labels" && k != "comment") {
                err(k, "unknown field");
                good = false;
            }
        AssetEntry entry;
        entry.listedIn = listedIn;
        const auto key = e.find("key");
        if (key == e.end()) {
            err("key", "missing, expected a non-empty string");
            return;
        }
        // The order of the tests matters, since get_ref throws when the value is not a string.
        if (!key->is_string() || key->get_ref<const std::string&>().empty()) {
            err("key", ExpectedFound("a non-empty string", *key));
            return;
        }
        entry.key = key->get<std::string>();
        if (!Content::IsSafeKey(entry.key)) {
            err("key", "refused key \"" + entry.key + "\": it would leave the content folder");
            return;
        }
        // The map holds accepted entries only and spans the included lists too. An entry refused
        // for another reason does not reserve its key, so a later sound one can still take it.
        if (index.m_ByKey.count(entry.key)) {
            err("key", "the key \"" + entry.key + "\" is listed twice");
            return;
        }
        // A missing type means "template". The name is not compared with any known types here.
        entry.type = "template";
        if (const auto t = e.find("type"); t != e.end()) {
            if (t->is_string()) entry.type = t->get<std::string>();
            else {
                err("type", ExpectedFound("a string", *t));
                good = false;
            }
        }
        const auto file = e.find("file");
        if (file == e.end() || !file->is_string()) {
            err("file", file == e.end() ? "missing, expected a string" : ExpectedFound("a string", *file));
            return;
        }
        entry.file = file->get<std::string>();
        std::string error;
        const auto path = Content::Resolve(index.m_Root, entry.file, &error);
        if (!path) {
            err("file", error);
            return;
        }
        std::error_code ec;
        // Needed because Resolve accepts missing files. A folder also ends up here.
        if (!fs::is_regular_file(*path, ec)) {
            err("file", "no such file \"" + entry.file + "\"");
            return;
        }
        entry.bytes = fs::file_size(*path, ec);
        if (const auto l = e.find("labels"); l != e.end()) {
            if (!l->is_array()) {
                err("labels", ExpectedFound("an array of strings", *l));
                good = false;
            } else {
                for (std::size_t i = 0; i < l->size(); ++i) {
                    if ((*l)[i].is_string()) entry.labels.push_back((*l)[i].get<std::string>());
                    else {
                        err(IndexField("labels", i), ExpectedFound("a string", (*l)[i]));
                        good = false;
                    }
                }
            }
        }
        if (!good) return;
        // The map stores a position, not a pointer, because the vector moves its entries as it
        // grows. It must be filled before the push: size() is then the new entry's position, and
        // entry.key has not yet been moved from.
        index.m_ByKey.emplace(entry.key, index.m_Entries.size());
        index.m_Entries.push_back(std::move(entry));
    }
};

// Never returns null: a missing or broken list gives an index with errors and whatever entries
// were sound. The root is set first because DisplayName and the loader both read it.
std::shared_ptr<const AssetIndex> AssetIndex::Load(const fs::path& root) {
    auto index = std::make_shared<AssetIndex>();
    index->m_Root = root;
    AssetIndexLoader loader{*index, {}};
    std::error_code ec;
    if (!fs::is_regular_file(root / "assets.json", ec)) {
        index->m_Errors.push_back({index->DisplayName("assets.json"), "", "the content folder has no asset list"});
        return index;
    }
    loader.Read("assets.json", 0);
    return index;
}

// The pointer leads into the index's own storage, so the caller must keep the index alive while
// using it. An unknown key gives null.
const AssetEntry* AssetIndex::Find(std::string_view key) const {
    auto it = m_ByKey.find(key);
    return it == m_ByKey.end() ? nullptr : &m_Entries[it->second];
}

// Scans the entries in the order they were read and returns an empty list when nothing carries the
// label.
std::vector<const AssetEntry*> AssetIndex::WithLabel(std::string_view label) const {
    std::vector<const AssetEntry*> out;
    for (const auto& e : m_Entries)
        if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end()) out.push_back(&e);
    return out;
}

// Shortens the root to its last folder for messages. "/data/content/" has an empty filename
// because of the trailing slash, so the parent's name, "content", is used; a bare "/" falls
// through to the fixed word.
std::string AssetIndex::DisplayName(std::string_view relativeFile) const {
    std::string folder = m_Root.filename().string();
    if (folder.empty()) folder = m_Root.parent_path().filename().string();
    if (folder.empty()) folder = "content";
    return folder + "/" + std::string(relativeFile);
}

// ---------------------------------------------------------------------------------------------
// The current root

namespace {
struct RootState {
    fs::path root = fs::path(CW_SOURCE_CONTENT_DIR);
    std::shared_ptr<const AssetIndex> index;
};
// A function-local static is built on first call, so the root is ready even for code that runs
// during static initialisation.
RootState& Current() {
    static RootState state;
    return state;
}
}  // namespace

// Dropping the index makes the next Index() call read the new folder. Anyone still holding the old
// shared pointer keeps a working index of the old one.
void Content::SetRoot(const fs::path& dir) {
    auto& c = Current();
    c.root = dir;
    c.index.reset();
}

const fs::path& Content::Root() { return Current().root; }

std::shared_ptr<const AssetIndex> Content::Index() {
    auto& c = Current();
    // Loads on demand. Logging sits inside this branch so that errors appear once per load, not on
    // each call; an index with errors is cached like any other.
    if (!c.index) {
        c.index = AssetIndex::Load(c.root);
        for (const auto& e : c.index->errors()) Log::Error(e.ToString());
    }
    return c.index;
}

// ---------------------------------------------------------------------------------------------
// The check

ContentCheckReport Content::Check(const fs::path& dir) {
    RegisterEngineTypes();
    ContentCheckReport report;
    report.root = dir;
    // Loaded directly rather than through Index(), so the current root and its cache stay as they
    // are and the errors go into the report.
    const auto index = AssetIndex::Load(dir);
    report.errors = index->errors();

    Scene scratch;
    // The scene takes ownership of the catalogue; the raw pointer is good only while scratch
    // lives.
    auto* catalogue = scratch.AddSystem(std::make_unique<AssetCatalogue>(scratch, index));
    catalogue->SetCheckMode(true);

    // Counts entries the index accepted. If a list has 12 entries and 2 were refused, the report
    // says "10 of 10 loaded" and still carries the 2 errors.
    for (const AssetEntry& e : index->entries()) {
        ++report.assets;
        ++report.perAssetType[e.type];
        for (const auto& l : e.labels) ++report.perLabel[l];
        std::vector<ContentError> errors;
        if (catalogue->LoadNow(e.key, errors)) {
            ++report.assetsLoaded;
            catalogue->ReleaseKey(e.key);
        }
        report.errors.insert(report.errors.end(), errors.begin(), errors.end());
    }

    std::error_code ec;
    std::vector<fs::path> scenes;
    // With the error code passed in, a missing scenes folder yields an empty loop and no error.
    // Subfolders are not searched.
    for (const auto& f : fs::directory_iterator(dir / "scenes", ec))
        if (f.path().extension() == ".json") scenes.push_back(f.path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(scenes.begin(), scenes.end());
    for (const auto& file : scenes) {
        ++report.scenes;
        std::string error;
        const std::string name = file.stem().string();
        // Goes back from the file to its scene name so that the name and link rules are tested
        // too: a scene linking out of the folder is reported, not built.
        const auto path = ScenePath(dir, name, &error);
        if (!path) {
            report.errors.push_back({index->DisplayName("scenes/" + file.filename().string()), "", error});
            continue;
        }
        AssetCatalogue::SceneBuild build;
        if (catalogue->BuildScene(*path, build, report.errors)) ++report.scenesLoaded;
        // Runs even when the build failed, so roots recorded before the failure do not linger in
        // the scratch scene while the next one is built.
        for (GameObject* root : build.roots) scratch.DestroyImmediate(root);
    }
    report.perComponentType = catalogue->componentCounts();
    return report;
}

// Returns 0 when there are no errors, 1 when there are some and 2 when the folder does not exist.
// The extra rules are optional, and their errors weigh the same as the built-in ones.
int Content::PrintCheck(const fs::path& dir, std::ostream& out, const ExtraContentRules& extraRules) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        out << "content check: no content folder at " << dir.string() << "\n";
        return 2;
    }
    ContentCheckReport r = Check(dir);
    if (extraRules) {
        std::vector<ContentError> extra = extraRules(dir);
        r.errors.insert(r.errors.end(), extra.begin(), extra.end());
    }
    out << "content: " << dir.string() << "\n";
    out << "assets: " << r.assetsLoaded << " of " << r.assets << " loaded\n";
    out << "scenes: " << r.scenesLoaded << " of " << r.scenes << " loaded\n";
    out << "asset types:\n";
    for (const auto& [k, n] : r.perAssetType) out << "  " << k << ": " << n << "\n";
    out << "labels:\n";
    for (const auto& [k, n] : r.perLabel) out << "  " << k << ": " << n << "\n";
    out << "components:\n";
    for (const auto& [k, n] : r.perComponentType) out << "  " << k << ": " << n << "\n";
    // The errors alone decide the result, not the loaded counts above.
    if (r.errors.empty()) {
        out << "no errors\n";
        return 0;
    }
    out << "errors: " << r.errors.size() << "\n";
    for (const auto& e : r.errors) out << "  " << e.ToString() << "\n";
    return 1;
}

}  // namespace platform
