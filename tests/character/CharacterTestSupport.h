#pragma once
// Shared by the catalogue and property tests: a fresh data folder and profile, the game's
// catalogue types registered, and a scene whose asset catalogue reads either the shipped content
// or the small fixture catalogue next to these tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "character/CharacterDatabase.h"
#include "flow/GameTypes.h"
#include "character/ThemeDatabase.h"
#include "platform/Scene.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "support/EngineTest.h"

namespace cwtest {

// The donut's animation graph as the game ships it, read once for the whole test program.
inline std::shared_ptr<const platform::AnimatorController> ShippedCharacterGraph() {
    static const std::shared_ptr<const platform::AnimatorController> graph = [] {
        std::ifstream in(std::string(CW_SOURCE_CONTENT_DIR) + "/animation/Character.json");
        std::stringstream text;
        text << in.rdbuf();
        auto c = std::make_shared<platform::AnimatorController>();
        platform::ContentError error;
        EXPECT_TRUE(platform::AnimatorController::FromJson(text.str(), *c, error)) << error;
        return std::shared_ptr<const platform::AnimatorController>(c);
    }();
    return graph;
}

inline std::filesystem::path CatalogueFixtureDir() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "catalogue";
}

class CharacterFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterGameTypes();
        scene = std::make_unique<platform::Scene>();
    }
    void TearDown() override {
        // The catalogues and the profile let go of the scene's assets before the scene goes.
        GameTest::TearDown();
        scene.reset();
    }

    // The scene's catalogue over the fixture folder instead of the shipped content.
    platform::AssetCatalogue& UseFixtureCatalogue() {
        return *scene->AddSystem(std::make_unique<platform::AssetCatalogue>(
            *scene, platform::AssetIndex::Load(CatalogueFixtureDir())));
    }
    // The profile; creating it starts both catalogue loads, as start-up does.
    game::PlayerData& CreateProfile() {
        game::PlayerData::Create();
        return *game::PlayerData::instance();
    }
    bool StepUntilLoaded(int maxFrames = 60) {
        return backend.StepUntil(
            *scene, [] { return game::CharacterDatabase::loaded() && game::ThemeDatabase::loaded(); }, maxFrames);
    }
    // A new instance of a template through the catalogue, as the menu makes one.
    platform::GameObject* Instantiate(std::string_view key) {
        const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key);
        backend.StepUntil(*scene, [&] { return op.isDone(); }, 30);
        return op.gameObject();
    }

    TempDataDir dir;
    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
};

}  // namespace cwtest
