// The status HUD in a few states, and the overlays' prompts over it, compared
// pixel by pixel with reference pictures committed in tests/golden/status_hud/
// (8-bit BMP files one can open in any viewer). When the HUD is meant to change, rewrite them with the
// golden runs: scripts/rewrite-golden.sh (MUROK_GOLDEN_REWRITE=1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "hud/overlays.h"
#include "hud/status_hud.h"
#include "world/map_grid.h"

namespace {

// Pixels the drawing leaves alone keep this colour, so it appears in the reference pictures too:
// changing it makes them differ.
constexpr uint32_t kBack = 0x2A3B4C;
const std::string kReferenceDir = std::string(MUROK_SOURCE_DIR) + "/tests/golden/status_hud";

// Low byte first, as BMP stores its numbers: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Reads what Put32 wrote. The top byte is widened before its shift because a byte of 0x80 or more,
// shifted by 24, would not fit a signed int. There is no bounds check: at + 3 must lie inside b.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A 320x240 frame as an 8-bit bottom-up BMP; empty when it has more than 256 colours.
std::vector<uint8_t> EncodeIndexedBmp(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, uint8_t> index;
  std::vector<uint32_t> palette;
  for (uint32_t p : pixels) {
    if (index.count(p)) continue;
    // Tested before a new colour is added, so exactly 256 colours pass and the 257th gives up;
    // indices stay within 0..255 and fit a byte.
    if (palette.size() == 256) return {};
    index[p] = static_cast<uint8_t>(palette.size());
    palette.push_back(p);
  }
  // Padding the palette to full length keeps the pixel data at a fixed offset, 14 + 40 + 1024 =
  // 1078, which DecodeIndexedBmp relies on.
  palette.resize(256, 0);
  // One byte per pixel: 320 * 240 = 76800. BMP rows are padded to a multiple of 4 bytes; 320
  // already is one, so no padding is written.
  const uint32_t dataAt = 14 + 40 + 256 * 4, dataBytes = kScreenWidth * kScreenHeight;
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, dataAt + dataBytes);
  Put32(b, 0);
  Put32(b, dataAt);
  // A positive height declares the rows bottom-up, matching the loop that writes them.
  for (uint32_t v : {40u, static_cast<uint32_t>(kScreenWidth), static_cast<uint32_t>(kScreenHeight)}) Put32(b, v);
  Put16(b, 1);
  Put16(b, 8);
  for (uint32_t v : {0u, dataBytes, 2835u, 2835u, 256u, 0u}) Put32(b, v);
  // Low byte first puts each colour down as blue, green, red, 0, the order of a BMP palette:
  // 0x2A3B4C becomes 4C 3B 2A 00.
  for (uint32_t c : palette) Put32(b, c & 0xFFFFFF);
  for (int y = kScreenHeight - 1; y >= 0; --y)
    for (int x = 0; x < kScreenWidth; ++x) b.push_back(index[pixels[y * kScreenWidth + x]]);
  return b;
}

// The frame of such a BMP; empty when the file is missing or not laid out so.
std::vector<uint32_t> DecodeIndexedBmp(const std::vector<uint8_t>& b) {
  const size_t dataAt = 14 + 40 + 256 * 4;
  // The size is compared first, so an empty or short file is rejected before any byte of it is
  // read.
  if (b.size() != dataAt + kScreenPixels || b[0] != 'B' || b[1] != 'M' || Get32(b, 18) != kScreenWidth ||
      Get32(b, 22) != kScreenHeight || b[28] != 8)
    return {};
  std::vector<uint32_t> pixels(kScreenPixels);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      // Screen row 0 is the last row in the file: with 240 rows, y = 0 reads from dataAt + 239 *
      // 320.
      const uint8_t i = b[dataAt + (kScreenHeight - 1 - y) * kScreenWidth + x];
      pixels[y * kScreenWidth + x] = Get32(b, 54 + 4 * i);
    }
  return pixels;
}

// A file that cannot be opened yields an empty vector, which DecodeIndexedBmp turns into an empty
// frame.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Unset, empty and "0" mean compare; any other value, even "false", means rewrite.
bool RewriteRequested() {
  const char* v = std::getenv("MUROK_GOLDEN_REWRITE");
  return v != nullptr && *v != 0 && std::string(v) != "0";
}

// The name is both the picture's file name and, with dashes replaced, the test's name, so it must
// be unique, and renaming a case means renaming its picture.
struct HudCase {
  const char* name;
  void (*setUp)(EngineState&);
  bool overlays = false;  // the frame's overlays (prompts, warning) before the status HUD
};

// The player in the middle of cell (5, 5), looking east at cell (6, 5), which holds tile.
void FaceTile(EngineState& e, int tile) {
  BuildAngleTables();
  SetTile(6, 5, tile);
  e.player.x = 5 * 64 + 32;
  e.player.y = 5 * 64 + 32;
  e.player.angle = 0;
}

// Each setUp runs on a freshly reset engine and states only its differences; "pistol" changes
// nothing and so pins the HUD of the reset state.
const HudCase kCases[] = {
    {"pistol", [](EngineState&) {}},
    {"pistol-firing", [](EngineState& e) { e.stats.muzzleTimer = 5; }},
    {"knife-info-hud-keys-score",
     [](EngineState& e) {
       e.stats.weapon = 0;
       e.settings.infoHud = 1;
       e.stats.keys = 2;
       e.stats.score = 1250;
       e.stats.health = 77;
       e.stats.ammo = 42;
     }},
    {"shotgun-firing-low-health",
     [](EngineState& e) {
       e.stats.weapon = 2;
       e.stats.muzzleTimer = 7;
       e.stats.health = 25;
       e.settings.crosshairShown = 0;
     }},
    {"twelve-keys-minimap",
     [](EngineState& e) {
       e.settings.minimapShown = 1;
       e.stats.keys = 12;
     }},
    {"no-weapons-dead-damage",
     [](EngineState& e) {
       e.settings.weaponsEnabled = 0;
       e.settings.infoHud = 1;
       e.stats.keys = 3;
       e.stats.damageFlash = 4;
       e.stats.dead = 1;
     }},
    // Classic rules draw the prompts as bare text, at (116, 140) and (110, 140).
    {"door-prompt", [](EngineState& e) { FaceTile(e, kTileClosedDoor); }, true},
    {"portal-prompt-cannot-load",
     [](EngineState& e) {
       FaceTile(e, kTilePortal);
       e.transition.cannotLoadTimer = 120;
     },
     true},
};

class StatusHudReference : public ::testing::TestWithParam<HudCase> {};

TEST_P(StatusHudReference, MatchesTheCommittedPicture) {
  const HudCase& c = GetParam();
  ResetEngineState();
  for (uint32_t& p : gEngine.frame.pixels) p = kBack;
  c.setUp(gEngine);
  // Drawn first, so that the status HUD lands on top where the two overlap.
  if (c.overlays) DrawOverlays();
  DrawStatusHud();
  const std::vector<uint32_t> got(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels);

  const std::string path = kReferenceDir + "/" + c.name + ".bmp";
  // A rewriting run returns before the comparison, so it accepts whatever was drawn; look at the
  // new pictures before committing them.
  if (RewriteRequested()) {
    const std::vector<uint8_t> bmp = EncodeIndexedBmp(got);
    ASSERT_FALSE(bmp.empty()) << "more than 256 colours";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    std::printf("status HUD: rewrote %s\n", path.c_str());
    return;
  }
  const std::vector<uint32_t> want = DecodeIndexedBmp(ReadBytes(path));
  // Must stop the test here: the loop below indexes want by got's size.
  ASSERT_EQ(want.size(), got.size()) << "no reference picture " << path;
  int differing = 0, first = -1;
  for (int i = 0; i < kScreenPixels; ++i) {
    // The top byte is ignored because the BMP palette does not keep it.
    if ((got[i] & 0xFFFFFF) == (want[i] & 0xFFFFFF)) continue;
    // Pixels run row by row, so index 44960 is reported as (160, 140).
    if (first < 0) first = i;
    ++differing;
  }
  EXPECT_EQ(differing, 0) << differing << " pixels differ from " << path << ", the first at ("
                          << first % kScreenWidth << ", " << first / kScreenWidth << ").\n"
                          << "If this change of the HUD is meant, rewrite the references with\n"
                          << "    scripts/rewrite-golden.sh [BUILD_DIR]\n"
                          << "and say so in the commit message.";
}

INSTANTIATE_TEST_SUITE_P(States, StatusHudReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HudCase>& param) {
                           // GoogleTest allows no dashes in parameter names: "pistol-firing" runs
                           // as pistol_firing, while its file keeps the dash.
                           std::string name = param.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
