#pragma once
// Scenes in the game's sense ("main", "shop", "fryer"): groups of root objects built from
// content/scenes/<name>.json into the one world. A single load replaces every loaded scene (and
// every root object made at run time) except persistent objects; an additive load adds its
// objects beside the others; unloading removes only that scene's objects. Loads happen in the
// asynchronous phase of the next frame, so a button handler can load a scene safely.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Scene.h"
#include "platform/assets/AsyncOperation.h"

namespace platform {

enum class LoadSceneMode : std::uint8_t { Single, Additive };

class SceneManager final : public SceneSystem {
public:
    static SceneManager& For(Scene& scene);
    // The scene manager of the current scene; null, with an error logged, when there is no scene
    // (nothing is made up to stand in for it). Components reach theirs with For(gameObject().scene()).
    static SceneManager* current();

    AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) { LoadSceneAsync(name, mode); }
    // Destroys the scene's root objects (at the end of the frame the request completes in).
    AsyncOperation UnloadSceneAsync(std::string_view name);

    // Keeps the object's root through single loads.
    static void DontDestroyOnLoad(GameObject* object);
    bool IsPersistent(const GameObject* object) const;

    // Names of the loaded scenes in load order; the first is the active one.
    const std::vector<std::string>& loadedScenes() const { return m_Loaded; }
    bool IsLoaded(std::string_view name) const;
    const std::string& activeScene() const;
    // The scene an object's root was loaded with; empty for run-time and persistent objects.
    std::string SceneOf(const GameObject* object) const;

    // Quitting is a request the application loop reads at the end of the frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuitForTests();

    void AfterRoutines(Scene& scene) override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    struct Request {
        std::shared_ptr<AsyncOperationState> state;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool unload = false;
        std::int64_t readyFrame = 0;
    };
    AsyncOperation Queue(std::string_view name, LoadSceneMode mode, bool unload);
    struct Membership {
        std::uint32_t generation = 0;
        std::string scene;  // empty: persistent
    };

    void Run(Request& request);
    bool Load(Request& request);
    void Unload(const std::string& name);

    Scene* m_Scene = nullptr;
    std::vector<Request> m_Requests;
    std::vector<std::string> m_Loaded;
    std::unordered_map<std::uint32_t, Membership> m_Members;     // root objects by slot
    std::unordered_map<std::uint32_t, std::uint32_t> m_Persistent;  // slot -> generation
};

}  // namespace platform
