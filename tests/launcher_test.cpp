// The installed murok command's game folder: where it is, and how the
// shipped demo files get into it without either side being overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tools/launcher/user_folder.h"

namespace fs = std::filesystem;

// An XDG folder counts only as an absolute path. Unset, empty or relative, it gives way to the
// default under the home folder, and a home that is unset or not absolute gives an empty string,
// meaning no folder.
TEST(UserGameFolder, XdgDataHomeWhenAbsoluteElseTheHomeDefault) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data", "/home/p", "/data/murok"},
      {nullptr, "/home/p", "/home/p/.local/share/murok"},
      {"", "/home/p", "/home/p/.local/share/murok"},
      {"relative/dir", "/home/p", "/home/p/.local/share/murok"},  // not absolute: ignored
      {nullptr, nullptr, ""},
      {nullptr, "home", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserGameFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(UserGameFolder, LinksTheShippedFilesAndKeepsWhatIsThere) {
  ScopedWorkDir dir;
  dir.WriteText("shipped/assets/map.dat", "demo map");
  dir.WriteText("shipped/assets/depot.dat", "demo depot");
  dir.WriteText("shipped/assets/sounds/a.wav", "sound");
  dir.WriteText("shipped/assets/textures/texturepack.bin", "pack");
  dir.WriteText("home/murok/assets/depot.dat", "the player's depot");
  // With a plain file in the way of the shipped textures folder, texturepack.bin has nowhere to
  // go. The call must skip it and still succeed.
  dir.WriteText("home/murok/assets/textures", "a file where the package has a folder");
  const std::string shipped = dir.path() + "/shipped", folder = dir.path() + "/home/murok";

  std::string error;
  ASSERT_TRUE(LinkShippedFiles(shipped, folder, &error)) << error;
  ASSERT_TRUE(LinkShippedFiles(shipped, folder, &error)) << error;  // the next start changes nothing
  EXPECT_TRUE(fs::is_symlink(folder + "/assets/map.dat"));
  // The link must hold the shipped file's own path, so the game reads the package's copy through
  // it.
  EXPECT_EQ(fs::read_symlink(folder + "/assets/map.dat"), shipped + "/assets/map.dat");
  EXPECT_TRUE(fs::is_symlink(folder + "/assets/sounds/a.wav"));
  EXPECT_FALSE(fs::is_symlink(folder + "/assets/depot.dat"));
  // The sizes tell the two depots apart: the player's text is 18 bytes, the shipped one 10.
  EXPECT_EQ(dir.ReadFile("home/murok/assets/depot.dat").size(), std::string("the player's depot").size());
  EXPECT_TRUE(fs::is_regular_file(folder + "/assets/textures"));
  EXPECT_EQ(dir.ReadFile("shipped/assets/depot.dat").size(), std::string("demo depot").size());

  // A package folder that does not exist is a failure, and the message must name the path.
  EXPECT_FALSE(LinkShippedFiles(dir.path() + "/missing", folder, &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}
