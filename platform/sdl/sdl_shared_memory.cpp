// Stand-ins until the game on Linux supports the editor's preview link: every
// call fails, so preview mode ends with its error code.
#include "platform/platform.h"

PlatformHandle PlatformOpenSharedMemory(const char*) { return kNoHandle; }
void* PlatformMapSharedMemory(PlatformHandle, uint32_t) { return nullptr; }
void PlatformUnmapSharedMemory(void*, uint32_t) {}
PlatformHandle PlatformOpenProcessForWaiting(uint32_t) { return kNoHandle; }
int PlatformProcessHasEnded(PlatformHandle) { return 1; }
void PlatformCloseHandle(PlatformHandle) {}
