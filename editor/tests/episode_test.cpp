// Episodes: the level files of a folder, the names a portal can take and
// finding a target whose letter case differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/episode.h"
#include "support/test_support.h"

namespace {

using namespace editor;

TEST(Episode, LevelFilesPortalTargetsAndCaseInsensitiveLookup) {
  ScopedWorkDir dir;
  for (const char* name : {"b.dat", "A.DAT", "notes.txt", "src.lvl", "c.dat.bak", "_testplay-1-1.dat",
                           "a name that is far too long for a portal.dat"})
    dir.WriteText(std::string("assets/") + name, "x");
  dir.WriteText("assets/sub.dat/inner.dat", "x");  // a folder is no level
  const std::string folder = dir.path() + "/assets";
  EXPECT_EQ(LevelFilesOf(folder), (std::vector<std::string>{"a name that is far too long for a portal.dat", "A.DAT",
                                                            "b.dat", "src.lvl"}));
  EXPECT_EQ(PortalTargetsOf(folder), (std::vector<std::string>{"A.DAT", "b.dat"}));
  EXPECT_EQ(FindLevelFile(folder, "a.dat"), folder + "/A.DAT");
  EXPECT_EQ(FindLevelFile(folder, "b.dat"), folder + "/b.dat");
  EXPECT_EQ(FindLevelFile(folder, "missing.dat"), "");
  EXPECT_EQ(FindLevelFile(folder, "../assets/b.dat"), "");
  EXPECT_TRUE(IsPortalTargetName("next.dat"));
  EXPECT_FALSE(IsPortalTargetName(".dat"));
  EXPECT_FALSE(IsPortalTargetName("a:b.dat"));
  EXPECT_TRUE(LevelFilesOf(dir.path() + "/none").empty());
}

}  // namespace
