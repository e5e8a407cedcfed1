/*
 * Holds the editable set of texture slots and moves it between generated textures, pack files, BMP
 * images and the flat bank. The constructor fills each slot, and loading or importing then
 * replaces some of them, so a slot is never without an image. packCount_ marks how many leading
 * slots belong to the pack and so what gets saved, while generation_ tells users of the texels
 * that they changed.
 */
#include "editor/core/texture_slots.h"

#include <filesystem>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "editor/core/level_files.h"
#include "tools/level/file_io.h"
#include "tools/texpack/texture_pack.h"
#include "world/textures.h"

namespace fs = std::filesystem;

namespace editor {

TextureSlots::TextureSlots() {
  // The engine draws its textures into its own bank; they are copied out.
  UseGeneratedTextures();
  for (int s = 0; s < kTextureSlots; ++s) {
    Image& image = slots_[static_cast<size_t>(s)];
    image = Image(kTextureSide, kTextureSide);
    image.pixels.assign(gEngine.textures.slots[s], gEngine.textures.slots[s] + kTextureTexels);
  }
}

std::string TextureSlots::PackPathFor(const std::string& levelFolder) {
  return (fs::path(levelFolder) / "textures" / "texturepack.bin").string();
}

bool TextureSlots::LoadForLevelFolder(const std::string& levelFolder, std::string& error) {
  const std::string path = PackPathFor(levelFolder);
  std::error_code ec;
  return LoadPackFile(fs::exists(path, ec) ? path : "", error);
}

bool TextureSlots::LoadPackFile(const std::string& path, std::string& error) {
  TextureSlots fresh;
  // Carries the count on, since a fresh object starts at 0 and a reload could otherwise repeat an
  // earlier number. Work happens on fresh, so a failing return leaves this object as it was.
  fresh.generation_ = generation_ + 1;
  if (path.empty()) {
    *this = std::move(fresh);
    return true;
  }
  std::vector<uint8_t> bytes;
  std::vector<Image> textures;
  if (std::string why; ReadInputFile(path, kMaxTexturePackBytes, bytes, why) != ReadOutcome::kRead) {
    error = path + ": " + why;
    return false;
  }
  if (!DecodeTexturePack(bytes, textures, error)) {
    error = path + ": " + error;
    return false;
  }
  // Slots after the last pack image keep the generated textures from the constructor.
  for (size_t s = 0; s < textures.size(); ++s) fresh.slots_[s] = std::move(textures[s]);
  fresh.packCount_ = static_cast<int>(textures.size());
  *this = std::move(fresh);
  return true;
}

bool TextureSlots::Import(int slot, const Image& image, std::string& error) {
  if (slot < 0 || slot >= kTextureSlots) {
    error = "no texture slot " + std::to_string(slot);
    return false;
  }
  if (std::string problem = TextureImageProblem(image); !problem.empty()) {
    error = problem;
    return false;
  }
  slots_[static_cast<size_t>(slot)] = image;
  // Importing into slot 5 of a two-image pack makes the count 6, and slots 2 to 4 are then saved
  // with the images they hold now. Importing into slot 1 leaves the count at 2.
  if (packCount_ < slot + 1) packCount_ = slot + 1;
  modified_ = true;
  ++generation_;
  return true;
}

bool TextureSlots::ImportBmp(int slot, const std::vector<uint8_t>& bmp, std::string& error) {
  Image image;
  if (!DecodeBmp(bmp, image, error)) return false;
  return Import(slot, image, error);
}

std::vector<uint8_t> TextureSlots::ExportBmp(int slot) const {
  Image image = slots_[static_cast<size_t>(slot)];
  // Clears the top byte of the copy, leaving 24 bits of colour; the slot itself is not changed.
  for (uint32_t& c : image.pixels) c &= 0xFFFFFF;
  return EncodeBmp24(image);
}

std::vector<uint8_t> TextureSlots::PackBytes() const {
  if (packCount_ == 0) return {};
  return EncodeTexturePack(std::vector<Image>(slots_.begin(), slots_.begin() + packCount_));
}

bool TextureSlots::SavePack(const std::string& path, std::string& error) {
  if (packCount_ == 0) {
    error = "no texture has been imported: the game's own textures need no pack";
    return false;
  }
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  // create_directories also returns false for a folder that already exists, so only ec tells a
  // real failure.
  if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
    error = "cannot create the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  if (!WriteFileReplacing(path, PackBytes(), error)) return false;
  // Reached only after a successful write, so a failed save still counts as modified.
  modified_ = false;
  return true;
}

// Slots follow one another without gaps, so slot s starts at texel s * kTextureTexels.
std::vector<uint32_t> TextureSlots::BankTexels() const {
  std::vector<uint32_t> texels;
  texels.reserve(static_cast<size_t>(kTextureSlots) * kTextureTexels);
  for (const Image& image : slots_) texels.insert(texels.end(), image.pixels.begin(), image.pixels.end());
  return texels;
}

}  // namespace editor
