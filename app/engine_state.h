// The one static record holding all state. Each sub-record is owned by the
// part of the engine whose header declares it; any part may read another's.
// Nothing is allocated while the program runs.
#pragma once
#include <cstdint>
#include "app/angle_tables.h"
#include "app/input.h"
#include "app/launch_options.h"
#include "app/shell.h"
#include "game/entities.h"
#include "game/player.h"
#include "game/transitions.h"
#include "game/weapons.h"
#include "hud/overlays.h"
#include "lighting/light_state.h"
#include "preview/preview.h"
#include "render/raycaster.h"
#include "scene/scene_player.h"
#include "world/level_loader.h"
#include "world/map_grid.h"
#include "world/textures.h"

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
  FrameBuffer frame = {};
};

extern EngineState gEngine;

// Puts every field back to its initial value (tests and tools; never in the game loop).
void ResetEngineState();
