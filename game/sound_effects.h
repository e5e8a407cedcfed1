// The game's own sound effects under modern rules: shots, doors, pickups,
// hurts, alerts, deaths and blasts.
#pragma once
#include <cstdint>

enum SoundEffect : int32_t {
  kSfxKnife,
  kSfxPistol,
  kSfxShotgun,
  kSfxEmpty,
  kSfxDoorOpen,
  kSfxDoorClose,
  kSfxPickup,
  kSfxHurt,
  kSfxAlert,
  kSfxEnemyDeath,
  kSfxBarrel,
  kSoundEffectCount,
};

// The file of each effect under assets/sounds/ (the build makes them).
extern const char* const kSoundEffectFiles[kSoundEffectCount];

// Plays the effect through the scenes' sound call, under modern rules only
// and never while a scene plays: the scene's sound keeps the one channel.
void PlaySoundEffect(SoundEffect effect);
