// The POSIX port rules: engine paths with '\' and any letter case, and the
// command line string the engine's parser reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/posix/posix_port.h"
#include "support/test_support.h"

namespace {

std::string ReadThrough(const char* enginePath) {
  PlatformHandle f = PlatformOpenFileForReading(enginePath);
  if (f == kNoHandle) return "<none>";
  char buf[64] = {};
  uint32_t got = 0;
  EXPECT_TRUE(PlatformReadFile(f, buf, sizeof buf - 1, &got));
  EXPECT_EQ(PlatformFileSize(f), got);
  PlatformCloseFile(f);
  return std::string(buf, got);
}

TEST(PosixPaths, BackslashesAndLetterCaseAreResolvedComponentByComponent) {
  ScopedWorkDir dir;
  dir.WriteText("Assets/Levels/Map2.DAT", "two");
  dir.WriteText("assets/map.dat", "one");
  dir.WriteText("Assets/sounds/x.wav", "wav");
  const struct {
    const char* path;
    const char* content;
  } cases[] = {
      {"assets\\map.dat", "one"},           // as written
      {"ASSETS\\MAP.DAT", "one"},           // "Assets" matches first but holds no map.dat
      {"assets\\levels\\map2.dat", "two"},  // a folder only in the other spelling
      {"Assets/Levels/Map2.DAT", "two"},
      {"assets\\\\levels\\map2.dat", "two"},  // doubled separator
      {"assets\\sounds\\X.WAV", "wav"},
      {"assets\\missing.dat", "<none>"},
      {"assets", "<none>"},  // a folder is not a file
      {"", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadThrough(c.path), c.content) << c.path;
}

TEST(PosixPaths, NewFilesAreCreatedAsWrittenAndReplaceTheFileOfAnySpelling) {
  ScopedWorkDir dir;
  dir.WriteText("Shots/Screenshot.BMP", "old");
  auto create = [](const char* path, const char* text) {
    PlatformHandle f = PlatformCreateNewFile(path);
    ASSERT_NE(f, kNoHandle) << path;
    uint32_t done = 0;
    EXPECT_TRUE(PlatformWriteFile(f, text, static_cast<uint32_t>(std::strlen(text)), &done));
    EXPECT_EQ(done, std::strlen(text));
    PlatformCloseFile(f);
  };
  create("shots\\new.tmp", "new");
  EXPECT_EQ(PlatformCreateNewFile("shots\\new.tmp"), kNoHandle);  // it exists now
  EXPECT_TRUE(PlatformReplaceFile("shots\\new.tmp", "shots\\screenshot.bmp"));
  EXPECT_EQ(dir.ReadFile("Shots/Screenshot.BMP"), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Shots/new.tmp"));
  create("shots\\other.bmp", "x");
  EXPECT_EQ(dir.ReadFile("Shots/other.bmp").size(), 1u);
  EXPECT_TRUE(PlatformDeleteFile("SHOTS\\OTHER.BMP"));
  EXPECT_FALSE(PlatformDeleteFile("shots\\other.bmp"));
  EXPECT_FALSE(PlatformDeleteFile("shots"));  // never a folder
  EXPECT_EQ(PlatformCreateNewFile("nofolder\\f.bmp"), kNoHandle);
}

TEST(PosixPaths, LinksThatFoldIntoTheirOwnFolderCostOneSearchPerComponent) {
  // assets/x -> . and assets/X -> .: every spelling of x\x\...\x leads to
  // the same folder. Trying each spelling anew would take 2^depth searches.
  ScopedWorkDir dir;
  dir.WriteText("assets/real.dat", "deep");
  std::filesystem::create_directory_symlink(".", dir.path() + "/assets/x");
  std::filesystem::create_directory_symlink(".", dir.path() + "/assets/X");
  std::string path = "assets";  // 30 links: the kernel follows at most 40 in one path
  for (int i = 0; i < 30; ++i) path += "\\x";
  EXPECT_EQ(ReadThrough((path + "\\none.dat").c_str()), "<none>");
  EXPECT_EQ(ReadThrough((path + "\\REAL.DAT").c_str()), "deep");
  std::string mixed = "assets";
  for (int i = 0; i < 30; ++i) mixed += i % 3 ? "\\X" : "\\x";
  EXPECT_EQ(ReadThrough((mixed + "\\Real.dat").c_str()), "deep");
}

TEST(PosixCommandLine, ArgumentsWithBlanksAreQuotedForTheEnginesParser) {
  EXPECT_EQ(PosixBuildCommandLine("murok", {}), "murok");
  EXPECT_EQ(PosixBuildCommandLine("murok", {"maps\\a.dat", "adventure"}), "murok maps\\a.dat adventure");
  EXPECT_EQ(PosixBuildCommandLine("/opt/my games/murok", {"my level.dat", "tab\there", ""}),
            "\"/opt/my games/murok\" \"my level.dat\" \"tab\there\" \"\"");

  // The engine's own parser sees the argument whole, without the quotes.
  static std::string line;
  line = PosixBuildCommandLine("/opt/my games/murok", {"my level.dat", "noweapons"});
  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine(line.c_str());
  ParseCommandLine();
  EXPECT_STREQ(gEngine.LaunchLevelPath, "my level.dat");
  EXPECT_EQ(gEngine.settings.weaponsEnabled, 0);
}

}  // namespace
