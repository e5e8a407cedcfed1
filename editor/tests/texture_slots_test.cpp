// The texture browser's model: the slots of a level folder's pack or the
// generated textures, import, export and the pack murok-texpack builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/texture_slots.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "tools/texpack/texture_pack.h"

namespace {

using namespace editor;

Image Pattern(int seed, int side = 128) {
  Image image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.At(x, y) = static_cast<uint32_t>((x * seed) & 0xFF) << 16 | (y & 0xFF) << 8 | seed;
  return image;
}

TEST(TextureSlots, WithoutAPackTheSlotsAreTheGeneratedTextures) {
  ScopedWorkDir dir;
  TextureSlots slots;
  std::string error;
  ASSERT_TRUE(slots.LoadForLevelFolder(dir.path() + "/assets", error)) << error;
  EXPECT_EQ(slots.PackCount(), 0);
  EXPECT_EQ(slots.Slot(1).pixels[258], 0x852215u);     // brick
  EXPECT_EQ(slots.Slot(0).pixels[8256], 0u);          // slot 0 stays black
  EXPECT_EQ(slots.Slot(13).pixels[0], 0xFF00FFu);    // an empty sprite slot
  EXPECT_TRUE(slots.PackBytes().empty());
  EXPECT_FALSE(slots.SavePack(dir.path() + "/x.bin", error));
  EXPECT_EQ(slots.BankTexels().size(), 16u * 128 * 128);
}

TEST(TextureSlots, ThePackOfTheLevelFolderReplacesItsSlots) {
  ScopedWorkDir dir;
  dir.WriteFile("assets/textures/texturepack.bin", EncodeTexturePack({Pattern(3), Pattern(5)}));
  TextureSlots slots;
  std::string error;
  ASSERT_TRUE(slots.LoadForLevelFolder(dir.path() + "/assets", error)) << error;
  EXPECT_EQ(slots.PackCount(), 2);
  EXPECT_EQ(slots.Slot(1).pixels, Pattern(5).pixels);
  EXPECT_EQ(slots.Slot(2).pixels[0], TextureSlots().Slot(2).pixels[0]);  // beyond the pack: generated

  // A pack the game would not load is refused and the slots stay.
  std::vector<uint8_t> bad = EncodeTexturePack({Pattern(7)});
  bad.pop_back();
  dir.WriteFile("assets/textures/texturepack.bin", bad);
  EXPECT_FALSE(slots.LoadForLevelFolder(dir.path() + "/assets", error));
  EXPECT_NE(error.find("the file is 65543 bytes, 1 textures need 65544"), std::string::npos) << error;
  EXPECT_EQ(slots.PackCount(), 2);
}

TEST(TextureSlots, ImportRefusesOtherSizesAndGrowsThePackToTheSlot) {
  TextureSlots slots;
  std::string error;
  const uint32_t generation = slots.Generation();
  EXPECT_FALSE(slots.Import(4, Pattern(1, 64), error));
  EXPECT_EQ(error, "the image is 64x64, textures must be 128x128");
  EXPECT_FALSE(slots.ImportBmp(4, {1, 2, 3}, error));
  EXPECT_FALSE(slots.Import(16, Pattern(1), error));
  EXPECT_EQ(slots.PackCount(), 0);
  EXPECT_FALSE(slots.Modified());
  ASSERT_TRUE(slots.Import(4, Pattern(9), error)) << error;
  EXPECT_EQ(slots.PackCount(), 5);
  EXPECT_TRUE(slots.Modified());
  EXPECT_NE(slots.Generation(), generation);
  EXPECT_EQ(slots.BankTexels()[4 * 16384 + 129], Pattern(9).pixels[129]);
}

#ifdef MUROK_TEXPACK_EXE
// A texture imported and saved gives the bytes murok-texpack builds from the
// same images: the imported one in its slot, the slots before it as exported.
TEST(TextureSlots, SavedPackIsTheOneMurokTexpackBuilds) {
  ScopedWorkDir dir;
  TextureSlots slots;
  std::string error;
  Image imported = Pattern(11);
  imported.At(0, 0) = 0xFF00FF;
  dir.WriteFile("import.bmp", EncodeBmp24(imported));
  ASSERT_TRUE(slots.ImportBmp(2, dir.ReadFile("import.bmp"), error)) << error;
  dir.WriteFile("slot0.bmp", slots.ExportBmp(0));
  dir.WriteFile("slot1.bmp", slots.ExportBmp(1));
  const std::string saved = dir.path() + "/assets/textures/texturepack.bin";
  ASSERT_TRUE(slots.SavePack(saved, error)) << error;
  EXPECT_FALSE(slots.Modified());
  ProcessResult r = RunProcess(MUROK_TEXPACK_EXE, {"build", "slot0.bmp", "slot1.bmp", "import.bmp",
                                                   "-o", "expected.bin"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.ReadFile("assets/textures/texturepack.bin"), dir.ReadFile("expected.bin"));
  EXPECT_FALSE(std::filesystem::exists(saved + ".saving"));

  // A folder that cannot be written leaves the old pack whole.
  std::filesystem::permissions(dir.path() + "/assets/textures", std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::owner_exec);
  if (!std::filesystem::exists(dir.path() + "/assets/textures/probe")) {
    ASSERT_TRUE(slots.Import(3, Pattern(2), error));
    std::FILE* probe = std::fopen((dir.path() + "/assets/textures/probe").c_str(), "wb");
    if (probe == nullptr) {  // not root: the folder really is read-only
      EXPECT_FALSE(slots.SavePack(saved, error));
      EXPECT_NE(error.find("cannot save"), std::string::npos) << error;
      EXPECT_EQ(dir.ReadFile("assets/textures/texturepack.bin"), dir.ReadFile("expected.bin"));
    } else {
      std::fclose(probe);
    }
  }
  std::filesystem::permissions(dir.path() + "/assets/textures", std::filesystem::perms::owner_all);
}
#endif

}  // namespace
