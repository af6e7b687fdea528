#pragma once
// The stage the obstacle families' tests share: a run controller, segments turned a quarter round
// and moved off the origin (so a move along a copy's own axes differs from one along the world's),
// and the family's fixture folder in the scene's catalogue.
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "obstacles/ObstacleTypes.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace cwtest {

class TrackSlotTest : public GameTest {
protected:
    TrackSlotTest(std::filesystem::path fixtures, float laneOffset)
        : m_Fixtures(std::move(fixtures)), m_LaneOffset(laneOffset) {}

    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterObstacleTypes();
        scene = std::make_unique<platform::Scene>();
        catalogue = scene->AddSystem(
            std::make_unique<platform::AssetCatalogue>(*scene, platform::AssetIndex::Load(m_Fixtures)));
        track = scene->CreateObject("TrackManager")->AddComponent<game::TrackManager>();
        track->laneOffset = m_LaneOffset;
    }
    void TearDown() override {
        GameTest::TearDown();
        scene.reset();
    }

    // A segment ten units long from (5, 0, 3), running along the world's +x.
    game::TrackSegment* MakeSegment() {
        platform::GameObject* root = scene->CreateObject("Segment");
        root->SetActive(false);
        root->transform().SetPositionAndRotation({5, 0, 3}, glm::angleAxis(glm::radians(90.0f), platform::kVectorUp));
        platform::GameObject* path = scene->CreateObject("PathParent", &root->transform());
        scene->CreateObject("Start", &path->transform())->transform().SetLocalPosition({0, 0, 0});
        scene->CreateObject("End", &path->transform())->transform().SetLocalPosition({0, 0, 10});
        platform::GameObject* objects = scene->CreateObject("ObjectRoot", &root->transform());
        auto* s = root->AddComponent<game::TrackSegment>();
        s->pathParent = path;
        s->objectRoot = objects;
        s->manager = track;
        root->SetActive(true);
        s->UpdateWorldLength();
        return s;
    }

    template <class T>
    T* LoadTemplate(std::string_view key) {
        const platform::AsyncOperation op = platform::Assets::LoadAssetAsync(key);
        backend.StepUntil(*scene, [&] { return op.isDone(); }, 30);
        return op.Result<T>();
    }

    std::unique_ptr<platform::Scene> scene;
    platform::AssetCatalogue* catalogue = nullptr;
    platform::HeadlessBackend backend;
    game::TrackManager* track = nullptr;

private:
    std::filesystem::path m_Fixtures;
    float m_LaneOffset;
};

}  // namespace cwtest
