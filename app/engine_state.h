// The one static record holding all state. Each sub-record is owned by one
// module and declared in that module's *_state.h, a header of records only,
// so that a change to a module's functions rebuilds only their callers. Any
// module may read another's record. Nothing is allocated while the program runs.
#pragma once
#include <cstdint>
#include "app/angle_tables_state.h"
#include "app/input_state.h"
#include "app/launch_options_state.h"
#include "app/level_watch_state.h"
#include "app/saved_game_state.h"
#include "app/screen_geometry.h"
#include "app/shell_state.h"
#include "game/entities_state.h"
#include "game/player_state.h"
#include "game/transitions_state.h"
#include "game/weapons_state.h"
#include "hud/overlays_state.h"
#include "lighting/lighting_state.h"
#include "preview/preview_state.h"
#include "render/render_state.h"
#include "scene/scene_player_state.h"
#include "world/level_loader_state.h"
#include "world/map_grid_state.h"
#include "world/textures_state.h"

struct FrameBuffer {
  uint32_t pixels[kScreenWidth * kScreenHeight];  // 0x00RRGGBB, row-major, top row first
};

struct EngineState {
  ShellState shell;
  InputState input;
  GameSettings settings;
  char LaunchLevelPath[kLaunchLevelPathSize] = {};
  AngleTables tables = {};
  WorldState world;
  LevelStaging staging = {};
  TextureBank textures = {};
  PortalTexture portalTexture = {};
  TexturePackBuffer texturePackBuffer = {};
  int32_t WallDepth[kScreenWidth] = {};
  GlassColumns glass = {};
  int32_t SpriteOrder[kMaxEntities] = {};
  SpriteShades spriteShades = {};
  RenderTextures renderTextures = {};
  LightState light;
  PlayerState player;
  LevelArrival arrival;
  EntityTable entities;
  EntityState entityState;
  PlayerStats stats;
  PortalTable portals;
  TransitionState transition;
  SceneTables sceneTables;
  SceneState scene;
  char subtitleLine[40] = {};
  MessageState message;
  PreviewLink preview;
  LevelWatchState levelWatch;
  SaveBuffers saves;
  FrameBuffer frame = {};
};

extern EngineState gEngine;

// Puts every field back to its initial value (tests and tools; never in the game loop).
void ResetEngineState();
