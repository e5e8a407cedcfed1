// A player's key map in a real run: the headless runner's --keys reads it as
// the game reads keys.txt, and `murok-level keys` names the same mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"

namespace {

// The trace of 40 frames of the built-in level with one key held from frame 1.
std::string Trace(const ScopedWorkDir& work, const std::string& key, const std::string& keyMap,
                  std::string* err = nullptr) {
  work.WriteText("input.txt", key.empty() ? "" : "1 " + key + " down\n");
  std::vector<std::string> args = {"--frames", "40", "--input", "input.txt", "--trace", "-"};
  if (!keyMap.empty()) {
    work.WriteText("keys.txt", keyMap);
    args.insert(args.end(), {"--keys", "keys.txt"});
  }
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, args, work.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (err) *err = r.err;
  return r.out;
}

TEST(KeyMapRun, WAndUpSwappedWithSAndDownWalkAsWritten) {
  ScopedWorkDir work;
  const std::string swapped = "# W walks back, Up forward\nforward = Up\nback = W Down\n";
  const std::string back = Trace(work, "S", "");
  const std::string forward = Trace(work, "W", "");
  ASSERT_NE(back, forward);
  EXPECT_EQ(Trace(work, "W", swapped), back);
  EXPECT_EQ(Trace(work, "UP", swapped), forward);
  EXPECT_EQ(Trace(work, "S", swapped), Trace(work, "", ""));  // S no longer walks
  // W and Up in the other order: both still walk forward.
  EXPECT_EQ(Trace(work, "W", "forward = Up W\n"), forward);
  EXPECT_EQ(Trace(work, "UP", "forward = Up W\n"), forward);
}

const char kBadMap[] =
    "forward = Up\n"
    "jump = Space\n"
    "back = W Hyper\n"
    "use E\n";
const char kBadMapErrors[] =
    "keys.txt:2:1: unknown action 'jump'\n"
    "keys.txt:3:10: unknown key 'Hyper'\n"
    "keys.txt:4:5: expected '=' after use\n";

TEST(KeyMapRun, BadLinesAreReportedAndTheRestHolds) {
  ScopedWorkDir work;
  std::string err;
  const std::string withW = Trace(work, "W", kBadMap, &err);
  EXPECT_EQ(err, kBadMapErrors);
  EXPECT_EQ(withW, Trace(work, "", ""));               // forward = Up holds
  EXPECT_EQ(Trace(work, "S", kBadMap), Trace(work, "S", ""));  // back keeps S and Down
}

#ifdef MUROK_LEVEL_EXE
TEST(KeyMapRun, TheLevelToolChecksAKeyMap) {
  ScopedWorkDir work;
  work.WriteText("keys.txt", kBadMap);
  ProcessResult bad = RunProcess(MUROK_LEVEL_EXE, {"keys", "keys.txt"}, work.path());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, kBadMapErrors);
  work.WriteText("keys.txt", "forward = Up\nback = W Down\n");
  ProcessResult good = RunProcess(MUROK_LEVEL_EXE, {"keys", "keys.txt"}, work.path());
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.out, "keys.txt: ok\n");
  EXPECT_EQ(RunProcess(MUROK_LEVEL_EXE, {"keys"}, work.path()).exitCode, 2);
  EXPECT_EQ(RunProcess(MUROK_LEVEL_EXE, {"keys", "missing.txt"}, work.path()).exitCode, 2);
}
#endif

}  // namespace
