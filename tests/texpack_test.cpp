// murok-texpack: images of the common BMP kinds into the game's texture pack,
// the pack as the engine loads it, the dump back to images, and the errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "world/textures.h"

#ifdef MUROK_TEXPACK_EXE

namespace {

// No working directory is passed, so the tool runs in the test's ScopedWorkDir and relative names
// mean the same file on both sides.
ProcessResult Texpack(const std::vector<std::string>& args) {
  return RunProcess(MUROK_TEXPACK_EXE, args);
}

// Appends the low bytes of v, lowest first, as BMP fields are stored: Put(b, 0x1234, 2) adds 34
// 12.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The colour of texel (x, y) of test image n: distinct per image and texel,
// with magenta in one corner.
uint32_t Colour(int n, int x, int y) {
  if (x < 4 && y < 4) return 0xFF00FF;
  // Image 1 at (10, 3) gives red 20 + 16 = 0x24, green 6 and blue 10 ^ 3 = 9, so 0x240609. A
  // swapped axis, channel or image therefore shows up as a wrong value.
  return static_cast<uint32_t>(((x * 2 + n * 16) & 0xFF) << 16 | ((y * 2) & 0xFF) << 8 | ((x ^ y) & 0xFF));
}

// bits 24 or 32 (BI_RGB, or BI_BITFIELDS with alpha when bitfields is set), or 8 (a palette of grey levels).
std::vector<uint8_t> Bmp(int n, int width, int height, int bits, bool topDown, bool bitfields = false) {
  // BMP rows are padded to a multiple of 4 bytes: 128 pixels of 24 bits take 3072 bits, which is
  // 96 words or 384 bytes.
  const uint32_t stride = ((width * bits + 31) / 32) * 4;
  const uint32_t palette = bits == 8 ? 1024 : 0, masks = bitfields ? 16 : 0;
  // The pixels follow the 14-byte file header, the 40-byte info header, and the palette or masks:
  // they start at 54 for plain images, 1078 for 8 bits and 70 with bitfields.
  const uint32_t offset = 54 + palette + masks;
  std::vector<uint8_t> b = {'B', 'M'};
  Put(b, offset + stride * height, 4);
  Put(b, 0, 4);
  Put(b, offset, 4);
  Put(b, 40, 4);
  Put(b, static_cast<uint32_t>(width), 4);
  // A negative height is how BMP marks rows stored from the top down.
  Put(b, static_cast<uint32_t>(topDown ? -height : height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<uint32_t>(bits), 2);
  Put(b, bitfields ? 3 : 0, 4);
  Put(b, stride * height, 4);
  for (int i = 0; i < 4; ++i) Put(b, 0, 4);
  if (bitfields) {
    Put(b, 0x00FF0000, 4);
    Put(b, 0x0000FF00, 4);
    Put(b, 0x000000FF, 4);
    Put(b, 0xFF000000, 4);
  }
  for (uint32_t i = 0; i < palette / 4; ++i) Put(b, i * 0x010101, 4);
  for (int row = 0; row < height; ++row) {
    // The file row is turned into the image row here, so both row orders describe the same
    // picture.
    const int y = topDown ? row : height - 1 - row;
    const size_t start = b.size();
    for (int x = 0; x < width; ++x) {
      const uint32_t c = Colour(n, x, y);
      // An 8-bit pixel keeps only the blue byte, as an index into the grey palette. The magenta
      // corner thus becomes index 0xFF, which is white.
      if (bits == 8) b.push_back(static_cast<uint8_t>(c));
      else Put(b, bits == 32 ? c | 0xFF000000 : c, bits / 8);
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

uint32_t Expected(int n, int x, int y, int bits) {
  const uint32_t c = Colour(n, x, y);
  // Mirrors what Bmp stores: for 8 bits, index 9 reads back as 0x090909; for the others the colour
  // comes back without the top byte.
  return bits == 8 ? (c & 0xFF) * 0x010101 : c;
}

TEST(Texpack, PacksEveryBmpKindInOrderAndTheGameLoadsIt) {
  ScopedWorkDir dir;
  struct Kind {
    int bits;
    bool topDown, bitfields;
  };
  const Kind kinds[] = {{24, false, false}, {24, true, false}, {32, false, false}, {32, true, true}, {8, false, false}};
  std::vector<std::string> args = {"build"};
  for (int n = 0; n < 5; ++n) {
    const std::string name = "img" + std::to_string(n) + ".bmp";
    dir.WriteFile(name, Bmp(n, 128, 128, kinds[n].bits, kinds[n].topDown, kinds[n].bitfields));
    args.push_back(name);
  }
  args.insert(args.end(), {"-o", "assets/textures/texturepack.bin"});
  // Writing this empty file creates the output folder before the tool runs.
  dir.WriteFile("assets/textures/.keep", {});
  ProcessResult r = Texpack(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<uint8_t> pack = dir.ReadFile("assets/textures/texturepack.bin");
  // An 8-byte header, then 128 x 128 texels of 4 bytes, 65536 bytes for each image.
  ASSERT_EQ(pack.size(), 8u + 5 * 65536);
  EXPECT_EQ(std::vector<uint8_t>(pack.begin(), pack.begin() + 8), (std::vector<uint8_t>{'M', 'R', 'T', 'X', 1, 0, 5, 0}));

  BootEngineForTest();
  // Taken before the pack is loaded, to show below that slot 5, the first one past the five
  // images, is left alone.
  const uint32_t slot5 = gEngine.textures.slots[5][1000];
  UseTexturePack();
  for (int n = 0; n < 5; ++n)
    for (int y = 0; y < 128; y += 7)
      for (int x = 0; x < 128; x += 5)
        ASSERT_EQ(gEngine.textures.slots[n][y * 128 + x], Expected(n, x, y, kinds[n].bits))
            << "image " << n << " x " << x << " y " << y;
  EXPECT_EQ(gEngine.textures.slots[2][0], kTransparentTexel);  // alpha dropped, magenta kept
  EXPECT_EQ(gEngine.textures.slots[5][1000], slot5);            // slots after the pack stay

  // Dumped images pack again into the same bytes.
  ASSERT_EQ(Texpack({"dump", "assets/textures/texturepack.bin", "-o", "out"}).exitCode, 0);
  std::vector<std::string> again = {"build"};
  // The names are listed in slot order, because the order of the arguments decides the order in
  // the pack.
  for (int n = 0; n < 5; ++n) again.push_back("out/texture0" + std::to_string(n) + ".bmp");
  again.insert(again.end(), {"-o", "again.bin"});
  ASSERT_EQ(Texpack(again).exitCode, 0);
  EXPECT_EQ(dir.ReadFile("again.bin"), pack);
}

TEST(Texpack, RejectsWrongSizesUnreadableFilesAndTooManyImages) {
  ScopedWorkDir dir;
  dir.WriteFile("ok.bmp", Bmp(0, 128, 128, 24, false));
  dir.WriteFile("small.bmp", Bmp(0, 64, 128, 24, false));
  dir.WriteFile("text.bmp", {'h', 'e', 'l', 'l', 'o'});
  std::vector<uint8_t> rle = Bmp(0, 128, 128, 24, false);
  // Offset 30 is the compression field: 14 bytes of file header plus 16 into the info header.
  rle[30] = 1;  // BI_RLE8
  dir.WriteFile("rle.bmp", rle);
  struct Case {
    std::vector<std::string> inputs;
    std::string message;
  };
  const Case cases[] = {
      {{"ok.bmp", "small.bmp"}, "small.bmp: the image is 64x128, textures must be 128x128"},
      {{"missing.bmp"}, "missing.bmp: cannot read the file"},
      {{"text.bmp"}, "text.bmp: not a BMP image"},
      {{"rle.bmp"}, "rle.bmp: compressed BMP images are not supported"},
      {std::vector<std::string>(17, "ok.bmp"), "a pack holds at most 16 textures, 17 images given"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    args.insert(args.end(), {"-o", "pack.bin"});
    ProcessResult r = Texpack(args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // ReadFile returns no bytes for a missing file, so this also holds when pack.bin was never
  // created.
  EXPECT_EQ(dir.ReadFile("pack.bin").size(), 0u);  // nothing written on any error

  std::vector<std::string> sixteen = {"build"};
  for (int i = 0; i < 16; ++i) sixteen.push_back("ok.bmp");
  sixteen.insert(sixteen.end(), {"-o", "pack.bin"});
  ASSERT_EQ(Texpack(sixteen).exitCode, 0);
  std::vector<uint8_t> pack = dir.ReadFile("pack.bin");
  EXPECT_EQ(pack.size(), 8u + 16 * 65536);
  // One byte less than the 8 + 16 * 65536 = 1048584 that the header's 16 textures call for.
  pack.pop_back();
  dir.WriteFile("short.bin", pack);
  ProcessResult shortPack = Texpack({"dump", "short.bin", "-o", "out"});
  EXPECT_EQ(shortPack.exitCode, 1);
  EXPECT_NE(shortPack.err.find("16 textures need 1048584"), std::string::npos) << shortPack.err;

  // Mistakes on the command line exit with 2, while bad input files exit with 1.
  EXPECT_EQ(Texpack({"build", "ok.bmp"}).exitCode, 2);  // no -o
  EXPECT_EQ(Texpack({"pack", "ok.bmp", "-o", "x"}).exitCode, 2);
  ProcessResult help = Texpack({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind with position 0 matches only at the very start of the output.
  EXPECT_EQ(help.out.rfind("usage: murok-texpack build", 0), 0u);
}

}  // namespace

#endif  // MUROK_TEXPACK_EXE
