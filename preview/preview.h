// Preview mode: a windowless renderer serving a level editor through a
// shared-memory block (magic "MRPV", version 2).
#pragma once
#include <cstdint>
#include "platform/platform.h"

constexpr uint32_t kPreviewBlockSize = 1362408;

struct PreviewLink {
  PlatformHandle mapping = kNoHandle;
  uint8_t* view = nullptr;
  PlatformHandle editorProcess = kNoHandle;
  uint32_t textureGeneration = 0xFFFFFFFF;
};

// Returns at once unless LaunchLevelPath begins with "--preview:"; otherwise
// serves the editor and ends the process (0 normally, 2 on any error).
void RunPreview();
