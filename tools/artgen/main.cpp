// murok-artgen DIR: draws the demo episode's 16 textures as DIR/textureNN.bmp
// for murok-texpack (and with --icons the application icons, icons.cpp). A pack of N textures replaces slots 0..N-1, so the demo
// pack holds all 16: the engine's own procedural walls and sprites for the
// slots it draws, and new sprite art where the engine leaves a slot empty
// (6 key, 13 enemy, 14 medkit, 15 ammunition box), on magenta.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "murok_version.h"
#include "tools/artgen/icons.h"
#include "tools/artgen/png_file.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/bmp_image.h"
#include "world/textures.h"

namespace {

constexpr uint32_t kClear = 0xFF00FF;

struct Art {
  Image im{128, 128, kClear};

  void Rect(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (x >= 0 && y >= 0 && x < 128 && y < 128) im.At(x, y) = c;
  }
  // Ellipse test in integers: ((x-cx)/rx)^2 + ((y-cy)/ry)^2 <= 1.
  static bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
    long dx = x - cx, dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx < static_cast<long>(rx) * rx * ry * ry;
  }
  void Ellipse(int cx, int cy, int rx, int ry, uint32_t c) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x)
        if (x >= 0 && y >= 0 && x < 128 && y < 128 && InEllipse(x, y, cx, cy, rx, ry)) im.At(x, y) = c;
  }
};

uint32_t Scale(uint32_t c, int percent) {
  auto ch = [&](int shift) {
    int v = static_cast<int>((c >> shift) & 0xFF) * percent / 100;
    return static_cast<uint32_t>(v > 255 ? 255 : v) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// Shades a drawn region from left (lit) to right, leaving magenta alone.
void ShadeHorizontally(Art& a, int x0, int x1, int y0, int y1, int from, int to) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      uint32_t& p = a.im.At(x, y);
      if (p == kClear) continue;
      p = Scale(p, from + (to - from) * (x - x0) / (x1 - x0 > 0 ? x1 - x0 : 1));
    }
}

// A mutant guard: horned head with glowing eyes, armoured torso, claws.
Image Enemy() {
  Art a;
  const uint32_t skin = 0x8a3a2a, armour = 0x4a4f3a, dark = 0x2a2218;
  a.Rect(44, 92, 58, 125, dark);     // legs
  a.Rect(70, 92, 84, 125, dark);
  a.Rect(40, 120, 60, 126, 0x1a1410);  // boots
  a.Rect(68, 120, 88, 126, 0x1a1410);
  a.Ellipse(64, 66, 30, 30, armour);  // torso
  a.Rect(40, 60, 88, 96, armour);
  a.Rect(54, 56, 74, 92, Scale(armour, 130));  // chest plate
  for (int y = 62; y <= 88; y += 6) a.Rect(56, y, 72, y + 1, Scale(armour, 80));
  a.Ellipse(26, 72, 9, 24, skin);  // arms
  a.Ellipse(102, 72, 9, 24, skin);
  for (int k = 0; k < 3; ++k) {  // claws
    a.Rect(18 + 5 * k, 94, 19 + 5 * k, 102, 0xe0d8c0);
    a.Rect(96 + 5 * k, 94, 97 + 5 * k, 102, 0xe0d8c0);
  }
  a.Ellipse(64, 26, 17, 19, skin);  // head
  for (int k = 0; k < 10; ++k) {    // horns
    a.Rect(51 - k / 2, 16 - k, 55 - k / 2, 17 - k, 0xd8c8a0);
    a.Rect(73 + k / 2, 16 - k, 77 + k / 2, 17 - k, 0xd8c8a0);
  }
  a.Rect(52, 20, 60, 25, 0x200000);  // eye sockets
  a.Rect(68, 20, 76, 25, 0x200000);
  a.Rect(54, 21, 58, 24, 0xffe020);  // glowing eyes
  a.Rect(70, 21, 74, 24, 0xffe020);
  a.Rect(54, 34, 74, 38, 0x300808);  // mouth
  for (int x = 56; x <= 72; x += 4) a.Rect(x, 34, x + 1, 36, 0xf0f0e0);
  ShadeHorizontally(a, 14, 112, 0, 127, 125, 70);
  return a.im;
}

// A first-aid case: white with a red cross, a handle and a shadowed side.
Image Medkit() {
  Art a;
  a.Rect(52, 70, 76, 74, 0x505050);  // handle
  a.Rect(52, 70, 55, 80, 0x505050);
  a.Rect(73, 70, 76, 80, 0x505050);
  a.Rect(26, 80, 102, 124, 0xe8e8e8);
  a.Rect(26, 80, 102, 83, 0xffffff);
  a.Rect(26, 118, 102, 124, 0xb0b0b0);
  a.Rect(56, 86, 72, 114, 0xd01818);  // cross
  a.Rect(44, 94, 84, 106, 0xd01818);
  a.Rect(26, 80, 27, 124, 0x909090);
  a.Rect(101, 80, 102, 124, 0x909090);
  ShadeHorizontally(a, 26, 102, 70, 124, 110, 80);
  return a.im;
}

// An ammunition crate, lid open, brass cartridges standing in it.
Image Ammo() {
  Art a;
  for (int k = 0; k < 7; ++k) {  // cartridges
    const int x = 34 + 9 * k;
    a.Rect(x, 78, x + 6, 96, 0xc89a30);
    a.Rect(x + 1, 72, x + 5, 78, 0xb06a28);
    a.Rect(x + 2, 70, x + 4, 71, 0xb06a28);
    a.Rect(x, 78, x + 1, 96, 0xf0c860);
  }
  a.Rect(28, 92, 100, 124, 0x4f5a2a);  // crate
  a.Rect(28, 92, 100, 95, 0x6a7838);
  a.Rect(28, 121, 100, 124, 0x333a1a);
  for (int x = 28; x <= 100; x += 24) a.Rect(x, 92, x + 1, 124, 0x333a1a);
  a.Rect(50, 102, 78, 112, 0x2a2f14);  // stencil plate
  a.Rect(54, 105, 74, 109, 0xd8c850);
  ShadeHorizontally(a, 28, 100, 70, 124, 115, 75);
  return a.im;
}

// A golden key lying on its side: ring bow, shaft and bit.
Image Key() {
  Art a;
  const uint32_t gold = 0xe0b030;
  a.Ellipse(42, 104, 16, 14, gold);
  a.Ellipse(42, 104, 8, 7, kClear);
  a.Rect(56, 100, 104, 107, gold);
  a.Rect(84, 107, 89, 118, gold);
  a.Rect(96, 107, 101, 116, gold);
  a.Rect(56, 100, 104, 101, 0xfff0a0);
  ShadeHorizontally(a, 26, 104, 88, 120, 120, 85);
  return a.im;
}

// DIR/murok-SIZE.png and DIR/murok-edit-SIZE.png at every size of the icon theme.
int WriteIcons(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    for (IconKind kind : {IconKind::kGame, IconKind::kEditor}) {
      const std::string path =
          dir + (kind == IconKind::kGame ? "/murok-" : "/murok-edit-") + std::to_string(size) + ".png";
      std::string error;
      if (!WritePng(path, DrawIcon(kind, size), size, size, error)) {
        std::fprintf(stderr, "murok-artgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: murok-artgen DIR\n"
      "       murok-artgen --icons DIR\n"
      "       murok-artgen --help | --version\n"
      "\n"
      "Draws the demo's 16 textures as DIR/texture00.bmp to texture15.bmp, or\n"
      "the icons of the game and the editor as DIR/murok-SIZE.png and\n"
      "DIR/murok-edit-SIZE.png, SIZE 16, 22, 24, 32, 48, 64, 128 and 256.\n";
  const std::string first = argc >= 2 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::printf("murok-artgen %s\n", MUROK_VERSION);
    return 0;
  }
  if (argc == 3 && first == "--icons" && argv[2][0] != '\0') return WriteIcons(argv[2]);
  if (argc != 2 || first.empty() || first[0] == '-') {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  UseGeneratedTextures();
  for (int slot = 0; slot < 16; ++slot) {
    Image image(128, 128);
    for (int i = 0; i < 128 * 128; ++i) image.pixels[i] = gEngine.textures.slots[slot][i];
    switch (slot) {
      case 6: image = Key(); break;
      case 13: image = Enemy(); break;
      case 14: image = Medkit(); break;
      case 15: image = Ammo(); break;
      default: break;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/texture%02d.bmp", slot);
    if (!WriteWholeFile(dir + name, EncodeBmp24(image))) {
      std::fprintf(stderr, "murok-artgen: cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
