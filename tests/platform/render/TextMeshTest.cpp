// Text in the world: strokes laid out centred on the object, handed to its renderer, rebuilt when
// the text changes and warned about when it holds characters the glyph set lacks.
#include <gtest/gtest.h>

#include <memory>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/EngineTest.h"

namespace {

using namespace platform;

class TextMeshTest : public cwtest::EngineTest {
protected:
    TextMesh* Label(const char* text) {
        GameObject* o = scene.CreateObject("Label");
        renderer = o->AddComponent<MeshRenderer>();
        TextMesh* label = o->AddComponent<TextMesh>();
        label->SetText(text);
        return label;
    }
    Scene scene;
    MeshRenderer* renderer = nullptr;
};

TEST_F(TextMeshTest, TextIsCentredOnItsObjectAndShownByTheRenderer) {
    TextMesh* label = Label("7 + 5 = ?");
    ASSERT_NE(label->mesh(), nullptr);
    EXPECT_EQ(renderer->mesh, label->mesh());
    const Mesh& mesh = *label->mesh();
    EXPECT_FALSE(mesh.vertices.empty());
    EXPECT_NEAR(mesh.boundsMin.x, -mesh.boundsMax.x, 1e-4f);
    EXPECT_NEAR(mesh.boundsMin.y, -mesh.boundsMax.y, 1e-4f);
    // The glyphs stand characterSize tall; stroke ends overhang by less than a line width.
    const float stroke = label->strokeWidth * label->characterSize;
    EXPECT_GE(mesh.boundsMax.y, label->characterSize * 0.5f);
    EXPECT_LE(mesh.boundsMax.y, label->characterSize * 0.5f + stroke);
}

TEST_F(TextMeshTest, ANewTextRebuildsAndMissingGlyphsAreWarnedAbout) {
    TextMesh* label = Label("1");
    const std::shared_ptr<const Mesh> one = label->mesh();
    label->SetText("1");
    EXPECT_EQ(label->mesh(), one) << "the same text keeps its mesh";
    label->SetText("-12");
    EXPECT_NE(label->mesh(), one);
    EXPECT_EQ(renderer->mesh, label->mesh());
    EXPECT_GT(label->mesh()->boundsMax.x, one->boundsMax.x);

    LogCapture log;
    label->SetText("1x1");
    EXPECT_EQ(log.CountContaining("characters the world font lacks"), 1u);
    EXPECT_EQ(label->text(), "1x1");
    // The unknown character leaves a gap: only the two ones are drawn, wider apart than in "11".
    const std::shared_ptr<const Mesh> ones =
        TextMesh::Build("11", label->characterSize, label->strokeWidth, label->depth);
    EXPECT_EQ(label->mesh()->vertices.size(), ones->vertices.size());
    EXPECT_GT(label->mesh()->boundsMax.x, ones->boundsMax.x);
}

}  // namespace
