// The example at the top of tests/harness/Harness.h, line for line: keep the two alike.

#include <gtest/gtest.h>

#include "Script/Move.h"
#include "Script/Parameters.h"
#include "platform/data/Preferences.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

namespace {

TEST(HarnessExample, HoldingTheRunButtonTiltsTheHelicopter) {
    rb::MemoryPreferences prefs;
    rb::Harness h;
    rb::Preferences::Use(prefs);
    RegisterScenes();
    Parameters::selectedLevel = 1;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    h.Press(kRunButtonPath);
    h.Seconds(2);
    h.Release(kRunButtonPath);
    EXPECT_GT(h.Get<Move>("Accrocco")->state().angleTilt, 0);
}

}  // namespace
