// The game's own sound effects under modern rules.
#include "game/sound_effects.h"

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "platform/platform.h"

// Builds the path of an effect's file and starts it through the platform's sound call, without
// waiting for it to end. The table is indexed by SoundEffect, so its order must follow the enum.
const char* const kSoundEffectFiles[kSoundEffectCount] = {
    "sfx_knife.wav",  "sfx_pistol.wav", "sfx_shotgun.wav", "sfx_empty.wav",       "sfx_door_open.wav",
    "sfx_door_close.wav", "sfx_pickup.wav", "sfx_hurt.wav", "sfx_alert.wav", "sfx_enemy_death.wav",
    "sfx_barrel.wav",
};

void PlaySoundEffect(SoundEffect effect) {
  if (!ModernRules() || gEngine.scene.playing != 0) return;
  if (effect < 0 || effect >= kSoundEffectCount) return;
  char path[64];
  int n = 0;
  for (const char* p = "assets\\sounds\\"; *p != '\0'; ++p) path[n++] = *p;
  // Copying stops at 63 characters, which keeps the last byte of path for the terminator.
  for (const char* p = kSoundEffectFiles[effect]; *p != '\0' && n < static_cast<int>(sizeof path) - 1; ++p)
    path[n++] = *p;
  path[n] = '\0';
  PlatformPlaySound(path, kSndFilename | kSndAsync | kSndNoDefault);
}
