// Writing a request into a block's bytes: the layout the engine reads, kept
// apart from the shared memory and the process so that a block in the same
// memory as the engine (the editor in a web page) is written the same way.
#include <algorithm>
#include <cstring>

#include "tools/preview/preview_client.h"

namespace murok_preview {
namespace {

void SetWord(uint8_t* view, uint32_t at, uint32_t value) { std::memcpy(view + at, &value, 4); }

void Put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

void WriteRequestWords(uint8_t* view, const Request& r) {
  SetWord(view, kPreviewCameraX, r.cameraX);
  SetWord(view, kPreviewCameraY, r.cameraY);
  SetWord(view, kPreviewCameraAngle, r.cameraAngle);
  SetWord(view, kPreviewCeilingColour, r.ceilingColour);
  SetWord(view, kPreviewFloorColour, r.floorColour);
  size_t entities = std::min<size_t>(r.entities.size(), kPreviewEntitySlots);
  SetWord(view, kPreviewEntityCount, static_cast<uint32_t>(entities));
  SetWord(view, kPreviewSceneFlag, r.sceneFlag);
  SetWord(view, kPreviewFadeLevel, r.fadeLevel);
  SetWord(view, kPreviewLightingMode, r.lighting.mode);
  SetWord(view, kPreviewAmbientLevel, r.lighting.ambient);
  SetWord(view, kPreviewFlashlightOn, r.lighting.flashlightOn);
  size_t lights = std::min<size_t>(r.lights.size(), kPreviewLightSlots);
  SetWord(view, kPreviewLightCount, static_cast<uint32_t>(lights));
  SetWord(view, kPreviewFlashlightRange, r.lighting.range);
  SetWord(view, kPreviewFlashlightIntensity, r.lighting.intensity);
  SetWord(view, kPreviewFlashlightCone, r.lighting.cone);
  SetWord(view, kPreviewLightTick, r.lightTick);

  std::memcpy(view + kPreviewMap, r.map.data(), 1024);
  std::memset(view + kPreviewEntities, 0, kPreviewEntitySlots * sizeof(Entity));
  if (entities) std::memcpy(view + kPreviewEntities, r.entities.data(), entities * sizeof(Entity));
  std::memset(view + kPreviewSubtitle, 0, kPreviewSubtitleBytes);
  std::memcpy(view + kPreviewSubtitle, r.subtitle.data(), std::min<size_t>(r.subtitle.size(), kPreviewSubtitleBytes));
  std::memset(view + kPreviewLights, 0, kPreviewLightSlots * sizeof(Light));
  if (lights) std::memcpy(view + kPreviewLights, r.lights.data(), lights * sizeof(Light));
  for (size_t i = 0; i < r.lightmap.size(); ++i) Put32(view + kPreviewLightmap + 4 * i, r.lightmap[i]);
}

}  // namespace murok_preview
