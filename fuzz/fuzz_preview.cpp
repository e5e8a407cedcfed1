// A preview request: the input is laid over the editor's fields of a valid
// block (header words from offset 16, map, entities, subtitle, lights,
// lightmap; the texture area stays as built) and one request is served in
// process. A rejected request hands nothing over: the state word stays 1
// and the frame area is untouched. An accepted one writes the frame it
// rendered and sets the state to 2.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "fuzz/fuzz_support.h"
#include "preview/preview.h"
#include "world/tile_codes.h"

namespace {
std::vector<uint8_t> gBooted;
std::vector<uint8_t> gTemplate;  // a valid request
std::vector<uint8_t> gBlock;

struct Region {
  uint32_t at, size;
};
constexpr Region kRegions[] = {{16, 0x80 - 16},           {kPreviewMap, 1024},   {kPreviewEntities, 768},
                               {kPreviewSubtitle, 96},    {kPreviewLights, 520}, {kPreviewLightmap, 4096}};

void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

void BuildTemplate() {
  gTemplate.assign(kPreviewBlockSize, 0);
  std::memcpy(gTemplate.data(), "MRPV", 4);
  Put32(gTemplate, kPreviewVersion, 2);
  Put32(gTemplate, kPreviewState, kPreviewRequest);
  Put32(gTemplate, kPreviewCameraX, 160);
  Put32(gTemplate, kPreviewCameraY, 160);
  Put32(gTemplate, kPreviewCeilingColour, 0x404040);
  Put32(gTemplate, kPreviewFloorColour, 0x202020);
  Put32(gTemplate, kPreviewEntityCount, 2);
  Put32(gTemplate, kPreviewSceneFlag, 1);
  Put32(gTemplate, kPreviewFadeLevel, 4);
  Put32(gTemplate, kPreviewTextureGeneration, 0xFFFFFFFF);
  Put32(gTemplate, kPreviewLightingMode, 2);
  Put32(gTemplate, kPreviewAmbientLevel, 40);
  Put32(gTemplate, kPreviewFlashlightOn, 1);
  Put32(gTemplate, kPreviewLightCount, 1);
  Put32(gTemplate, kPreviewFlashlightRange, 384);
  Put32(gTemplate, kPreviewFlashlightIntensity, 240);
  Put32(gTemplate, kPreviewFlashlightCone, 45);
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      gTemplate[kPreviewMap + CellIndex(cx, cy)] = (cx == 0 || cy == 0 || cx == 31 || cy == 31) ? 1 : (cx == 6 && cy == 2) ? kTileGlass : kTileEmpty;
  EntityRecord entities[2] = {{300, 170, 11, 0, 0, 0}, {400, 200, 12, 0x8000, 0, 0}};
  std::memcpy(gTemplate.data() + kPreviewEntities, entities, sizeof entities);
  std::memcpy(gTemplate.data() + kPreviewSubtitle, "Subtitle", 9);
  LightRecord light = {200, 200, 300, 200, 200, kLightPulse, kLightActive | kLightFlicker, 0x336699, 3, 0};
  std::memcpy(gTemplate.data() + kPreviewLights, &light, sizeof light);
  for (uint32_t i = 0; i < 1024; ++i) Put32(gTemplate, kPreviewLightmap + 4 * i, 0x282828);
  std::memcpy(gTemplate.data() + kPreviewTextures, gEngine.textures.slots, sizeof gEngine.textures.slots);
  gBlock = gTemplate;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
    BuildTemplate();
  }
  size_t used = 0;
  for (const Region& r : kRegions) {
    size_t n = size - used < r.size ? size - used : r.size;
    std::memcpy(gBlock.data() + r.at, data + used, n);
    std::memcpy(gBlock.data() + r.at + n, gTemplate.data() + r.at + n, r.size - n);
    used += n;
  }
  Put32(gBlock, kPreviewState, kPreviewRequest);

  const int result = ServePreviewBlock(gBlock.data());
  uint32_t state;
  std::memcpy(&state, gBlock.data() + kPreviewState, 4);
  FUZZ_CHECK(result == 0 || result == 2);
  if (result == 2) {
    FUZZ_CHECK(state == kPreviewRequest);
    FUZZ_CHECK(std::memcmp(gBlock.data() + kPreviewFrame, gTemplate.data() + kPreviewFrame, sizeof gEngine.frame.pixels) == 0);
  } else {
    FUZZ_CHECK(state == kPreviewDone);
    FUZZ_CHECK(std::memcmp(gBlock.data() + kPreviewFrame, gEngine.frame.pixels, sizeof gEngine.frame.pixels) == 0);
    FUZZ_CHECK(gEngine.player.x >= 0 && gEngine.player.x < 2048 && gEngine.player.y >= 0 && gEngine.player.y < 2048);
    std::memcpy(gBlock.data() + kPreviewFrame, gTemplate.data() + kPreviewFrame, sizeof gEngine.frame.pixels);
  }
  // Everything the block requires is read afresh each time; start each
  // input from the same engine state so that a finding replays alone.
  FuzzRestoreState(gBooted, gEngine.preview.textureGeneration != 0xFFFFFFFF);
  return 0;
}
