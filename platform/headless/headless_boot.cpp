/*
 * Runs the whole headless start-up in one call; the engine state is wiped first, since the
 * lighting, for one, is then written into it.
 */
#include "platform/headless/headless_boot.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/textures_in_use.h"
#include "lighting/light_state.h"
#include "platform/headless/headless.h"

void BootHeadlessEngine(const char* commandLine) {
  ResetEngineState();
  HeadlessReset();
  if (commandLine) HeadlessSetCommandLine(commandLine);
  BuildAngleTables();
  UseGeneratedTextures();
  ResetLighting();
  BuildDefaultLevel();
}
