// The textures the game draws with: world/ fills the texture bank (generated
// or from a pack), then the renderer builds its own copy of it. Call these
// rather than the world/ steps alone, or the renderer keeps the old textures.
#pragma once

void UseGeneratedTextures();
// The game's pack at kTexturePackPath, if there is one.
void UseTexturePack();
// A pack from any path: 1 when it was taken, 0 when the file is missing or
// breaks a rule (the textures are then left as they were).
int UseTexturePackFrom(const char* path);
