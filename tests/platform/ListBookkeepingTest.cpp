// The scene's update lists and the renderer's draw list keep each member's place so members leave
// without a search; these pin down that order survives the holes, rejoins and compactions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIKind.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

class Counter : public Component {
public:
    Counter(std::vector<int>& log, int id) : m_Log(log), m_Id(id) {}

protected:
    void Update() override { m_Log.push_back(m_Id); }
    void LateUpdate() override { m_Log.push_back(-m_Id); }

private:
    std::vector<int>& m_Log;
    int m_Id;
};

class ListBookkeeping : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Shader::ResetGlobals();
        RenderBackend::SetActive(nullptr);
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        scene.reset();
        EngineTest::TearDown();
    }

    std::vector<int> log;
    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
};

}  // namespace

TEST_F(ListBookkeeping, DestroyingAfterRejoinsAndCompactionsKeepsCreationOrder) {
    constexpr int kCount = 40;
    std::vector<Counter*> all;
    for (int i = 1; i <= kCount; ++i) all.push_back(scene->CreateObject("c")->AddComponent<Counter>(log, i));
    backend.Step(*scene);

    // Out of the lists, then back in their creation place, which moves everyone behind them along;
    // in the same frame some of those moved ones go, and some that did not move.
    for (int i : {2, 5, 9}) all[static_cast<std::size_t>(i)]->SetEnabled(false);
    backend.Step(*scene);
    for (int i : {2, 5, 9}) all[static_cast<std::size_t>(i)]->SetEnabled(true);
    for (int i : {0, 3, 6, 10, 20, 39}) scene->Destroy(&all[static_cast<std::size_t>(i)]->gameObject());
    backend.Step(*scene);
    // Again after the end-of-frame compaction, with a component destroyed on its own.
    scene->Destroy(all[30]);
    backend.Step(*scene);

    std::vector<int> expected;
    for (int i = 1; i <= kCount; ++i)
        if (i != 1 && i != 4 && i != 7 && i != 11 && i != 21 && i != 40 && i != 31) expected.push_back(i);
    log.clear();
    backend.Step(*scene);
    std::vector<int> updates, lateUpdates;
    for (int v : log) (v > 0 ? updates : lateUpdates).push_back(v > 0 ? v : -v);
    EXPECT_EQ(updates, expected);
    EXPECT_EQ(lateUpdates, expected);
}

TEST_F(ListBookkeeping, DrawOrderIsEnableOrderThroughManyLeaversAndReturns) {
    RenderSystem& render = RenderSystem::For(*scene);
    const auto mesh = Mesh::Primitive(PrimitiveType::Box);
    const auto material = std::make_shared<Material>();
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 200; ++i) {
        auto* r = scene->CreateObject("r")->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(material);
        renderers.push_back(r);
    }
    // Frames that record no world leave the holes to the joins, which must close them in order.
    render.recordHeadless = false;
    for (std::size_t i = 0; i < renderers.size(); ++i)
        if (i % 4 != 3) renderers[i]->SetEnabled(false);
    backend.Step(*scene);
    renderers[0]->SetEnabled(true);
    renderers[4]->SetEnabled(true);
    scene->Destroy(&renderers[7]->gameObject());
    backend.Step(*scene);
    renderers[2]->SetEnabled(true);
    renderers[2]->SetEnabled(false);
    renderers[2]->SetEnabled(true);

    render.recordHeadless = true;
    backend.Step(*scene);
    std::vector<const MeshRenderer*> expected;
    for (std::size_t i = 3; i < renderers.size(); i += 4)
        if (i != 7) expected.push_back(renderers[i]);
    expected.push_back(renderers[0]);
    expected.push_back(renderers[4]);
    expected.push_back(renderers[2]);
    std::vector<const MeshRenderer*> drawn;
    for (const DrawItem& d : render.lastFrame().draws) drawn.push_back(d.renderer.get());
    EXPECT_EQ(drawn, expected);
}

TEST_F(ListBookkeeping, UiKindLookupsFollowComponentsAddedAndDestroyed) {
    GameObject* o = scene->CreateObject("node");
    RectTransform::Of(*o);
    auto* image = o->AddComponent<Image>();
    auto* text = o->AddComponent<Text>();
    EXPECT_EQ(ui_kind::Find<Graphic>(*o), image);  // the first Graphic, as GetComponent finds it
    EXPECT_EQ(ui_kind::Find<Text>(*o), text);
    EXPECT_EQ(ui_kind::Find<Selectable>(*o), nullptr);

    scene->Destroy(image);
    backend.Step(*scene);
    EXPECT_EQ(ui_kind::Find<Image>(*o), nullptr);
    EXPECT_EQ(ui_kind::Find<Graphic>(*o), text);
    EXPECT_EQ(o->kindMask() & ui_kind::kImage, 0u);
}
