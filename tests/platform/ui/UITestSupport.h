/*
 * Gives UI tests a scene, a backend and a canvas that are rebuilt for every test. SetUp clears the
 * static input state and fixes a 1080 by 1920 screen before it makes the first canvas, and
 * TearDown puts both back so that no touch or size leaks into the next test. The helpers create
 * their objects in the fixture's own scene. A scripted touch does nothing until the backend steps
 * that scene, as Tap does.
 */
#pragma once
// A small headless UI scene: one canvas at the phone's reference size, helpers to place nodes
// and widgets, and taps through the same touch path the game uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/EngineTest.h"

namespace uitest {

using namespace platform;

inline void ExpectRect(const UIRect& actual, const UIRect& expected, const char* what) {
    constexpr float kTol = 0.01f;
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.width, expected.width, kTol) << what;
    EXPECT_NEAR(actual.height, expected.height, kTol) << what;
}

class UIFixture : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        EngineTest::TearDown();
    }

    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        GameObject* go = scene.CreateObject(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // A node whose anchors and pivot sit at `anchor` of its parent.
    RectTransform* Node(const std::string& name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        GameObject* go = scene.CreateObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->Place(anchor, pos, size);
        return rt;
    }

    Button* MakeButton(const std::string& name, Component* parent, Vector2 pos, Vector2 size, int* clicks) {
        // The centre anchor makes pos an offset from the parent's middle, so {0, 0} centres the
        // button.
        RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, pos, size);
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<Button>();
        // The listener keeps the raw pointer, so the counter must outlive the last click. Pass
        // null for a button without a listener.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    static Vector2 CenterOf(const Component& c) { return c.GetComponent<RectTransform>()->GetScreenRect().center(); }

    void Tap(Vector2 at) {
        backend.ScriptTap(at);
        // Two frames carry the scripted tap through, so a caller can check its effect straight
        // away.
        backend.Step(scene, 2);
    }

    UISystem& ui() { return UISystem::For(scene); }

public:  // table-driven cases script touches through the fixture
    Scene scene;
    HeadlessBackend backend;
    // Points into scene, which owns the canvas; null until SetUp has run.
    Canvas* canvas = nullptr;
};

}  // namespace uitest
