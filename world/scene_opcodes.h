// The opcodes of a level's scene events (the level file's scene section) and
// what each one's arguments mean: one table for the loader's rules, the
// level source and the scene editor.
#pragma once
#include <cstdint>
#include "world/level_fields.h"

enum SceneOpcode : uint8_t {
  kSceneEnd = 0, kSceneWait = 1, kSceneMoveCamera = 2, kSceneTurnCamera = 3,
  kSceneShowText = 4, kSceneHideText = 5, kScenePlaySound = 6, kSceneFade = 7,
  kSceneUsePortal = 8,
  kSceneLastOpcode = kSceneUsePortal,
};
// The sound event's text index that stops the sound instead of playing one.
constexpr uint32_t kSceneStopSound = 0xFFFFFFFF;

// Where an argument is stored in a SceneEvent.
enum class SceneSlot : uint8_t { kA1, kA2, kA3, kFlag };

// What an argument holds: a field range of kLevelFields, or an index into
// the level's texts or portals, or the sound's loop flag.
enum class SceneValue : uint8_t { kField, kTextIndex, kPortalIndex, kLoopFlag };

struct SceneArgumentRow {
  SceneSlot slot;
  const char* label;  // "x", "frames", "text"
  SceneValue value;
  LevelField field;  // the range, for kField
};

struct SceneOpcodeRow {
  const char* word;      // the level source's word: "move"
  const char* label;     // the editor's name: "Move camera"
  int argumentCount;     // 0 to 3 (the tick is not counted)
  SceneArgumentRow arguments[3];
  int durationArgument;  // index into arguments of the one that lasts, -1 for none
  const char* durationWord;  // what "... above 3600 frames" names: "move"
};

constexpr SceneOpcodeRow kSceneOpcodeTable[] = {
    {"end", "End", 0, {}, -1, nullptr},
    {"wait", "Wait", 1, {{SceneSlot::kA1, "frames", SceneValue::kField, kFieldSceneFrames}}, 0, "wait"},
    {"move", "Move camera", 3,
     {{SceneSlot::kA1, "x", SceneValue::kField, kFieldWorldPosition},
      {SceneSlot::kA2, "y", SceneValue::kField, kFieldWorldPosition},
      {SceneSlot::kA3, "frames", SceneValue::kField, kFieldSceneFrames}},
     2, "move"},
    {"turn", "Turn camera", 2,
     {{SceneSlot::kA1, "angle", SceneValue::kField, kFieldAngle},
      {SceneSlot::kA2, "frames", SceneValue::kField, kFieldSceneFrames}},
     1, "turn"},
    {"show", "Show subtitle", 2,
     {{SceneSlot::kA1, "text", SceneValue::kTextIndex, kFieldSceneFrames},
      {SceneSlot::kA2, "frames", SceneValue::kField, kFieldSceneFrames}},
     1, "subtitle"},
    {"hide", "Hide subtitle", 0, {}, -1, nullptr},
    {"sound", "Sound", 2,
     {{SceneSlot::kA1, "sound", SceneValue::kTextIndex, kFieldSceneFrames},
      {SceneSlot::kFlag, "loop", SceneValue::kLoopFlag, kFieldSceneFrames}},
     -1, nullptr},
    {"fade", "Fade", 2,
     {{SceneSlot::kA1, "level", SceneValue::kField, kFieldFadeLevel},
      {SceneSlot::kA2, "frames", SceneValue::kField, kFieldSceneFrames}},
     1, "fade"},
    {"portal", "Portal", 1, {{SceneSlot::kA1, "portal", SceneValue::kPortalIndex, kFieldSceneFrames}}, -1, nullptr},
};
constexpr int kSceneOpcodeCount = sizeof(kSceneOpcodeTable) / sizeof(kSceneOpcodeTable[0]);
static_assert(kSceneOpcodeCount == kSceneLastOpcode + 1, "one row per opcode, in opcode order");

constexpr uint32_t SceneSlotValue(const SceneEvent& e, SceneSlot slot) {
  return slot == SceneSlot::kA1 ? e.a1 : slot == SceneSlot::kA2 ? e.a2 : slot == SceneSlot::kA3 ? e.a3 : e.flag;
}

// How many frames the event lasts (0 for an opcode without a duration or above the last).
constexpr uint32_t SceneEventDuration(const SceneEvent& e) {
  if (e.opcode > kSceneLastOpcode) return 0;
  const SceneOpcodeRow& info = kSceneOpcodeTable[e.opcode];
  return info.durationArgument < 0 ? 0 : SceneSlotValue(e, info.arguments[info.durationArgument].slot);
}
