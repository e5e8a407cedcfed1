// Preview mode: the editor fills a shared block with a level, a camera and
// lighting, sets the state word to 1, and we render one frame back into it.
//
// The editor is another process and may write the block at any moment. So
// every value that is checked and then used is read from the block exactly
// once into our own memory, and only that copy is checked and used: a change
// made between the check and the use cannot slip past the check.
#include "preview/preview.h"

#include <atomic>
#include <cstring>

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "game/entities.h"
#include "game/player.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "scene/scene_presentation.h"
#include "world/level_fields.h"
#include "world/level_loader.h"
#include "world/level_rules.h"
#include "world/map_grid.h"
#include "world/textures.h"

namespace {
constexpr char kPreviewPrefix[] = "--preview:";
constexpr uint32_t kPreviewPrefixLength = 10;
// The longest idle wait: where the editor wakes the engine when it writes a
// request (Linux), the engine still looks at the editor's process and the
// state word 20 times a second; elsewhere the wait is Sleep(1).
constexpr uint32_t kIdleWaitMs = 50;

// The block is memory shared with the editor: each word is fetched with one
// 32-bit atomic load, so the compiler can neither tear it nor fetch it twice.
uint32_t LoadWord(uint32_t offset) {
  auto* word = reinterpret_cast<uint32_t*>(gEngine.preview.view + offset);
  return __atomic_load_n(word, __ATOMIC_ACQUIRE);  // std::atomic_ref, where the library has it
}

// Copies out of the block; afterwards the compiler may not assume that the
// block still equals the copy, so no later use of the copy is turned back
// into a read of the block.
void CopyFromBlock(void* destination, uint32_t offset, uint32_t size) {
  std::memcpy(destination, gEngine.preview.view + offset, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The block's areas are copied whole into these records.
static_assert(sizeof(EntityRecord) * kPreviewEntitySlots == sizeof(PreviewCopy::entities));
static_assert(sizeof(PreviewCopy::entities) == sizeof(EngineState::entities.records));
static_assert(sizeof(LightRecord) * kPreviewLightSlots == sizeof(PreviewCopy::lights));
static_assert(sizeof(SceneText) == kPreviewSubtitleBytes);
static_assert(kPreviewTextureTexels * 4 == sizeof(EngineState::textures.slots));
static_assert(kPreviewFramePixels * 4 == sizeof(EngineState::frame.pixels));
static_assert(kMapCells * 4 == sizeof(PreviewCopy::lightmap));

[[noreturn]] void Fail() { PlatformExitProcess(2); }

[[noreturn]] void EndNormally() {
  PreviewLink& link = gEngine.preview;
  PlatformUnmapSharedMemory(link.view, kPreviewBlockSize);
  PlatformCloseHandle(link.editorProcess);
  PlatformCloseHandle(link.mapping);
  PlatformExitProcess(0);
}

}  // namespace

int ServePreviewBlock(uint8_t* view) {
  EngineState& e = gEngine;
  PreviewLink& link = e.preview;
  PreviewCopy& copy = link.copy;
  link.view = view;

  uint32_t cameraX = LoadWord(kPreviewCameraX);
  uint32_t cameraY = LoadWord(kPreviewCameraY);
  uint32_t cameraAngle = LoadWord(kPreviewCameraAngle);
  if (!InFieldRange(kFieldWorldPosition, cameraX) || !InFieldRange(kFieldWorldPosition, cameraY)) return 2;
  SetPlayerPosition(static_cast<int32_t>(cameraX), static_cast<int32_t>(cameraY));
  SetPlayerAngle(ReduceAngle(static_cast<int32_t>(cameraAngle)));

  // Unlike level files, the colours are taken with their top byte.
  const uint32_t ceilingColour = LoadWord(kPreviewCeilingColour);
  const uint32_t floorColour = LoadWord(kPreviewFloorColour);

  uint32_t entityCount = LoadWord(kPreviewEntityCount);
  if (entityCount > kMaxEntities) return 2;

  CopyFromBlock(copy.cells, kPreviewMap, kMapCells);
  if (!CheckTileCodes(copy.cells, nullptr)) return 2;
  ReplaceGrid(copy.cells, ceilingColour, floorColour);

  // All 32 records are copied; only the counted ones must be valid. The
  // per-entity runtime state is left as it is.
  CopyFromBlock(copy.entities, kPreviewEntities, sizeof(copy.entities));
  if (!CheckEntities(copy.entities, entityCount, nullptr)) return 2;
  ReplaceEntityRecords(copy.entities, static_cast<int32_t>(entityCount));

  // The texture area is large: it is taken only when the editor says it
  // changed, straight into the bank (any texel is valid).
  uint32_t generation = LoadWord(kPreviewTextureGeneration);
  if (generation != link.textureGeneration) {
    link.textureGeneration = generation;
    ReplaceTextureSlots(link.view + kPreviewTextures);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    BuildRenderTextures();
  }

  LightingHeader& header = copy.lightingHeader;
  header.mode = LoadWord(kPreviewLightingMode);
  header.ambient = LoadWord(kPreviewAmbientLevel);
  header.flashlightOn = LoadWord(kPreviewFlashlightOn);
  uint32_t lightCount = LoadWord(kPreviewLightCount);
  header.flashlightRange = LoadWord(kPreviewFlashlightRange);
  header.flashlightIntensity = LoadWord(kPreviewFlashlightIntensity);
  header.flashlightCone = LoadWord(kPreviewFlashlightCone);
  header.formatWord = 1;
  header.reserved = 0;
  CopyFromBlock(copy.lights, kPreviewLights, sizeof(copy.lights));
  CopyFromBlock(copy.lightmap, kPreviewLightmap, sizeof(copy.lightmap));
  if (!CheckLighting(&header, copy.lights, lightCount, nullptr)) return 2;
  if (!CheckLightmap(copy.lightmap, nullptr)) return 2;
  ApplyLevelLighting(&header, copy.lights, lightCount, copy.lightmap);
  AnimateLightsAt(LoadWord(kPreviewLightTick));

  RenderWorld();

  if (LoadWord(kPreviewSceneFlag) != 0) {
    SceneText subtitle;
    CopyFromBlock(&subtitle, kPreviewSubtitle, sizeof(subtitle));
    subtitle.bytes[95] = 0;
    ShowSubtitleAlone(subtitle);
    DrawSceneOverlay();
    uint32_t fade = LoadWord(kPreviewFadeLevel);
    if (!InFieldRange(kFieldFadeLevel, fade)) return 2;
    SetSceneFade(static_cast<int32_t>(fade));
    ApplySceneFade();
  }

  std::memcpy(e.preview.view + kPreviewFrame, e.frame.pixels, sizeof(e.frame.pixels));
  // One exchange hands the frame over: it also orders the frame writes before it.
  auto* state = reinterpret_cast<uint32_t*>(e.preview.view + kPreviewState);
  __atomic_exchange_n(state, kPreviewDone, __ATOMIC_SEQ_CST);
  PlatformWakeWordWaiters(state);  // the editor waits on the word, not on a timer
  return 0;
}

void ServePreviewRequest() {
  if (ServePreviewBlock(gEngine.preview.view) != 0) Fail();
}

void RunPreview() {
  EngineState& e = gEngine;
  if (std::memcmp(e.LaunchLevelPath, kPreviewPrefix, kPreviewPrefixLength) != 0) return;

  PreviewLink& link = e.preview;
  link.mapping = PlatformOpenSharedMemory(e.LaunchLevelPath + kPreviewPrefixLength);
  if (link.mapping == kNoHandle) Fail();
  link.view = static_cast<uint8_t*>(PlatformMapSharedMemory(link.mapping, kPreviewBlockSize));
  if (link.view == nullptr) Fail();
  if (std::memcmp(link.view + kPreviewMagic, "MRPV", 4) != 0) Fail();
  if (LoadWord(kPreviewVersion) != kPreviewVersionNumber) Fail();
  link.editorProcess = PlatformOpenProcessForWaiting(LoadWord(kPreviewEditorProcessId));
  if (link.editorProcess == kNoHandle) Fail();

  BuildAngleTables();
  UseGeneratedTextures();

  for (;;) {
    if (PlatformProcessHasEnded(link.editorProcess)) EndNormally();
    uint32_t state = LoadWord(kPreviewState);
    if (state == kPreviewQuit) EndNormally();
    if (state != kPreviewRequest) {
      PlatformWaitForWord(reinterpret_cast<const uint32_t*>(link.view + kPreviewState), state, kIdleWaitMs);
      continue;
    }
    ServePreviewRequest();
  }
}

void KeepEngineTextures() { gEngine.preview.textureGeneration = 0xFFFFFFFF; }
