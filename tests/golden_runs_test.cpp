// Golden runs: scripted headless runs whose per-frame trace hashes are kept in
// tests/golden/*.golden. Any change of what the game does or draws in these
// runs fails here. When the change is meant, rewrite the files on purpose:
//
//     scripts/rewrite-golden.sh        (MUROK_GOLDEN_REWRITE=1 for this test)
//
// MUROK_GOLDEN_TRACE_DIR=DIR keeps the runs' traces there for a look.
// and say so in the commit message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/text1251.h"
#include "support/level_builder.h"
#include "support/lit_levels.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "support/trace_reader.h"
#include "scene/scene_player.h"
#include "world/map_grid.h"

namespace {

const std::string kGoldenDir = std::string(MUROK_SOURCE_DIR) + "/tests/golden";

uint64_t Fnv1a64(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string Hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// One frame of a golden file: the hash of its whole trace line (all state)
// and the trace's own hash of the picture.
struct GoldenFrame {
  std::string state, picture;
  bool operator==(const GoldenFrame&) const = default;
};

std::vector<GoldenFrame> ReadGolden(const std::string& path) {
  std::vector<GoldenFrame> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int frame = 0;
    GoldenFrame g;
    fields >> frame >> g.state >> g.picture;
    frames.push_back(g);
  }
  return frames;
}

void WriteGolden(const std::string& path, const std::string& name, const std::vector<GoldenFrame>& frames) {
  std::ofstream out(path, std::ios::trunc);
  out << "# Golden run \"" << name << "\" (tests/golden_runs_test.cpp): per frame the FNV-1a 64-bit\n"
      << "# hash of the headless trace line and the trace's hash of the picture.\n"
      << "# Written by scripts/rewrite-golden.sh; rewrite only when a change of behaviour is meant.\n";
  for (size_t f = 0; f < frames.size(); ++f)
    out << f + 1 << ' ' << frames[f].state << ' ' << frames[f].picture << '\n';
}

bool RewriteRequested() {
  const char* v = std::getenv("MUROK_GOLDEN_REWRITE");
  return v != nullptr && *v != 0 && std::string(v) != "0";
}

// Runs the game in gameDir with a script from tests/golden/ and compares
// every frame with tests/golden/NAME.golden (or rewrites it on request).
// A run from level files checks that the first frame is in one of them, not
// in the built-in level that stands in for a rejected file.
void CheckGoldenRun(const std::string& name, const std::string& gameDir, const std::string& script,
                    int frames, const std::vector<std::string>& gameArgs = {}, bool fromFiles = true) {
  std::vector<std::string> args = {"--frames", std::to_string(frames), "--input", kGoldenDir + "/" + script,
                                   "--trace", "-", "--dir", gameDir};
  if (!gameArgs.empty()) {
    args.push_back("--");
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  }
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::vector<TraceValue> trace = ParseTrace(r.out);
  std::vector<GoldenFrame> actual;
  for (const TraceValue& frame : trace) actual.push_back({Hex64(Fnv1a64(frame.raw)), frame["hash"].text});
  ASSERT_EQ(static_cast<int>(actual.size()), frames) << "the run ended early";
  if (fromFiles) {
    ASSERT_NE(trace[0]["level"].text, "") << "no level file was loaded";
  }
  // MUROK_GOLDEN_TRACE_DIR=DIR keeps each run's whole trace as DIR/NAME.jsonl, to see what moved.
  if (const char* keep = std::getenv("MUROK_GOLDEN_TRACE_DIR"); keep != nullptr && *keep != 0)
    std::ofstream(std::string(keep) + "/" + name + ".jsonl", std::ios::trunc) << r.out;

  const std::string path = kGoldenDir + "/" + name + ".golden";
  if (RewriteRequested()) {
    WriteGolden(path, name, actual);
    std::printf("golden run %s: rewrote %s (%d frames)\n", name.c_str(), path.c_str(), frames);
    return;
  }
  const std::vector<GoldenFrame> expected = ReadGolden(path);
  const char* howToRewrite =
      "\nIf this change of behaviour is meant, rewrite the golden files with\n"
      "    scripts/rewrite-golden.sh [BUILD_DIR]\n"
      "and say so in the commit message (see HACKING.md, \"Golden runs\").";
  ASSERT_EQ(expected.size(), actual.size()) << path << " holds " << expected.size() << " frames, the run made "
                                            << actual.size() << "." << howToRewrite;
  int differing = 0, first = -1;
  for (size_t f = 0; f < actual.size(); ++f) {
    if (actual[f] == expected[f]) continue;
    if (first < 0) first = static_cast<int>(f);
    ++differing;
  }
  if (first < 0) return;
  const bool picture = expected[first].picture != actual[first].picture;
  ADD_FAILURE() << "golden run \"" << name << "\" differs from " << path << " in " << differing << " of "
                << frames << " frames, first in frame " << first + 1 << " ("
                << (picture ? "the picture differs" : "the state differs, the picture is the same")
<< ").\nThat frame's trace now: " << trace[first].raw.substr(0, 1500) << howToRewrite;
}

// ---- The runs --------------------------------------------------------------------

// The built-in level (no files at all; it stands in for the missing level named): walk, the door, the weapons, every
// mode switch, the pause menu and a restart.
TEST(GoldenRuns, BuiltInLevel) {
  ScopedWorkDir dir;
  CheckGoldenRun("built-in", dir.path(), "built-in.txt", 700, {"missing.dat", "action", "debug-hud"}, false);
}

// Every run again under the modern rules (the launch word), with golden files of their own.
TEST(GoldenRuns, BuiltInLevelModernRules) {
  ScopedWorkDir dir;
  CheckGoldenRun("built-in-modern", dir.path(), "built-in.txt", 700, {"missing.dat", "action", "debug-hud", "modern"},
                 false);
}

// The demo episode with the build's texture pack and sounds: under classic
// rules its level files as they were before the demo was tuned for the
// modern rules (tests/golden/classic-demo), so that the classic run stays
// as it was; under modern rules the demo as the build makes it. Changes of
// the demo levels are meant to rewrite demo-modern, HUD texts both.
void CopyDemoPackAndSounds(const ScopedWorkDir& dir) {
  namespace fs = std::filesystem;
  const std::string built = std::string(MUROK_DEMO_GAME_DIR) + "/assets";
  fs::create_directories(dir.path() + "/assets/textures");
  fs::copy_file(built + "/textures/texturepack.bin", dir.path() + "/assets/textures/texturepack.bin");
  fs::copy(built + "/sounds", dir.path() + "/assets/sounds", fs::copy_options::recursive);
  for (const char* name : {"map.dat", "depot.dat", "labs.dat", "tower.dat"})
    fs::copy_file(kGoldenDir + "/classic-demo/assets/" + name, dir.path() + "/assets/" + name);
}

TEST(GoldenRuns, DemoEpisode) {
  if (!std::filesystem::exists(std::string(MUROK_DEMO_GAME_DIR) + "/assets/map.dat"))
    GTEST_SKIP() << "the demo episode is not built in " << MUROK_DEMO_GAME_DIR;
  ScopedWorkDir dir;
  CopyDemoPackAndSounds(dir);
  CheckGoldenRun("demo", dir.path(), "demo.txt", 900);
}

TEST(GoldenRuns, DemoEpisodeModernRules) {
  if (!std::filesystem::exists(std::string(MUROK_DEMO_GAME_DIR) + "/assets/map.dat"))
    GTEST_SKIP() << "the demo episode is not built in " << MUROK_DEMO_GAME_DIR;
  CheckGoldenRun("demo-modern", MUROK_DEMO_GAME_DIR, "demo.txt", 900, {"map.dat", "modern"});
}

// A frozen copy of the demo's level files (tests/golden/frozen-demo), so that
// this run holds the engine while the demo episode itself changes.
void CopyFrozenDemo(const ScopedWorkDir& dir) {
  std::filesystem::create_directories(dir.path() + "/assets");
  for (const char* name : {"map.dat", "depot.dat", "labs.dat"})
    std::filesystem::copy_file(kGoldenDir + "/frozen-demo/assets/" + name, dir.path() + "/assets/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(GoldenRuns, FrozenDemoLevels) {
  ScopedWorkDir dir;
  CopyFrozenDemo(dir);
  CheckGoldenRun("frozen-demo", dir.path(), "demo.txt", 900);
}

TEST(GoldenRuns, FrozenDemoLevelsModernRules) {
  ScopedWorkDir dir;
  CopyFrozenDemo(dir);
  dir.WriteText("project.murokproj", "Rules=modern\n");  // as the demo turns them on
  CheckGoldenRun("frozen-demo-modern", dir.path(), "demo.txt", 900);
}

TEST(GoldenRuns, LitLevelsWithPortalsAndScenes) {
  ScopedWorkDir dir;
  WriteLevel(dir, "assets/map.dat", LitLevel(true));
  WriteLevel(dir, "assets/second.dat", LitLevel(false));
  CheckGoldenRun("lit-portals-scenes", dir.path(), "lit.txt", 600, {"map.dat", "action"});
}

TEST(GoldenRuns, LitLevelsWithPortalsAndScenesModernRules) {
  ScopedWorkDir dir;
  WriteLevel(dir, "assets/map.dat", LitLevel(true));
  WriteLevel(dir, "assets/second.dat", LitLevel(false));
  CheckGoldenRun("lit-portals-scenes-modern", dir.path(), "lit.txt", 600, {"map.dat", "action", "modern"});
}

}  // namespace
