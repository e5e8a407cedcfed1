// The 16 texture slots a level is drawn with: the texture pack of the
// level's folder (assets/textures/texturepack.bin beside the level), or the
// game's generated textures where the pack has no image. Images are
// imported into slots, exported, and saved as the pack murok-texpack builds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelsrc/bmp_image.h"

namespace editor {

constexpr int kTextureSlots = 16;

class TextureSlots {
 public:
  // The game's generated textures, no pack.
  TextureSlots();

  // The pack for a level in levelFolder (its assets folder): the slots of
  // levelFolder/textures/texturepack.bin over the generated ones. A missing
  // pack is no error (the game uses its own textures then); a pack the game
  // would not load is, with the reason, and leaves the slots unchanged.
  bool LoadForLevelFolder(const std::string& levelFolder, std::string& error);
  static std::string PackPathFor(const std::string& levelFolder);
  // The same from a pack file; an empty path gives the generated textures.
  bool LoadPackFile(const std::string& packPath, std::string& error);

  const Image& Slot(int slot) const { return slots_[static_cast<size_t>(slot)]; }
  // The images the pack holds: slots 0 to PackCount() - 1 (0 for no pack).
  int PackCount() const { return packCount_; }
  bool Modified() const { return modified_; }
  // Changes with every import, for the preview link's texture generation.
  uint32_t Generation() const { return generation_; }

  // Puts a 128x128 image into a slot; the pack grows to hold the slot (the
  // slots between keep what the game would show). Refused with the reason
  // for another size.
  bool Import(int slot, const Image& image, std::string& error);
  // The same from a BMP file's bytes (the kinds murok-texpack reads).
  bool ImportBmp(int slot, const std::vector<uint8_t>& bmp, std::string& error);
  // A slot as a 24-bit BMP, the form murok-texpack dump writes.
  std::vector<uint8_t> ExportBmp(int slot) const;

  // The pack's bytes, exactly those of `murok-texpack build` given the
  // images of slots 0 to PackCount() - 1; empty when there is no pack.
  std::vector<uint8_t> PackBytes() const;
  // Writes the pack to path through a temporary file in the same folder,
  // creating the folder; a failure leaves the old file whole.
  bool SavePack(const std::string& path, std::string& error);

  // All 16 slots in the game's bank layout (16 x 128 x 128 texels), for the
  // preview link's texture area.
  std::vector<uint32_t> BankTexels() const;

 private:
  std::array<Image, kTextureSlots> slots_;
  int packCount_ = 0;
  bool modified_ = false;
  uint32_t generation_ = 0;
};

}  // namespace editor
