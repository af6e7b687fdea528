// The run scene carries the long-lived services, so a quick run reports its achievements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ShowcaseScene.h"
#include "flow/GameTypes.h"
#include "platform/Scene.h"
#include "services/ADSupport.h"
#include "services/GameServices.h"
#include "support/EngineTest.h"
#include "track/Coin.h"

namespace {
class ServicesInScenes : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
    }
    void TearDown() override {
        // The pool is dropped before the base class resets the profile and the catalogues, whereas
        // ResetGameState by itself would reach the pool only after them.
        game::Coin::coinPool.reset();
        GameTest::TearDown();
    }
};
}  // namespace

TEST_F(ServicesInScenes, TheRunSceneHoldsTheReporterAndTheAdvertSettings) {
    platform::Scene scene;
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(scene, "run", error)) << error;
    ASSERT_NE(game::GameServices::instance(), nullptr);
    ASSERT_NE(game::ADSupport::instance(), nullptr);
    // Both ends count as valid, so 0 and 99 pass. The null check above has to be fatal because
    // these two lines dereference the instance.
    EXPECT_GE(game::ADSupport::instance()->f, 0.0f);
    EXPECT_LE(game::ADSupport::instance()->f, 99.0f);
}
