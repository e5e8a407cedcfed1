// Portals and level transitions with their fade through black.
#include "game/transitions.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/level_start.h"
#include "hud/draw.h"

namespace {

// Takes the player through portals: a request stores the target, then loads it at once or behind a
// fade. gEngine.transition carries the whole process between calls, with phase 0 idle, 1
// darkening, 2 loading and 3 brightening. TickTransitionFade moves the phases on and darkens the
// frame, and new requests are refused until it is back at 0.
constexpr int32_t kCannotLoadFrames = 180;
constexpr int32_t kFadeSteps = 16;
constexpr int kTargetNameBytes = 32;  // a stored name never exceeds 31 bytes

int32_t PortalCount() {
  int32_t n = gEngine.transition.portalCount;
  if (n < 0) return 0;
  return n > kMaxPortals ? kMaxPortals : n;
}

void DarkenFrame(int32_t step) {
  if (step <= 0) return;
  // The factor falls as the step rises: step 4 passes 12, step 16 passes 0.
  ScaleFrameBrightness(step >= kFadeSteps ? 0 : static_cast<uint32_t>(kFadeSteps - step));
}

}  // namespace

void CheckPortalTrigger() {
  EngineState& e = gEngine;
  TransitionState& tr = e.transition;
  if (tr.phase != 0 || tr.portalCount == 0) return;
  int32_t cx = CellOf(e.player.x), cy = CellOf(e.player.y);
  int32_t index = CellIndex(cx, cy);
  // Only a change of cell counts, so standing on a portal does not request it again and again.
  if (index == tr.lastCell) return;
  tr.lastCell = index;
  int32_t n = PortalCount();
  for (int i = 0; i < n; ++i) {
    const PortalRecord& p = e.portals.records[i];
    if (p.cellX == cx && p.cellY == cy) {
      RequestTransition(p.targetName, p.destX, p.destY, p.destAngle, p.fade);
      return;
    }
  }
}

void RequestTransition(const char* targetName, uint32_t destX, uint32_t destY, uint32_t destAngle,
                       uint32_t fade) {
  TransitionState& tr = gEngine.transition;
  if (tr.phase != 0) return;  // requests during a fade are ignored
  int i = 0;
  for (; i < kTargetNameBytes; ++i) {
    tr.targetName[i] = targetName[i];
    if (targetName[i] == '\0') break;
  }
  // Reached without a terminator in 32 bytes: the name is cut to 31.
  if (i == kTargetNameBytes) tr.targetName[kTargetNameBytes - 1] = '\0';
  tr.targetCellX = static_cast<int32_t>(destX);
  tr.targetCellY = static_cast<int32_t>(destY);
  tr.targetAngle = static_cast<int32_t>(destAngle);
  if (fade != 0) {
    tr.phase = 1;
    tr.fadeStep = 1;
    return;
  }
  PerformTransition();
}

void PerformTransition() {
  TransitionState& tr = gEngine.transition;
  if (!LoadLevel(tr.targetName, tr.targetCellX, tr.targetCellY, static_cast<uint32_t>(tr.targetAngle)))
    tr.cannotLoadTimer = kCannotLoadFrames;  // the current level stays
}

// From step 1, fifteen calls in phase 1 reach step 16, where the load runs; sixteen more in phase
// 3 bring the step to 0.
void TickTransitionFade() {
  TransitionState& tr = gEngine.transition;
  switch (tr.phase) {
    case 1:
      tr.fadeStep += 1;
      if (tr.fadeStep >= kFadeSteps) {
        tr.fadeStep = kFadeSteps;
        tr.phase = 2;
        PerformTransition();
        // Set even when the load failed, so the current level brightens again.
        tr.phase = 3;
      }
      break;
    case 2:
      PerformTransition();
      tr.phase = 3;
      break;
    case 3:
      tr.fadeStep -= 1;
      if (tr.fadeStep <= 0) {
        tr.fadeStep = 0;
        tr.phase = 0;
        return;
      }
      break;
    default:
      return;
  }
  DarkenFrame(tr.fadeStep);
}

void HoldPortalUnder(int32_t cell) { gEngine.transition.lastCell = cell; }

// Can only move a darkening fade forward; a smaller step or another phase changes nothing.
void ContinueFadeFrom(int32_t step) {
  TransitionState& tr = gEngine.transition;
  if (tr.phase == 1 && step > tr.fadeStep) tr.fadeStep = step;
}

void CountDownCannotLoad() {
  if (gEngine.transition.cannotLoadTimer != 0) gEngine.transition.cannotLoadTimer -= 1;
}

void ClearLevelPortals() {
  gEngine.transition.portalCount = 0;
  gEngine.transition.lastCell = -1;
}

// The caller keeps count within kMaxPortals, as the copy does not check it.
void CommitLevelPortals(const PortalRecord* records, uint32_t count, int32_t startCell) {
  TransitionState& tr = gEngine.transition;
  for (uint32_t i = 0; i < count; ++i) gEngine.portals.records[i] = records[i];
  tr.portalCount = static_cast<int32_t>(count);
  tr.lastCell = startCell;  // a portal under the start does not trigger until left
  tr.cannotLoadTimer = 0;
}
