#include "editor/core/scene_timeline.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "scene/scene_player.h"
#include "world/grid_units.h"

namespace editor {

namespace {

// Longer than any scene can run: the last tick plus a wait of 3600 for every event.
constexpr uint32_t kLongestScene = 65536 + kMaxSceneEvents * 3600;
// A portal index the scene player does not act on: it stops the scene as a
// portal event does, and no level is requested.
constexpr uint32_t kNoPortal = 0xFFFFFFFFu;

void StartAtLevelStart(const LevelData& level) {
  EngineState& e = gEngine;
  e.scene = SceneState{};
  const size_t S = std::min<size_t>(level.events.size(), kMaxSceneEvents);
  const size_t T = std::min<size_t>(level.texts.size(), kMaxSceneTexts);
  std::copy_n(level.events.begin(), S, e.sceneTables.events);
  std::copy_n(level.texts.begin(), T, e.sceneTables.texts);
  for (size_t i = 0; i < S; ++i)
    if (e.sceneTables.events[i].opcode == kSceneUsePortal) e.sceneTables.events[i].a1 = kNoPortal;
  e.scene.eventCount = static_cast<int32_t>(S);
  e.scene.textCount = static_cast<int32_t>(T);
  e.player.x = static_cast<int32_t>(CellCentre(level.startX));
  e.player.y = static_cast<int32_t>(CellCentre(level.startY));
  e.player.angle = static_cast<int32_t>(ReduceAngle(level.startAngle));
  StartScene();
}

}  // namespace

SceneFrame SceneFrameAt(const LevelData& level, uint32_t tick) {
  StartAtLevelStart(level);
  const SceneState& s = gEngine.scene;
  int32_t portal = -1;
  for (uint64_t k = 0; k <= tick && s.playing; ++k) {
    const int32_t next = s.nextEvent;
    TickScene();
    // A portal event that ran stopped the scene: name its record.
    for (int32_t i = next; i < s.nextEvent; ++i)
      if (gEngine.sceneTables.events[i].opcode == kSceneUsePortal && !s.playing)
        portal = static_cast<int32_t>(level.events[static_cast<size_t>(i)].a1);
  }
  SceneFrame f;
  f.playing = s.playing != 0;
  f.cameraX = static_cast<uint32_t>(gEngine.player.x);
  f.cameraY = static_cast<uint32_t>(gEngine.player.y);
  f.cameraAngle = static_cast<uint32_t>(ReduceAngle(gEngine.player.angle));
  f.portal = portal;
  if (f.playing) {
    f.fadeLevel = static_cast<uint32_t>(s.fadeLevel);
    if (s.subtitle >= 0 && s.subtitle < s.textCount) {
      f.subtitleIndex = s.subtitle;
      const SceneText& t = gEngine.sceneTables.texts[s.subtitle];
      f.subtitle.assign(t.bytes, strnlen(t.bytes, sizeof t.bytes));
    }
  }
  return f;
}

uint32_t SceneEndTick(const LevelData& level) {
  StartAtLevelStart(level);
  const SceneState& s = gEngine.scene;
  uint32_t tick = 0;
  while (s.playing && tick < kLongestScene) {
    TickScene();
    if (s.playing) ++tick;
  }
  return tick;
}

}  // namespace editor
