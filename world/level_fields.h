// The ranges of a level's fields as the game accepts them, with the value a
// new level (or a missing section) gets. One row per field; the loader, the
// preview link, the level tools and the editor check against these rows.
#pragma once
#include <cstdint>
#include "world/level_records.h"

enum LevelField : uint8_t {
  kFieldStartCell,          // start cell x and y, portal cells and destinations
  kFieldAngle,              // start angle, portal destination angle, scene turn target
  kFieldWorldPosition,      // entity, light and scene camera positions (64 units a cell)
  kFieldEntityTexture,
  kFieldEntityScale,        // 16.16, 0 = 1.0
  kFieldPortalFade,
  kFieldLightingMode,       // 0 off, 1 baked lightmap, 2 dynamic
  kFieldAmbient,
  kFieldFlashlightOn,
  kFieldFlashlightRange,
  kFieldFlashlightIntensity,
  kFieldFlashlightCone,
  kFieldLightRadius,
  kFieldLightIntensity,     // base and current intensity
  kFieldLightFlags,
  kFieldLightColour,
  kFieldLightmapColour,
  kFieldCeilingColour,      // the top byte is ignored, not rejected
  kFieldFloorColour,        // the top byte is ignored, not rejected
  kFieldTileCode,
  kFieldSceneFrames,        // durations of waits, moves, turns, subtitles and fades
  kFieldFadeLevel,
  kFieldSceneTick,          // an event's tick plus its duration stays within this
  kLevelFieldCount
};

struct LevelFieldRange {
  LevelField field;
  const char* name;
  uint32_t min;
  uint32_t max;
  uint32_t defaultValue;
};

// Indexed by LevelField.
constexpr LevelFieldRange kLevelFields[] = {
    {kFieldStartCell, "cell", 0, kMapSide - 1, 2},
    {kFieldAngle, "angle", 0, 511, 0},
    {kFieldWorldPosition, "position", 0, kMapSide * 64 - 1, 0},
    {kFieldEntityTexture, "texture", 0, 15, 12},
    {kFieldEntityScale, "scale", 0, 0x100000, 0},
    {kFieldPortalFade, "fade", 0, 1, 0},
    {kFieldLightingMode, "mode", 0, 2, 0},
    {kFieldAmbient, "ambient", 0, 255, 40},
    {kFieldFlashlightOn, "flashlight", 0, 1, 1},
    {kFieldFlashlightRange, "range", 32, 2048, 384},
    {kFieldFlashlightIntensity, "intensity", 0, 255, 240},
    {kFieldFlashlightCone, "cone", 1, 96, 45},
    {kFieldLightRadius, "radius", 1, 2048, 256},
    {kFieldLightIntensity, "intensity", 0, 255, 200},
    {kFieldLightFlags, "flags", 0, kLightFlagsMax, kLightActive},
    {kFieldLightColour, "colour", 0, 0xFFFFFF, 0xFFFFFF},
    {kFieldLightmapColour, "lightmap", 0, 0xFFFFFF, 0x282828},
    {kFieldCeilingColour, "ceiling", 0, 0xFFFFFFFF, 0x383838},
    {kFieldFloorColour, "floor", 0, 0xFFFFFFFF, 0x222222},
    {kFieldTileCode, "tile", 0, 15, 0},
    {kFieldSceneFrames, "frames", 0, 3600, 0},
    {kFieldFadeLevel, "fade level", 0, 16, 0},
    {kFieldSceneTick, "tick", 0, 65535, 0},
};
static_assert(sizeof kLevelFields / sizeof kLevelFields[0] == kLevelFieldCount);

constexpr bool LevelFieldsIndexedByField() {
  for (int i = 0; i < kLevelFieldCount; ++i)
    if (kLevelFields[i].field != i) return false;
  return true;
}
static_assert(LevelFieldsIndexedByField(), "kLevelFields rows must be in LevelField order");

constexpr const LevelFieldRange& FieldRange(LevelField f) { return kLevelFields[f]; }
constexpr bool InFieldRange(LevelField f, uint32_t v) { return v >= kLevelFields[f].min && v <= kLevelFields[f].max; }
constexpr uint32_t FieldDefault(LevelField f) { return kLevelFields[f].defaultValue; }

// The words of the lighting modes, indexed by mode.
constexpr const char* kLightingModeNames[] = {"off", "baked", "dynamic"};
constexpr uint32_t kLightingModeCount = sizeof kLightingModeNames / sizeof kLightingModeNames[0];
static_assert(kLightingModeCount == kLevelFields[kFieldLightingMode].max + 1);

// The lighting header of a level without one (versions 1 to 4) and of a new level.
constexpr LightingHeader kDefaultLightingHeader = {
    FieldDefault(kFieldLightingMode),        FieldDefault(kFieldAmbient),
    FieldDefault(kFieldFlashlightOn),        FieldDefault(kFieldFlashlightRange),
    FieldDefault(kFieldFlashlightIntensity), FieldDefault(kFieldFlashlightCone),
    1,                                       0};
// The lightmap colour of every cell of a level without a lighting section.
constexpr uint32_t kDefaultLightmapColour = FieldDefault(kFieldLightmapColour);
