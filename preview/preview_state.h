// The editor's preview link: the mapped block and the editor process.
// Records only: the functions are in preview/preview.h.
#pragma once
#include <cstdint>
#include "platform/platform_types.h"

struct PreviewLink {
  PlatformHandle mapping = kNoHandle;
  uint8_t* view = nullptr;
  PlatformHandle editorProcess = kNoHandle;
  uint32_t textureGeneration = 0xFFFFFFFF;
};
