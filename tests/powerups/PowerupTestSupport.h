#pragma once
// Shared by the power-up tests: a profile in a fresh data folder, a donut (controller, collision
// body with its sound source) on a run controller, the fixture effects in the scene's catalogue,
// and a stand-in for the running game state that ticks the active power-ups each frame and ends
// the finished ones, as the run screen does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterTypes.h"
#include "character/UpgradableProperty.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "powerups/Consumable.h"
#include "powerups/PowerupTypes.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

namespace cwtest {

inline std::filesystem::path PowerupFixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

// The running game state's part in a power-up's life: tick in list order, then end and release
// those whose time is up.
class PowerupTicker : public platform::Component {
public:
    platform::Ref<game::CharacterInputController> controller;

protected:
    void Update() override {
        game::CharacterInputController* c = controller.get();
        if (!c) return;
        std::vector<game::Consumable*> finished;
        for (const platform::Ref<game::Consumable>& ref : c->m_ActiveConsumables) {
            game::Consumable* consumable = ref.get();
            if (!consumable) continue;
            consumable->Tick(*c);
            if (!consumable->active()) finished.push_back(consumable);
        }
        for (game::Consumable* consumable : finished) {
            consumable->Ended(*c);
            platform::Assets::ReleaseInstance(&consumable->gameObject());
            std::erase(c->m_ActiveConsumables, platform::Ref<game::Consumable>(consumable));
        }
    }
};

struct PropertyValues {
    float base = 0;
    float increase = 0;
};

class PowerupTest : public GameTest {
protected:
    // Quarter-second frames: timers add up exactly, so "the frame the time is reached" is exact.
    static constexpr float kFrame = 0.25f;

    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterCharacterTypes();
        game::RegisterPowerupTypes();
        scene = std::make_unique<platform::Scene>();
        scene->AddSystem(
            std::make_unique<platform::AssetCatalogue>(*scene, platform::AssetIndex::Load(PowerupFixtureDir())));
        ASSERT_TRUE(game::PlayerData::Create());
        profile = game::PlayerData::instance();

        track = scene->CreateObject("Track")->AddComponent<game::TrackManager>();
        track->SetEnabled(false);
        platform::GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<game::CharacterInputController>();
        controller->SetEnabled(false);
        platform::GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        source = slot->AddComponent<platform::AudioSource>();
        body = slot->AddComponent<game::CharacterCollider>();
        body->SetEnabled(false);
        body->controller = controller;
        controller->trackManager = track;
        controller->characterCollider = body;
        ticker = scene->CreateObject("RunScreen")->AddComponent<PowerupTicker>();
        ticker->controller = controller;
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
    }

    // A power-up of kind T on its own object, as a catalogue copy would be, with a property list.
    template <class T>
    T* Make(std::vector<PropertyValues> properties) {
        platform::GameObject* go = scene->CreateObject("Powerup");
        auto* list = go->AddComponent<game::UpgradableProperty>();
        for (const PropertyValues& p : properties) {
            game::Property property;
            property.baseValue = p.base;
            property.upgradeValue = p.increase;
            list->properties.push_back(property);
        }
        return go->AddComponent<T>();
    }
    void SetLevel(const std::string& key, int level) { profile->propertyDatabase[key] = level; }

    // What the character controller does when a power-up starts, minus its own checks: listed as
    // active, hidden, and its start routine run on the controller.
    platform::RoutineHandle Start(game::Consumable& consumable) {
        consumable.gameObject().SetActive(false);
        controller->m_ActiveConsumables.emplace_back(&consumable);
        return controller->StartRoutine(consumable.Started(platform::Ref<game::CharacterInputController>(controller)));
    }
    bool Listed(const game::Consumable* consumable) const {
        for (const auto& ref : controller->m_ActiveConsumables)
            if (ref.get() == consumable) return true;
        return false;
    }

    // A clip of some seconds of silence: long enough to be still playing when it is checked.
    static platform::AudioClipPtr Clip(const std::string& name, float seconds = 30) {
        auto clip = std::make_shared<platform::AudioClip>();
        clip->name = name;
        clip->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.0f);
        return clip;
    }

    void Frame(int frames = 1) { backend.Step(*scene, frames); }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend{kFrame};
    game::PlayerData* profile = nullptr;
    game::TrackManager* track = nullptr;
    game::CharacterInputController* controller = nullptr;
    game::CharacterCollider* body = nullptr;
    platform::AudioSource* source = nullptr;
    PowerupTicker* ticker = nullptr;
};

}  // namespace cwtest
