// Start-up, the paced main loop and the fixed order of work in a frame.
#include "app/shell.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/input.h"
#include "app/launch_options.h"
#include "app/level_start.h"
#include "app/level_watch.h"
#include "app/saved_game.h"
#include "app/screenshot.h"
#include "app/textures_in_use.h"
#include "game/entities.h"
#include "game/player.h"
#include "game/transitions.h"
#include "game/weapons.h"
#include "hud/overlays.h"
#include "hud/status_hud.h"
#include "lighting/light_state.h"
#include "preview/preview.h"
#include "render/raycaster.h"
#include "scene/scene_player.h"
#include "scene/scene_presentation.h"

const char kWindowClassName[] = "MurokEngine3DWndClass";
const char kWindowTitle[] = "MUROK ENGINE 3D - Retro Raycaster [v0.1]";

namespace {

// Tick differences are taken modulo 2^32 and compared as signed numbers, so a
// wrap of the 32-bit millisecond counter does not disturb the pacing.
int32_t TicksSince(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }

}  // namespace

void StartUpEngine() {
  ReadProjectFile();
  ParseCommandLine();
  RunPreview();  // never returns in preview mode
  PlatformTimeBeginPeriod(1);
  BuildAngleTables();
  UseGeneratedTextures();
  UseTexturePack();
  ResetLighting();
  LoadStartLevel();
  StartLevelWatch();
}

void OpenGameWindow() {
  ShellState& shell = gEngine.shell;
  shell.instance = PlatformModuleHandle();
  // The platform layer gets the address of running, the flag that RunMainLoop tests before each
  // pass.
  PlatformRegisterWindowClass(shell.instance, kWindowClassName, &shell.running);
  shell.window = PlatformCreateWindow(shell.instance, kWindowClassName, kWindowTitle, 100, 50,
                                      kClientWidth, kClientHeight);
  PlatformShowWindow(shell.window);
  shell.deviceContext = PlatformGetDC(shell.window);
}

void RunMainLoop() {
  ShellState& shell = gEngine.shell;
  while (shell.running != 0) {
    if (!PlatformDrainMessages()) return;  // WM_QUIT: straight to shutdown
    uint32_t now = PlatformTickCount();
    // With lastFrameTick 0xFFFFFFF8 and now 0x00000008 the difference is 16, so the frame is due
    // even across the wrap.
    if (TicksSince(now, shell.lastFrameTick) < shell.frameIntervalMs) {
      PlatformSleep(1);
    } else {
      // Takes the actual time, not the previous tick plus the interval, so a late frame is not
      // followed by a burst of catch-up frames.
      shell.lastFrameTick = now;
      RunFrame();
      PlatformFrameFinished();
    }
  }
}

void ShutDownEngine() {
  StopScene();
  PlatformReleaseDC(gEngine.shell.window, gEngine.shell.deviceContext);
  PlatformTimeEndPeriod(1);
  PlatformExitProcess(0);
}

void MurokMain() {
  StartUpEngine();
  OpenGameWindow();
  // Read after the window is open, so start-up time does not count towards the first frame or the
  // first fps period. Left at 0, the ticks would make a counter of 2^31 or more look negative, and
  // no frame would be due.
  uint32_t now = PlatformTickCount();
  gEngine.shell.lastFrameTick = now;
  gEngine.shell.fpsTimerTick = now;
  RunMainLoop();
  ShutDownEngine();
}

void RunFrame() {
  EngineState& e = gEngine;
  ReloadWatchedLevel();  // the editor's test game only
  CountDownCannotLoad();
  SampleInput();
  if (e.input.paused == 0) {
    UpdatePlayer();
    UpdateEntities();
    UpdateWeapons();
    AnimateLights();
  }
  RenderWorld();
  DrawOverlays();
  if (e.scene.playing == 0) DrawStatusHud();
  ApplySceneFade();
  DrawPauseMenu();
  if (TakeScreenshotRequest()) WriteScreenshot();
  TickTransitionFade();
  PlatformPresentFrame(e.shell.deviceContext, e.frame.pixels, &e.shell.presentHeader);

  ShellState& shell = e.shell;
  shell.framesThisSecond += 1;
  if (TicksSince(PlatformTickCount(), shell.fpsTimerTick) >= 1000) {
    shell.fps = shell.framesThisSecond;
    shell.framesThisSecond = 0;
    shell.fpsTimerTick = PlatformTickCount();
  }

  EndFrameInput();
  shell.frameCount += 1;

  // Between two frames the state is whole: a save taken here, or loaded
  // here, continues with the next frame as if nothing had happened.
  if (TakeSaveRequest()) QuickSave();
  if (TakeLoadRequest()) QuickLoad();
}

void EndMainLoop() { gEngine.shell.running = 0; }
