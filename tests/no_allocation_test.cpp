// Once started, the engine never touches the heap: many frames of play,
// toggles, the pause menu, a screenshot and a level change are run while
// every allocation of the process is counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "tools/alloc_counter/allocation_counter.h"
#include "world/tile_codes.h"

namespace {

// Keys held in a frame of the run: a walk round the built-in level with every
// binding used at least once.
struct Press {
  int from, to, key;
};
const Press kPlan[] = {
    {1, 120, kVkW},        {20, 60, kVkShift},    {60, 90, kVkLeft},    {90, 100, kVkA},
    {100, 110, kVkD},      {110, 140, kVkRight},  {140, 160, kVkS},     {160, 162, kVkE},
    {165, 166, kVkSpace},  {170, 171, kVkControl}, {175, 176, kVkLButton}, {180, 181, kVk1},
    {185, 186, kVk3},      {190, 191, kVk2},      {200, 201, kVkM},     {205, 206, kVkM},
    {210, 211, kVkF1},     {215, 216, kVkH},      {220, 221, kVkF},     {225, 226, kVkF},
    {230, 231, kVkL},      {235, 236, kVkL},      {240, 241, kVkL},     {245, 246, kVkL},
    {250, 251, kVkC},      {280, 281, kVkTab},    {290, 291, kVkF12},   {300, 301, kVkEscape},
    {305, 306, kVk3},      {310, 311, kVk3},      {315, 316, kVkF12},   {320, 321, kVk1},
    {330, 331, kVkR},      {340, 500, kVkUp},     {400, 500, kVkRight},
};

void RunPlannedFrames(int from, int to) {
  for (int frame = from; frame <= to; ++frame) {
    for (int vk = 0; vk < 256; ++vk) HeadlessSetKey(vk, false);
    for (const Press& p : kPlan)
      if (frame >= p.from && frame < p.to) HeadlessSetKey(p.key, true);
    PlatformSleep(16);
    gEngine.shell.lastFrameTick = PlatformTickCount();
    RunFrame();
    HeadlessClearSoundCalls();
  }
}

TEST(NoAllocation, RunningFramesNeverAllocates) {
  ScopedWorkDir dir;
  // A level pack whose start level has a portal right in front of the
  // player, into a second level: a level change runs from a file mid-play.
  TestLevel first;
  first.startX = 2;
  first.startY = 2;
  first.SetCell(4, 2, kTilePortal);
  first.portals.push_back(MakePortal(4, 2, "second.dat", 5, 5, 0, 1));
  first.lighting.mode = 2;
  WriteLevel(dir, "assets/map.dat", first);
  TestLevel second;
  second.startX = 5;
  second.startY = 5;
  WriteLevel(dir, "assets/second.dat", second);

  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine("murok");
  StartUpEngine();
  OpenGameWindow();
  InstallAllocationCounter();

  // Self-check: the counter sees an allocation made here.
  ResetAllocationCount();
  SetAllocationCounting(true);
  void* volatile probe = std::malloc(64);
  SetAllocationCounting(false);
  std::free(probe);
  ASSERT_GT(AllocationCount(), 0) << "the allocation counter is not working";

  ResetAllocationCount();
  SetAllocationCounting(true);
  RunPlannedFrames(1, 600);
  SetAllocationCounting(false);
  EXPECT_EQ(AllocationCount(), 0);
  // The run did what it was meant to: a screenshot and the level change.
  EXPECT_NE(dir.ReadFile("screenshot.bmp").size(), 0u);
  EXPECT_NE(std::strstr(gEngine.world.levelPath, "second.dat"), nullptr) << gEngine.world.levelPath;
}

}  // namespace
