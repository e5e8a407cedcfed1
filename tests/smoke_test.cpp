/*
 * Checks that ResetEngineState puts the shared gEngine into its initial state by sampling five
 * fields.
 */
#include <gtest/gtest.h>

#include "app/engine_state.h"

TEST(EngineState, StartsWithInitialValues) {
  ResetEngineState();
  EXPECT_EQ(gEngine.shell.running, 1);
  EXPECT_EQ(gEngine.player.x, 160);
  EXPECT_EQ(gEngine.scene.subtitle, -1);
  EXPECT_EQ(gEngine.transition.lastCell, -1);
  EXPECT_STREQ(gEngine.scene.soundPrefix, "assets\\sounds\\");
}
