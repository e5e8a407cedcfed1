// The scripted headless run: from the start of the built-in level through the
// door in row 8 and back to close it, read back from the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"
#include "support/trace_reader.h"


TEST(WalkDoorRun, OpensWalksThroughAndClosesTheDoor) {
  ScopedWorkDir dir;  // no assets: the built-in level
  const std::string script = std::string(MUROK_SOURCE_DIR) + "/tests/scripts/walk_door.txt";
  const std::string trace = dir.path() + "/trace.jsonl";
  const ProcessResult run = RunProcess(
      MUROK_HEADLESS_EXE, {"--frames", "370", "--input", script, "--trace", trace, "--dir", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<TraceValue> frames = ReadTraceFile(trace);
  ASSERT_EQ(frames.size(), 370u);
  EXPECT_EQ(frames.front().Int("x"), 160);
  EXPECT_EQ(frames.front().Int("y"), 160);

  // The door's code, with repeats folded: closed, open, closed again.
  std::vector<std::string> states;
  for (const TraceValue& f : frames)
    if (states.empty() || states.back() != f.GridCell(10, 8)) states.push_back(f.GridCell(10, 8));
  EXPECT_EQ(states, (std::vector<std::string>{"05", "06", "05"}));

  // The player crosses row 8 while the door is open, through column 10.
  bool above = false, crossed = false;
  for (const TraceValue& f : frames) {
    if ((f.Int("y") >> 6) < 8) above = true;
    if (above && (f.Int("y") >> 6) > 8) {
      crossed = true;
      EXPECT_EQ(f.GridCell(10, 8), "06");
      EXPECT_EQ(f.Int("x") >> 6, 10);
      break;
    }
  }
  EXPECT_TRUE(crossed);

  // The run ends below the closed door, facing it.
  const TraceValue& last = frames.back();
  EXPECT_GT(last.Int("y") >> 6, 8);
  EXPECT_EQ(last.Int("angle"), 384);
  EXPECT_EQ(last.GridCell(10, 8), "05");
}
