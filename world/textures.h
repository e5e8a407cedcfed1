// The texture bank: 16 slots of 128 by 128 texels plus the portal texture,
// drawn procedurally and optionally replaced from the texture pack.
#pragma once
#include <cstdint>
#include "world/textures_state.h"

void GenerateTextures();
void GenerateSpriteTextures();
// The game's pack at kTexturePackPath, if there is one.
void LoadTexturePack();
// A pack from any path: 1 when it was taken into the bank, 0 when the file
// is missing or breaks a rule (the bank is then left as it was).
int LoadTexturePackFrom(const char* path);
// All slots at once from texels laid out as the bank's (the editor's preview).
void ReplaceTextureSlots(const void* texels);
