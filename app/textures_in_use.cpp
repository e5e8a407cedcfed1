/*
 * Each path fills the bank first and rebuilds the renderer's copy second; a failed load skips the
 * rebuild.
 */
#include "app/textures_in_use.h"

#include "render/raycaster.h"
#include "world/textures.h"

void UseGeneratedTextures() {
  GenerateTextures();
  BuildRenderTextures();
}

void UseTexturePack() { UseTexturePackFrom(kTexturePackPath); }

int UseTexturePackFrom(const char* path) {
  if (!LoadTexturePackFrom(path)) return 0;
  BuildRenderTextures();
  return 1;
}
