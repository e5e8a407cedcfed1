/*
 * Translates a level and the view's settings into the request the engine draws from. ViewFromStart
 * supplies a first camera, and BuildPreviewRequest copies the level's data and lays the view's
 * choices over it. The level itself is not changed, so trying another lighting mode or flashlight
 * does not touch the document.
 */
#include "editor/core/preview_request.h"

#include <algorithm>

#include "world/grid_units.h"

namespace editor {
namespace mp = murok_preview;
namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

ViewSettings ViewFromStart(const LevelData& level) {
  ViewSettings v;
  // Limited while still unsigned, so a huge start cell ends at 31 and cannot become a negative
  // int. Cell 1 gives 96, the middle of units 64 to 127.
  v.cameraX = CellCentre(static_cast<int>(std::min<uint32_t>(level.startX, 31)));
  v.cameraY = CellCentre(static_cast<int>(std::min<uint32_t>(level.startY, 31)));
  v.cameraAngle = static_cast<int>(ReduceAngle(level.startAngle));
  return v;
}

mp::Request BuildPreviewRequest(const LevelData& level, const ViewSettings& view) {
  mp::Request r;
  r.cameraX = static_cast<uint32_t>(Clamp(view.cameraX, 0, 2047));
  r.cameraY = static_cast<uint32_t>(Clamp(view.cameraY, 0, 2047));
  r.cameraAngle = static_cast<uint32_t>(ReduceAngle(view.cameraAngle));
  // Stored colours may carry a top byte: 0xFF203040 is sent as 0x203040.
  r.ceilingColour = level.ceilingColour & 0xFFFFFF;
  r.floorColour = level.floorColour & 0xFFFFFF;
  r.map = level.map;
  for (const EntityRecord& e : level.entities)
    r.entities.push_back(mp::Entity{e.x, e.y, e.texture, e.scale, e.distanceSq, e.behaviour});
  const LightingHeader& h = level.lighting;
  r.lighting = mp::Lighting{h.mode, h.ambient, h.flashlightOn, h.flashlightRange, h.flashlightIntensity, h.flashlightCone};
  // A value of -1 keeps what was copied from the level; zero is a real choice (off), hence the
  // test for zero or more.
  if (view.lightingMode >= 0) r.lighting.mode = static_cast<uint32_t>(view.lightingMode);
  if (view.flashlight >= 0) r.lighting.flashlightOn = static_cast<uint32_t>(view.flashlight);
  for (const LightRecord& l : level.lights)
    r.lights.push_back(mp::Light{l.x, l.y, l.radius, l.baseIntensity, l.currentIntensity, l.type, l.flags, l.colour,
                                 l.fadeStep, l.reserved});
  // Unlike the two colours above, lightmap cells go over as stored, so one with a top byte set is
  // left for the request check to refuse.
  r.lightmap = level.lightmap;
  r.lightTick = view.lightTick;
  r.sceneFlag = view.sceneOverlay ? 1 : 0;
  r.fadeLevel = view.sceneFade;
  r.subtitle = view.sceneSubtitle;
  return r;
}

}  // namespace editor
