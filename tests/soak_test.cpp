// The short soak: 20,000 headless frames of the demo episode with random,
// seeded input, each frame checked by murok-soak (no heap allocation after
// start-up, the player inside the grid, the counters within their ranges;
// under the sanitizer build also no sanitizer report). scripts/soak.sh runs
// the long one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_process.h"
#include "support/test_support.h"

#ifdef MUROK_SOAK_EXE

TEST(Soak, TwentyThousandFramesOfTheDemoEpisode) {
  const std::filesystem::path assets = std::filesystem::path(MUROK_DEMO_GAME_DIR) / "assets";
  if (!std::filesystem::exists(assets / "map.dat")) GTEST_SKIP() << "the demo episode is not built";
  ScopedWorkDir dir;
  std::filesystem::copy(assets, std::filesystem::path(dir.path()) / "assets",
                        std::filesystem::copy_options::recursive);
  ProcessResult r = RunProcess(MUROK_SOAK_EXE, {"--frames", "20000", "--seed", "7", "--dir", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("20000 frames passed"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" 0 level changes"), std::string::npos) << "no portal was used: " << r.out;
}

#endif
