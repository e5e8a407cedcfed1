// The scripted headless run: from the start of the built-in level through the
// door in row 8 and back to close it, read back from the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"

namespace {

struct TraceFrame {
  long x = 0, y = 0, angle = 0;
  std::string door;  // the two hex digits of cell (10, 8)
};

long IntField(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no field " << key;
    return 0;
  }
  return std::strtol(line.c_str() + at + key.size() + 3, nullptr, 10);
}

std::vector<TraceFrame> ReadTrace(const std::string& path) {
  std::vector<TraceFrame> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    TraceFrame f;
    f.x = IntField(line, "x");
    f.y = IntField(line, "y");
    f.angle = IntField(line, "angle");
    size_t grid = line.find("\"grid\":\"");
    if (grid == std::string::npos || line.size() < grid + 8 + 2048) {
      ADD_FAILURE() << "no grid in trace line " << frames.size() + 1;
      return frames;
    }
    const size_t cell = 8 * 32 + 10;
    f.door = line.substr(grid + 8 + cell * 2, 2);
    frames.push_back(f);
  }
  return frames;
}

}  // namespace

TEST(WalkDoorRun, OpensWalksThroughAndClosesTheDoor) {
  ScopedWorkDir dir;  // no assets: the built-in level
  const std::string script = std::string(MUROK_SOURCE_DIR) + "/tests/scripts/walk_door.txt";
  const std::string trace = dir.path() + "/trace.jsonl";
  const ProcessResult run = RunProcess(
      MUROK_HEADLESS_EXE, {"--frames", "370", "--input", script, "--trace", trace, "--dir", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<TraceFrame> frames = ReadTrace(trace);
  ASSERT_EQ(frames.size(), 370u);
  EXPECT_EQ(frames.front().x, 160);
  EXPECT_EQ(frames.front().y, 160);

  // The door's code, with repeats folded: closed, open, closed again.
  std::vector<std::string> states;
  for (const TraceFrame& f : frames)
    if (states.empty() || states.back() != f.door) states.push_back(f.door);
  EXPECT_EQ(states, (std::vector<std::string>{"05", "06", "05"}));

  // The player crosses row 8 while the door is open, through column 10.
  bool above = false, crossed = false;
  for (const TraceFrame& f : frames) {
    if ((f.y >> 6) < 8) above = true;
    if (above && (f.y >> 6) > 8) {
      crossed = true;
      EXPECT_EQ(f.door, "06");
      EXPECT_EQ(f.x >> 6, 10);
      break;
    }
  }
  EXPECT_TRUE(crossed);

  // The run ends below the closed door, facing it.
  const TraceFrame& last = frames.back();
  EXPECT_GT(last.y >> 6, 8);
  EXPECT_EQ(last.angle, 384);
  EXPECT_EQ(last.door, "05");
}
