// What the editor reads (the level, the texture pack of its folder, the
// other levels of the episode) is opened like the game opens its files: a
// FIFO, a folder, a socket or a device is refused at once, and a file
// larger than its format allows is refused before it is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/core/episode.h"
#include "editor/core/level_files.h"
#include "editor/core/texture_bank.h"
#include "editor/core/texture_slots.h"
#include "editor_test_support.h"
#include "support/test_support.h"

namespace {
using namespace editor;
using editor_test::TempDir;
namespace fs = std::filesystem;

enum class Kind { kFifo, kFolder, kSocket, kLinkToDevZero, kHuge };
const struct {
  Kind kind;
  const char* name;
  const char* says;
} kKinds[] = {
    {Kind::kFifo, "FIFO", "not a regular file"},
    {Kind::kFolder, "folder", "not a regular file"},
    {Kind::kSocket, "socket", "not a regular file"},
    {Kind::kLinkToDevZero, "link to /dev/zero", "not a regular file"},
    {Kind::kHuge, "2 GiB sparse file", "is larger than"},
};

void Make(Kind kind, const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  switch (kind) {
    case Kind::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::kFolder:
      fs::create_directory(path);
      break;
    case Kind::kSocket:
      ASSERT_TRUE(MakeListeningSocket(path));
      break;
    case Kind::kLinkToDevZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Kind::kHuge:
      std::fclose(std::fopen(path.c_str(), "wb"));
      ASSERT_EQ(truncate(path.c_str(), 2ll << 30), 0);
      break;
  }
}

TEST(HostileReads, LevelsThatAreNoRegularFileOrTooLargeAreRefusedWithTheReason) {
  for (const auto& k : kKinds) {
    for (const char* name : {"x.dat", "x.lvl"}) {
      SCOPED_TRACE(std::string(k.name) + " as " + name);
      TempDir dir;  // short: a socket's name must fit in 108 bytes
      const std::string path = dir.File(name);
      Make(k.kind, path);
      LevelData level = NewLevelData();
      level.startX = 12345;
      std::string error;
      EXPECT_FALSE(OpenLevelFile(path, level, error));
      EXPECT_NE(error.find(k.says), std::string::npos) << error;
      EXPECT_EQ(level.startX, 12345u);  // untouched
      std::vector<uint8_t> bytes;
      EXPECT_FALSE(ReadLevelBytes(path, bytes));
    }
  }
}

TEST(HostileReads, ATexturePackThatIsNoRegularFileOrTooLargeIsRefused) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string pack = TextureSlots::PackPathFor(dir.path().string());
    Make(k.kind, pack);
    TextureSlots slots;
    std::string error;
    EXPECT_FALSE(slots.LoadForLevelFolder(dir.path().string(), error));
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(BuildTextureBank(pack, error).size(), 16u * 128 * 128);  // the generated textures
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
  }
}

}  // namespace
