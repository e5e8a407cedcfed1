// Start-up, the paced main loop and the frame sequence.
#pragma once
#include <cstdint>
#include "app/screen_geometry.h"
#include "app/shell_state.h"
#include "platform/platform.h"

extern const char kWindowClassName[];  // "MurokEngine3DWndClass"
extern const char kWindowTitle[];

// Program entry: start-up, main loop, shutdown. Never returns.
[[noreturn]] void MurokMain();
// The start-up steps up to (not including) window creation.
void StartUpEngine();
// Start-up steps 9 to 13: module handle, window class, window, shown, device context.
void OpenGameWindow();
// The main loop; returns when it ends (WM_QUIT met or running cleared).
void RunMainLoop();
// StopScene, ReleaseDC, timeEndPeriod, ExitProcess(0).
[[noreturn]] void ShutDownEngine();
void RunFrame();
// The main loop ends after this frame (the pause menu's quit).
void EndMainLoop();
