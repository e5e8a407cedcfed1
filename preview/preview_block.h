// The shared block between the level editor and the engine in preview mode
// (magic "MRPV", version 2): its size, state words and the byte offset of
// each field. The one description of the layout, read by the engine
// (preview/preview.cpp) and by the editor's side (tools/preview/). All
// words are 32-bit little-endian.
#pragma once
#include <cstdint>

constexpr uint32_t kPreviewBlockSize = 1362408;
constexpr uint32_t kPreviewVersionNumber = 2;

// Values of the state word.
constexpr uint32_t kPreviewRequest = 1;  // written by the editor when a request is complete
constexpr uint32_t kPreviewDone = 2;     // written by the engine when the frame is in the block
constexpr uint32_t kPreviewQuit = 3;     // written by the editor to end the engine

// What the areas hold: records laid out as in level files (world/level_records.h).
constexpr uint32_t kPreviewEntitySlots = 32;    // entity records, the count says how many are valid
constexpr uint32_t kPreviewLightSlots = 13;     // light records, likewise
constexpr uint32_t kPreviewSubtitleBytes = 96;  // one scene text
constexpr uint32_t kPreviewTextureTexels = 16 * 128 * 128;  // 16 slots of 128 by 128
constexpr uint32_t kPreviewFramePixels = 320 * 240;

// Byte offsets of the block's fields. The lighting words are not in the order
// of a LightingHeader: the light count sits before the flashlight range.
constexpr uint32_t kPreviewMagic = 0;
constexpr uint32_t kPreviewVersion = 4;
constexpr uint32_t kPreviewState = 8;
constexpr uint32_t kPreviewEditorProcessId = 12;
constexpr uint32_t kPreviewCameraX = 16;
constexpr uint32_t kPreviewCameraY = 20;
constexpr uint32_t kPreviewCameraAngle = 24;
constexpr uint32_t kPreviewCeilingColour = 28;
constexpr uint32_t kPreviewFloorColour = 32;
constexpr uint32_t kPreviewEntityCount = 36;
constexpr uint32_t kPreviewSceneFlag = 40;
constexpr uint32_t kPreviewFadeLevel = 44;
constexpr uint32_t kPreviewTextureGeneration = 48;
constexpr uint32_t kPreviewLightingMode = 52;
constexpr uint32_t kPreviewAmbientLevel = 56;
constexpr uint32_t kPreviewFlashlightOn = 60;
constexpr uint32_t kPreviewLightCount = 64;
constexpr uint32_t kPreviewFlashlightRange = 68;
constexpr uint32_t kPreviewFlashlightIntensity = 72;
constexpr uint32_t kPreviewFlashlightCone = 76;
constexpr uint32_t kPreviewLightTick = 84;
constexpr uint32_t kPreviewMap = 0x80;
constexpr uint32_t kPreviewEntities = 0x480;
constexpr uint32_t kPreviewSubtitle = 0x780;
constexpr uint32_t kPreviewTextures = 0x7E0;
constexpr uint32_t kPreviewFrame = 0x1007E0;
constexpr uint32_t kPreviewLights = 0x14B7E0;
constexpr uint32_t kPreviewLightmap = 0x14B9E8;

// Each area ends where the next begins (the entity and light areas are those
// of 24- and 40-byte records).
static_assert(kPreviewEntities + kPreviewEntitySlots * 24 == kPreviewSubtitle);
static_assert(kPreviewSubtitle + kPreviewSubtitleBytes == kPreviewTextures);
static_assert(kPreviewTextures + kPreviewTextureTexels * 4 == kPreviewFrame);
static_assert(kPreviewFrame + kPreviewFramePixels * 4 == kPreviewLights);
static_assert(kPreviewLights + kPreviewLightSlots * 40 <= kPreviewLightmap);
static_assert(kPreviewLightmap + 1024 * 4 == kPreviewBlockSize);
