/*
 * Builds parent chains and checks that the world positions, rotations, scales and matrices read
 * from a transform match what its ancestors hold now, however the chain was changed since the last
 * read. Reads and writes alternate, so a result kept from before a write shows up as a wrong
 * number. Later tests cover re-parenting, the change and hierarchy counts on a long chain, and the
 * destruction of a former parent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

constexpr float kEps = 1e-4f;

// A failure is reported at a line inside this helper, so `what` is the part of the message that
// tells which step of the test went wrong.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

class TransformCache : public cwtest::EngineTest {
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent)->transform();
    }
    Scene scene;
};

// Every way the game writes a transform: the local setters, read-modify-write, the world setters,
// and writes to an ancestor. Each read comes after a cached read of the old placement.
TEST_F(TransformCache, ReadsAfterAnyKindOfWriteSeeTheNewPlacement) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    mid.SetLocalPosition({0, 0, 1});
    leaf.SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.position(), {1, 0, 1}, "initial");

    root.SetLocalPosition({10, 0, 0});
    ExpectNear(leaf.position(), {11, 0, 1}, "root write");
    mid.SetLocalPosition(mid.localPosition() + Vector3(0, 2, 0));
    ExpectNear(leaf.position(), {11, 2, 1}, "parent read-modify-write");
    leaf.SetLocalPosition({1, 0, -1});
    ExpectNear(leaf.position(), {11, 2, 0}, "own write");
    // Scale acts on offsets below the root, not on the root's own position: the leaf's y offset of
    // 2 becomes 6, while x stays 10 + 1.
    root.SetLocalScale({1, 3, 1});
    ExpectNear(leaf.position(), {11, 6, 0}, "root scale component");
    ExpectNear(leaf.lossyScale(), {1, 3, 1}, "lossy scale");
    root.SetLocalScale(Vector3(1));
    root.SetLocalRotation(QuaternionEuler(0, 90, 0));
    // Mid's {0, 2, 1} plus the leaf's {1, 0, -1} puts the leaf at {1, 2, 0} in root space.
    ExpectNear(leaf.position(), root.TransformPoint({1, 2, 0}), "root rotation");
    ExpectNear(leaf.forward(), root.rotation() * kVectorForward, "rotation reaches the leaf");
    // A world position has to be converted through the rotated root before it is stored as a local
    // one; storing it directly would read back somewhere else.
    leaf.SetPosition({3, 4, 5});
    ExpectNear(leaf.position(), {3, 4, 5}, "world setter");
    ExpectNear(leaf.InverseTransformPoint(leaf.TransformPoint({0.5f, -2, 7})), {0.5f, -2, 7}, "round trip");
    const Matrix4 world = leaf.localToWorldMatrix();
    // Matrices are column-major, so index 3 is the translation column.
    ExpectNear(Vector3(world[3]), {3, 4, 5}, "matrix translation");
    ExpectNear(Vector3(leaf.worldToLocalMatrix() * Vector4(3, 4, 5, 1)), {0, 0, 0}, "inverse matrix");
}

TEST_F(TransformCache, ScaleAndRotationComposeDownTheChain) {
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(QuaternionEuler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    child.SetLocalRotation(QuaternionEuler(90, 0, 0));
    child.SetLocalScale({1, 3, 1});
    // Forward (z) turned 90 degrees about y points along +x, doubled by the parent's scale.
    ExpectNear(child.position(), {3, 2, 3}, "position");
    ExpectNear(child.lossyScale(), {2, 6, 2}, "lossy scale");
    const Quaternion expected = parent.localRotation() * child.localRotation();
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1 when
    // the two agree.
    EXPECT_NEAR(std::abs(glm::dot(child.rotation(), expected)), 1.0f, kEps);
    ExpectNear(child.TransformPoint({0, 1, 0}), Vector3(child.localToWorldMatrix() * Vector4(0, 1, 0, 1)),
               "point matches matrix");
    // Cancels the parent's 90 degrees: the child's z offset points along z again, doubled by
    // scale, giving 3 + 2 = 5.
    parent.Rotate({0, -90, 0});
    ExpectNear(child.position(), {1, 2, 5}, "Rotate on the parent");
}

TEST_F(TransformCache, ReparentingKeepsOrDropsTheWorldPlacement) {
    Transform& a = Make("A");
    Transform& b = Make("B");
    a.SetLocalPosition({10, 0, 0});
    b.SetLocalPosition({0, 5, 0});
    b.SetLocalRotation(QuaternionEuler(0, 180, 0));
    b.SetLocalScale(Vector3(2));
    Transform& child = Make("Child", &a);
    child.SetLocalPosition({1, 0, 0});
    ExpectNear(child.position(), {11, 0, 0}, "under A");

    // Keeping the world placement rewrites the local one. From B the child is at {11, -5, 0};
    // undoing the half turn and the scale of 2 gives local {-5.5, -2.5, 0} and local scale 0.5.
    child.SetParent(&b, true);
    ExpectNear(child.position(), {11, 0, 0}, "kept");
    ExpectNear(child.lossyScale(), {1, 1, 1}, "kept scale");
    child.SetParent(&a, false);
    const Vector3 local = child.localPosition();
    ExpectNear(child.position(), a.TransformPoint(local), "dropped: local values stay");
    child.SetParent(nullptr, false);
    ExpectNear(child.position(), local, "unparented");
    // The local values were computed for B, so the child lands on {11, 0, 0} again.
    child.SetParent(&b, false);
    ExpectNear(child.position(), b.TransformPoint(local), "under B");
}

TEST_F(TransformCache, DeepChainFollowsAnyLinkAndItsCountsMoveOnlyWhenSomethingMoved) {
    constexpr int kDepth = 300;
    std::vector<Transform*> chain{&Make("Link")};
    for (int i = 1; i < kDepth; ++i) {
        chain.push_back(&Make("Link", chain.back()));
        chain.back()->SetLocalPosition({0, 1, 0});
    }
    Transform& leaf = *chain.back();
    // The root sits at the origin and each of the other 299 links adds 1 to y.
    ExpectNear(leaf.position(), {0, kDepth - 1, 0}, "leaf");
    const std::uint64_t count = leaf.changeCount();
    const std::uint64_t hierarchy = leaf.hierarchyCount();
    EXPECT_EQ(leaf.changeCount(), count) << "nothing moved";
    chain[0]->SetLocalPosition({0, 0, 4});
    ExpectNear(leaf.position(), {0, kDepth - 1, 4}, "root moved");
    EXPECT_NE(leaf.changeCount(), count);
    EXPECT_EQ(leaf.hierarchyCount(), hierarchy) << "a move is not a re-parent";
    // Link 150 gives up its own step of 1, so the leaf drops from 299 to 298 and keeps the root's
    // z of 4.
    chain[kDepth / 2]->SetLocalPosition({0, 0, 0});
    ExpectNear(leaf.position(), {0, kDepth - 2, 4}, "middle link moved");
    // Writing back the same value is no move.
    const std::uint64_t settled = leaf.changeCount();
    chain[kDepth / 2]->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(leaf.changeCount(), settled);

    chain[kDepth / 2]->SetParent(nullptr, false);
    EXPECT_NE(leaf.hierarchyCount(), hierarchy);
    // Link 150 is now a root at the origin, with links 151 to 299 below it: 149 steps up, and no
    // z, since that came from the old root.
    ExpectNear(leaf.position(), {0, kDepth - 1 - kDepth / 2, 0}, "cut off from the top half");
}

TEST_F(TransformCache, ChildrenOfADestroyedParentAndANewParentInItsPlaceAreNotStale) {
    Transform& doomed = Make("Doomed");
    doomed.SetLocalPosition({5, 0, 0});
    Transform& child = Make("Child", &doomed);
    // Reads go through the grandchild, whose own parent never changes, so each change has to reach
    // it from two or more levels up.
    GameObject& grandchild = *scene.CreateObject("Grandchild", &child);
    ExpectNear(grandchild.transform().position(), {5, 0, 0}, "under the doomed parent");

    // Rescued before the parent goes; its placement is recomputed against the new chain.
    Transform& rescuer = Make("Rescuer");
    rescuer.SetLocalPosition({0, 0, -3});
    child.SetParent(&rescuer, false);
    scene.DestroyImmediate(&doomed.gameObject());
    ExpectNear(grandchild.transform().position(), {0, 0, -3}, "under the rescuer");

    // A fresh object may reuse the destroyed one's memory; the counts still tell them apart.
    const std::uint64_t before = grandchild.transform().changeCount();
    Transform& replacement = Make("Replacement");
    replacement.SetLocalPosition({7, 7, 7});
    child.SetParent(&replacement, false);
    EXPECT_NE(grandchild.transform().changeCount(), before);
    ExpectNear(grandchild.transform().position(), {7, 7, 7}, "under the replacement");
}

}  // namespace
