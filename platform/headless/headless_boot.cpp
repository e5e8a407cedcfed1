/*
 * Resets the engine state and the backend before building tables, textures, lighting, level and
 * entities in turn, so that each build starts from a fresh state.
 */
#include "platform/headless/headless_boot.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "game/entities.h"
#include "lighting/light_state.h"
#include "platform/headless/headless.h"
#include "world/map_grid.h"
#include "world/textures.h"

void BootHeadlessEngine(const char* commandLine) {
  ResetEngineState();
  HeadlessReset();
  if (commandLine) HeadlessSetCommandLine(commandLine);
  BuildAngleTables();
  GenerateTextures();
  ResetLighting();
  BuildDefaultLevel();
  ResetEntityState();
}
