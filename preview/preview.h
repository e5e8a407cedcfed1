// Preview mode: a windowless renderer serving a level editor through a
// shared-memory block (magic "MRPV", version 2).
#pragma once
#include <cstdint>
#include "platform/platform.h"
#include "preview/preview_state.h"

constexpr uint32_t kPreviewBlockSize = 1362408;
constexpr uint32_t kPreviewVersionNumber = 2;

// Values of the state word.
constexpr uint32_t kPreviewRequest = 1;  // written by the editor when a request is complete
constexpr uint32_t kPreviewDone = 2;     // written by the engine when the frame is in the block
constexpr uint32_t kPreviewQuit = 3;     // written by the editor to end the engine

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
static_assert(kPreviewLightmap + 4096 == kPreviewBlockSize);

// Returns at once unless LaunchLevelPath begins with "--preview:"; otherwise
// serves the editor and ends the process (0 normally, 2 on any error).
void RunPreview();
// One request from the block mapped at gEngine.preview.view, whose state word
// is 1: validates, renders, copies the frame out and sets the state to 2.
// A value that breaks a rule ends the process with code 2.
void ServePreviewRequest();
// The same request served from the block at view (kept in
// gEngine.preview.view) without ending the process: 0 when the frame was
// handed over (state 2), 2 when a value broke a rule (state word left at 1).
int ServePreviewBlock(uint8_t* view);
